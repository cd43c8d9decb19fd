/*
 * Checks each user edit of a number field and passes the resulting number to the owner's callback.
 * An edit starts the coroutine onEdited(), which parses the text and, for a number out of range,
 * first awaits a warning and then rewrites the field. The callback comes last, so it gets the
 * corrected value.
 */
#include "varnel/view/automation/interger_text_field.h"

#include <limits>

#include <QLineEdit>
#include <QPointer>

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/util_widgets.h"

IntergerTextField::IntergerTextField(int value, std::function<void(int)> onChanged, bool enabled, int max, int min,
                                     QWidget* parent)
    : CVTextField({.text = QString::number(value),
                   .inputFilters = {InputFilter::digitsOnly()},
                   .enabled = enabled},
                  parent)
    , m_onChanged(std::move(onChanged))
    , m_max(max)
    , m_min(min)
{
    setObjectName(QStringLiteral("intergerTextField"));
    setFixedWidth(fieldWidth);
    lineEdit()->setTextMargins(5, 0, 5, 0);
    lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    QPointer<IntergerTextField> self(this);
    // textEdited fires for the user's typing but not for setText(), so the correction made in
    // onEdited() does not start another check.
    connect(lineEdit(), &QLineEdit::textEdited, this, [self](const QString& text) {
        if (self)
            spawnGuarded(self->onEdited(text));
    });
}

QString IntergerTextField::rangeMessage(int min, int max)
{
    return "Enter an integer between " + QString::number(min) + " and " + QString::number(max) + ".";
}

QCoro::Task<> IntergerTextField::onEdited(QString text)
{
    bool ok = false;
    qint64 parsed = text.toLongLong(&ok);
    // Digits too many for any integer are above every maximum, not "no number".
    if (!ok)
        parsed = text.isEmpty() ? 0 : std::numeric_limits<qint64>::max();
    // With a maximum of 3600, "5000" warns and ends as 3600, while "" becomes 0 and passes without
    // a warning.
    int value = static_cast<int>(std::clamp<qint64>(parsed, 0, m_max));
    if (parsed > m_max || parsed < 0) {
        // The owner hears the bound only once the user has read why.
        const QPointer<IntergerTextField> self(this);
        QCoro::Task<bool> warned = UtilWidgets::msgBox(this, rangeMessage(m_min, m_max));
        co_await std::move(warned);
        if (!self)
            co_return;
        value = parsed > m_max ? m_max : 0;
        setText(QString::number(value));
    }
    if (m_onChanged)
        m_onChanged(value);
}
