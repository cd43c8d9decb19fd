#pragma once

#include <functional>
#include <optional>

#include "varnel/widget/cv/cv_text_field.h"

// A text field for a whole number (a port): only digits get in, typed or pasted; every change
// reports the number, or none when the field is empty or the number does not fit 64 bits. It sets
// no limits of its own; the owner keeps or refuses the value.
class IntTextField : public CVTextField {
    Q_OBJECT
public:
    IntTextField(qint64 value, std::function<void(std::optional<qint64> value)> onChanged, QWidget* parent = nullptr);

    // Shows the owner's value again.
    void setValue(qint64 value);

    static std::optional<qint64> parse(const QString& text);
};
