/*
 * Wraps a one-line or a multi-line editor, chosen by the number of lines, in a widget of fixed
 * height, and passes the user's edits through the input filters. The one-line editor filters in a
 * validator, before the text changes; the multi-line one has no validator, so rewriteLines()
 * corrects its text afterwards. m_settingText marks changes made by the code, so that they are
 * neither filtered nor reported.
 */
#include "varnel/widget/cv/cv_text_field.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QValidator>
#include <QVBoxLayout>

#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// Rewrites an edit through the filters instead of refusing it, so that a paste of "8a0" into a
// digits-only field leaves "80".
class FilterValidator : public QValidator {
public:
    FilterValidator(QList<InputFilter> filters, QObject* parent)
        : QValidator(parent)
        , m_filters(std::move(filters))
    {
    }

    State validate(QString& input, int& pos) const override
    {
        const QString kept = InputFilter::applyAll(m_filters, input);
        if (kept != input) {
            // The cursor moves to the end of what is kept of the text before it: in "8a0" with the
            // cursor at 2, "8a" leaves "8", so it lands at 1.
            pos = int(InputFilter::applyAll(m_filters, input.left(pos)).size());
            input = kept;
        }
        // Acceptable in every case, since QLineEdit holds back returnPressed, and with it
        // onSubmitted, for anything less.
        return Acceptable;
    }

private:
    QList<InputFilter> m_filters;
};

TextStyle merged(const std::optional<TextStyle>& style)
{
    return style.value_or(Themes::defaultTextStyle());
}

void applyHint(QWidget* editor, const std::optional<TextStyle>& hintStyle)
{
    if (!hintStyle)
        return;
    QPalette palette = editor->palette();
    palette.setColor(QPalette::PlaceholderText, hintStyle->color);
    editor->setPalette(palette);
}

} // namespace

// onChanged is moved into its member here, so the build methods must use m_onChanged; the other
// options are still intact for them.
CVTextField::CVTextField(CVTextFieldOptions options, QWidget* parent)
    : QWidget(parent)
    , m_filters(options.inputFilters)
    , m_maxLength(options.maxLength)
    , m_onChanged(std::move(options.onChanged))
    , m_autofocus(options.autofocus)
{
    // Zero or a negative number counts as one line; 3 lines make the field 75 px high.
    const int lines = qMax(1, options.maxLines);
    setFixedHeight(lineHeight * lines);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Exactly one of the two editors is made, and editor() can be used only after this.
    if (lines == 1)
        buildLine(options);
    else
        buildLines(options);
    QWidget* field = editor();
    WidgetSpec::setStyleName(field, "textField");
    merged(options.style).applyTo(field);
    applyHint(field, options.hintStyle);
    field->setEnabled(options.enabled.value_or(true));
    // The editor takes the field's whole height.
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusProxy(field);
    layout->addWidget(field);
}

void CVTextField::buildLine(const CVTextFieldOptions& options)
{
    m_line = new QLineEdit(options.text);
    m_line->setObjectName(QStringLiteral("cvTextFieldEdit"));
    m_line->setReadOnly(options.readOnly);
    m_line->setPlaceholderText(options.hintText);
    if (options.obscureText)
        m_line->setEchoMode(QLineEdit::Password);
    if (options.maxLength)
        m_line->setMaxLength(*options.maxLength);
    if (!m_filters.isEmpty())
        m_line->setValidator(new FilterValidator(m_filters, m_line));
    if (options.prefixIcon)
        m_line->addAction(*options.prefixIcon, QLineEdit::LeadingPosition);
    if (options.suffixIcon) {
        QAction* action = m_line->addAction(options.suffixIcon->icon, QLineEdit::TrailingPosition);
        action->setObjectName(QStringLiteral("cvFieldSuffix"));
        if (options.suffixIcon->onPressed)
            connect(action, &QAction::triggered, this, [press = options.suffixIcon->onPressed] { press(); });
    }
    // textEdited is not emitted for setText(), so the owner's changes need no check here.
    connect(m_line, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_onChanged)
            m_onChanged(text);
    });
    if (options.onSubmitted)
        connect(m_line, &QLineEdit::returnPressed, this, [this, submit = options.onSubmitted] { submit(m_line->text()); });
}

void CVTextField::buildLines(const CVTextFieldOptions& options)
{
    // The initial text is set before the signal is connected, so it is neither filtered nor
    // reported.
    m_lines = new QPlainTextEdit(options.text);
    m_lines->setObjectName(QStringLiteral("cvTextFieldEdit"));
    m_lines->setReadOnly(options.readOnly);
    m_lines->setPlaceholderText(options.hintText);
    m_lines->setTabChangesFocus(true);
    connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also comes for changes by the code: those of setText() and the rewrite
        // within rewriteLines().
        if (m_settingText)
            return;
        // Rewriting comes first, so the callback gets the filtered text, once per edit.
        rewriteLines();
        if (m_onChanged)
            m_onChanged(m_lines->toPlainText());
    });
}

void CVTextField::rewriteLines()
{
    const QString text = m_lines->toPlainText();
    // The limit applies to what the filters leave: "a1b2c3" in digits only with a limit of 2
    // becomes "123", then "12".
    QString kept = InputFilter::applyAll(m_filters, text);
    if (m_maxLength && kept.size() > *m_maxLength)
        kept.truncate(*m_maxLength);
    // An unchanged text is not set again, as setPlainText() would clear the undo history.
    if (kept == text)
        return;
    QTextCursor cursor = m_lines->textCursor();
    const int position = int(InputFilter::applyAll(m_filters, text.left(cursor.position())).size());
    m_settingText = true;
    m_lines->setPlainText(kept);
    m_settingText = false;
    cursor = m_lines->textCursor();
    // The cut can leave the text shorter than the position found: 3 in a text cut to 2 characters
    // becomes 2.
    cursor.setPosition(qMin(position, int(kept.size())));
    m_lines->setTextCursor(cursor);
}

QString CVTextField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void CVTextField::setText(const QString& text)
{
    m_settingText = true;
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
    m_settingText = false;
}

QWidget* CVTextField::editor() const
{
    return m_line ? static_cast<QWidget*>(m_line) : m_lines;
}

void CVTextField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing takes the focus; a field hidden and shown again leaves it where it
    // is.
    if (!std::exchange(m_shown, true) && m_autofocus)
        editor()->setFocus(Qt::OtherFocusReason);
}
