/*
 * Shows a text and its line numbers in two frameless editors side by side, inside one scroll view
 * that moves both together. The constructor fills the text editor first, because relayout() reads
 * the text back from it to work out the numbers and the sizes. Each resize of the scroll view runs
 * relayout() again.
 */
#include "varnel/widget/cv/cli_data_view.h"

#include <cmath>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "varnel/widget/cv/scrollable_view.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kLeadGap = 4;

QPlainTextEdit* readOnlyLines(const QFont& font, const QColor& colour)
{
    auto* edit = new QPlainTextEdit();
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Neither editor shows bars of its own: relayout() makes both as high as the content, and the
    // scroll view around them does the scrolling.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(0);
    edit->setFont(font);
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 0px; }"));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
    return edit;
}

} // namespace

CliDataView::CliDataView(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_charSize(CliDataLayout::charSize(font))
    , m_numbers(readOnlyLines(font, Qt::gray))
    , m_text(readOnlyLines(font, Qt::black))
    , m_content(new QWidget())
{
    setObjectName(QStringLiteral("cvCliDataView"));
    m_numbers->setObjectName(QStringLiteral("cvCliDataNumbers"));
    m_text->setObjectName(QStringLiteral("cvCliDataText"));
    QString shown = text;
    // One tab is one character but several columns wide, so it becomes blanks before relayout()
    // measures the text. The count is fixed, whatever the column: "a\tb" becomes "a", four blanks
    // and "b".
    shown.replace(QLatin1Char('\t'), QStringLiteral("    "));
    m_text->setPlainText(shown);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(kLeadGap, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_numbers, 0, Qt::AlignTop);
    row->addWidget(m_text, 1, Qt::AlignTop);
    m_scroll = new ScrollableView(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UtilWidgets::normalBorder(m_scroll));
    m_scroll->installEventFilter(this);
    // A first layout at the size the scroll view has now; the filter installed above corrects it
    // on the next resize.
    relayout();
}

QString CliDataView::text() const
{
    return m_text->toPlainText();
}

bool CliDataView::eventFilter(QObject* watched, QEvent* event)
{
    // The room offered is the scroll view's.
    if (watched == m_scroll && event->type() == QEvent::Resize)
        relayout();
    // False lets the scroll view handle the event itself as well.
    return false;
}

void CliDataView::relayout()
{
    const QString shown = text();
    m_layout = CliDataLayout::compute(shown, m_charSize, QSizeF(m_scroll->size()));
    // Setting equal numbers again would drop a selection in them at each resize.
    if (m_numbers->toPlainText() != m_layout.numbers)
        m_numbers->setPlainText(m_layout.numbers);
    // A text field's line is a little higher than the sample's height: the box grows to the
    // field's own lines, so that the last ones are never cut off.
    const qreal lines = std::max(1, m_layout.lines) * std::ceil(QFontMetricsF(m_font).lineSpacing());
    // With 10 lines of spacing 16.2, each counts as 17, so the height is at least 170 + 30 = 200.
    // An empty text counts as one line.
    const int height = int(std::ceil(std::max(m_layout.content.height(), lines + 30)));
    const int gutter = int(std::ceil(m_layout.gutter));
    m_numbers->setFixedSize(gutter, height);
    m_text->setFixedHeight(height);
    m_content->setFixedSize(int(std::ceil(m_layout.content.width())), height);
}
