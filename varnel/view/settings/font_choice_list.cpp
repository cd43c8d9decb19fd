/*
 * Shows a list of texts with a single chosen row that the owner controls. A click reports the row
 * and changes nothing here; the owner answers with setChosen, and the delegate reads that value
 * back when it paints. Scroll requests are held until the list is visible, because the bar has no
 * usable range before layout.
 */
#include "varnel/view/settings/font_choice_list.h"

#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "varnel/view/settings/font_setting_page_state.h"
#include "varnel/widget/cv/customized_scroll_behavior.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kTextInset = 10;

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(FontChoiceList::RowFont rowFont, FontChoiceList* list)
        : QStyledItemDelegate(list)
        , m_rowFont(std::move(rowFont))
        , m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QColor background = Qt::white;
        // The chosen row's colour takes precedence over the hover colour.
        if (index.row() == m_list->chosen())
            background = WidgetSpec::listSelectionBackcolor();
        else if (option.state & QStyle::State_MouseOver)
            background = WidgetSpec::listHoverBackcolor();
        painter->fillRect(option.rect, background);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = m_rowFont(text);
        // Insets the text by 10 px on both sides: a row 200 px wide leaves 180 px, and longer text
        // is elided.
        const QRect content = option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
        painter->setFont(font);
        painter->setPen(Qt::black);
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, content.width()));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Width 0 keeps long texts from widening the list; they are cut to the row instead.
        return {0, FontSettingPageState::kRowHeight};
    }

private:
    FontChoiceList::RowFont m_rowFont;
    const FontChoiceList* m_list;
};

} // namespace

FontChoiceList::FontChoiceList(RowFont rowFont, bool alwaysShowBar, std::function<void(int row)> onChoose,
                               QWidget* parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    setModel(m_model);
    setItemDelegate(new RowDelegate(std::move(rowFont), this));
    setUniformItemSizes(true);
    // Qt's own selection is off, as the choice lives in m_chosen and is painted by the delegate.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    CustomizedScrollBehavior{.thumbVisible = alwaysShowBar}.applyTo(this, Qt::Vertical);
    if (alwaysShowBar)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CustomizedScrollBehavior{.thumbVisible = false}.applyTo(this, Qt::Horizontal);
    connect(this, &QListView::clicked, this, [onChoose = std::move(onChoose)](const QModelIndex& index) {
        onChoose(index.row());
    });
}

void FontChoiceList::setRows(const QStringList& texts)
{
    // Setting the strings resets the model and forces a new layout, so an unchanged list is left
    // alone; the font page calls this on each rebuild.
    if (m_model->stringList() != texts)
        m_model->setStringList(texts);
}

void FontChoiceList::setChosen(int row)
{
    // Checked against the rows present now, so setRows must come first. With two rows, row 2
    // becomes -1.
    const int chosen = row >= 0 && row < m_model->rowCount() ? row : -1;
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    // Repaints the whole viewport, since both the old and the new row change colour.
    viewport()->update();
}

void FontChoiceList::scrollToPixel(int pixels)
{
    // A later request replaces one still waiting. The optional tells a request for 0 from no
    // request.
    m_pendingScroll = pixels;
    if (isVisible())
        applyScroll();
}

QRect FontChoiceList::rowRect(int row) const
{
    // visualRect answers in viewport coordinates, hence the shift by the viewport's position.
    const QRect inViewport = visualRect(m_model->index(row));
    return inViewport.translated(viewport()->pos());
}

void FontChoiceList::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    if (m_pendingScroll)
        applyScroll();
}

// Needs a pending value, which both callers make sure of.
void FontChoiceList::applyScroll()
{
    // The bar's range follows the rows only once they are laid out.
    doItemsLayout();
    // The bar limits the value to its range: ten rows of 40 px in a 200 px viewport allow 200 at
    // most, so 300 ends at 200.
    verticalScrollBar()->setValue(*m_pendingScroll);
    m_pendingScroll.reset();
}
