#pragma once

#include <functional>

#include "varnel/widget/cv/cv_text_field.h"

struct SearchTextFieldOptions {
    // The magnifier at the field's start.
    bool enableSearch = true;
    QString placeholder{};
    std::optional<TextStyle> placeholderStyle{};
    std::optional<TextStyle> textStyle{};
    std::function<void(const QString& text)> onChanged{};
    std::function<void(const QString& text)> onSubmitted{};
    // The clear button at the field's end.
    std::function<void()> onClear{};
};

// The field of a search drop-down: a one-line text field with the search icon at its start and a
// clear button at its end.
class SearchTextField : public CVTextField {
    Q_OBJECT
public:
    explicit SearchTextField(SearchTextFieldOptions options, QWidget* parent = nullptr);

    // The clear button's action.
    QAction* clearAction() const;
};
