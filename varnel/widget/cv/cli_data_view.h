#pragma once

#include <QFont>
#include <QWidget>

#include "varnel/widget/cv/cli_data_layout.h"

class QPlainTextEdit;
class ScrollableView;

// A recorded command output, read-only, with grey line numbers before it, in a frame that scrolls
// both ways. The text can be selected and copied. An owner with another text makes a new view.
class CliDataView : public QWidget {
public:
    // The font is the terminal's default one.
    CliDataView(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // The text shown: the given one with each tab as four blanks.
    QString text() const;
    const CliDataLayout& layout() const { return m_layout; }
    QPlainTextEdit* numbers() const { return m_numbers; }
    QPlainTextEdit* textEdit() const { return m_text; }
    ScrollableView* scrollView() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    QFont m_font;
    QSizeF m_charSize;
    QPlainTextEdit* m_numbers;
    QPlainTextEdit* m_text;
    QWidget* m_content;
    ScrollableView* m_scroll;
    CliDataLayout m_layout;
};
