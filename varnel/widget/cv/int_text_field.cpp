/*
 * Wraps a text field so that its owner deals in numbers: each changed text is parsed before it is
 * reported.
 */
#include "varnel/widget/cv/int_text_field.h"

IntTextField::IntTextField(qint64 value, std::function<void(std::optional<qint64>)> onChanged, QWidget* parent)
    : CVTextField({.text = QString::number(value),
                   .onChanged =
                       [changed = std::move(onChanged)](const QString& text) {
                           if (changed)
                               changed(parse(text));
                       },
                   .inputFilters = {InputFilter::digitsOnly()}},
                  parent)
{
}

void IntTextField::setValue(qint64 value)
{
    setText(QString::number(value));
}

std::optional<qint64> IntTextField::parse(const QString& text)
{
    bool ok = false;
    // Fails for an empty text and for anything above 9223372036854775807, which gives no value
    // instead of 0.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
