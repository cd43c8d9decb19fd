#pragma once

#include <functional>
#include <optional>

#include <QIcon>
#include <QList>
#include <QWidget>

#include "varnel/widget/cv/input_filter.h"
#include "varnel/widget/cv/text_style.h"

class QLineEdit;
class QPlainTextEdit;

// A button inside a field, at its end.
struct FieldIcon {
    QIcon icon;
    std::function<void()> onPressed;
};

struct CVTextFieldOptions {
    QString text{};
    // Merged over the kit's default text style.
    std::optional<TextStyle> style{};
    bool readOnly = false;
    // Every character shows as "•".
    bool obscureText = false;
    // Takes the keyboard focus when first shown.
    bool autofocus = false;
    // Visible lines; the field is 25 px high per line.
    int maxLines = 1;
    // Further characters are refused, without a counter or a message.
    std::optional<int> maxLength{};
    // After every change by the user.
    std::function<void(const QString& text)> onChanged{};
    // Enter in a one-line field.
    std::function<void(const QString& text)> onSubmitted{};
    QList<InputFilter> inputFilters{};
    // Absent counts as enabled; disabled, the field is grey and takes no input.
    std::optional<bool> enabled{};
    std::optional<QIcon> prefixIcon{};
    std::optional<FieldIcon> suffixIcon{};
    QString hintText{};
    std::optional<TextStyle> hintStyle{};
};

// The kit's outlined text field of every form, one line or several.
class CVTextField : public QWidget {
    Q_OBJECT
public:
    explicit CVTextField(CVTextFieldOptions options = {}, QWidget* parent = nullptr);

    QString text() const;
    // The owner's change: no change callback runs for it.
    void setText(const QString& text);

    // The editor: a line edit for one line, a text edit for more; the other is null.
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_lines; }
    QWidget* editor() const;

    static constexpr int lineHeight = 25;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLine(const CVTextFieldOptions& options);
    void buildLines(const CVTextFieldOptions& options);
    // Filters and cuts a multi-line text after an edit, keeping the cursor where it was.
    void rewriteLines();

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QList<InputFilter> m_filters;
    std::optional<int> m_maxLength;
    std::function<void(const QString&)> m_onChanged;
    bool m_autofocus;
    bool m_settingText = false;
    bool m_shown = false;
};
