/*
 * Joins a controller, an item model and an inner grid into one table widget. The grid turns mouse
 * events into row clicks, which TableView applies to the controller's selection; the controller's
 * signals then come back through the model and redraw the cells. Column widths are computed here,
 * not by the header, and set again whenever the viewport resizes, the model resets or rows are
 * inserted. The hovered row is kept in TableView and read by the delegate while painting.
 */
#include "varnel/widget/cv/table_view.h"

#include <chrono>
#include <cstdio>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "varnel/widget/cv/click_sorter.h"
#include "varnel/widget/cv/customized_scroll_behavior.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/detached_task.h"
#include "varnel/widget/cv/item_tooltip.h"
#include "varnel/widget/cv/table_title.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/cv/table_view_delegate.h"
#include "varnel/widget/cv/table_view_model.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr std::chrono::milliseconds kCellTooltip{2000};

} // namespace

// The rows under the title: the toolkit's table, with the kit's clicks in place of its own
// selection, which the controller holds.
class TableView::Grid : public QTableView {
public:
    // Reads the table's options, so TableView must have initialised them before it creates the
    // grid.
    explicit Grid(TableView* table)
        : m_table(table)
        , m_clicks(bool(table->m_options.onDoubleTap))
    {
        setObjectName(QStringLiteral("cvTableGrid"));
        setHorizontalHeader(new TableTitle(this));
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(TableViewDelegate::rowHeight);
        setShowGrid(false);
        setWordWrap(false);
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        CustomizedScrollBehavior{}.applyTo(this, Qt::Vertical);
        CustomizedScrollBehavior{.thumbVisible = false}.applyTo(this, Qt::Horizontal);
        // Without tracking, moves arrive only while a button is held and the hover colour would
        // not follow the mouse.
        setMouseTracking(true);
    }

    using QTableView::sizeHintForColumn;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The focus comes with the press, as the toolkit gives it; the selection is the kit's.
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        const QPoint at = event->position().toPoint();
        // The row is taken from where the button is released; a release below the last row or
        // beside the columns does nothing.
        const QModelIndex index = indexAt(at);
        if (!index.isValid())
            return;
        if (event->button() == Qt::RightButton) {
            m_table->rightClick(index.row(), event->globalPosition().toPoint());
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // A click on a check box ends here, so it changes the box and leaves the selection alone.
        if (toggledCheck(index, at))
            return;
        const bool command = event->modifiers() & Qt::ControlModifier;
        // The action may run after this event is over: the row and the Ctrl state are therefore
        // captured now, and the QPointer skips the click if the table has been destroyed by then.
        m_clicks.released([table = QPointer<TableView>(m_table), row = index.row(), command] {
            if (table)
                table->click(row, command);
        });
    }

    // Without a double-tap handler the event is only accepted; the release that follows still
    // reaches mouseReleaseEvent.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || !index.isValid() || !m_table->m_options.onDoubleTap)
            return;
        m_clicks.doubleClicked([this, row = index.row()] { m_table->m_options.onDoubleTap(row); });
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // rowAt gives -1 below the last row, which is also the value for no hovered row.
        m_table->setHoveredRow(rowAt(int(event->position().y())));
    }

    void leaveEvent(QEvent* event) override
    {
        // No more moves arrive once the mouse has left, so the last row would otherwise stay
        // highlighted.
        m_table->setHoveredRow(-1);
        QTableView::leaveEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        trace(event, "key down ctrl\n");
        QTableView::keyPressEvent(event);
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        trace(event, "key up:ctrl\n");
        QTableView::keyReleaseEvent(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        // The rows' room changes also when the scroll bar comes or goes.
        const bool handled = QTableView::viewportEvent(event);
        if (event->type() == QEvent::Resize)
            m_table->layoutColumns();
        return handled;
    }

private:
    // The multi-select key going down and up is written to the console, as the client always has.
    void trace(const QKeyEvent* event, const char* line) const
    {
        // Holding the key makes the system repeat it; leaving out repeats gives one line per press
        // and one per release.
        if (m_table->m_options.enableMultiSelect && event->key() == Qt::Key_Control && !event->isAutoRepeat()) {
            std::fputs(line, stdout);
            std::fflush(stdout);
        }
    }

    bool toggledCheck(const QModelIndex& index, const QPoint& at)
    {
        const auto kind = TableViewModel::CellKind(index.data(TableViewModel::CellKindRole).toInt());
        // Tests against the same rectangle the delegate paints the box in. A click elsewhere in
        // the check cell returns false and selects the row as usual.
        if (kind != TableViewModel::CellKind::check ||
            !TableViewDelegate::checkRect(visualRect(index), index.column(), model()->columnCount()).contains(at))
            return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Passes on the opposite of the state shown. The table stores no check state, so the next
        // paint asks the page again.
        model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }

    TableView* m_table;
    ClickSorter m_clicks;
};

TableView::TableView(TableViewController* controller, TableViewOptions options, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_options(std::move(options))
    , m_model(new TableViewModel(controller, this))
{
    setObjectName(QStringLiteral("cvTableView"));
    m_grid = new Grid(this);
    m_grid->setModel(m_model);
    // The delegate gets a function rather than a number, so each paint sees the current hovered
    // row.
    m_grid->setItemDelegate(new TableViewDelegate([this] { return m_hoveredRow; }, m_grid));
    m_grid->horizontalHeader()->setVisible(m_options.showTitle);
    new ItemTooltip(m_grid, kCellTooltip);
    // Content that needs its own width may change with the rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TableView::layoutColumns);
    // Both connections follow setModel on purpose: slots run in the order they were connected, so
    // the grid and its header have taken in the change before the columns are sized.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TableView::layoutColumns);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UtilWidgets::normalBorder(m_grid));
}

TableView::~TableView() = default;

// Takes the focus only when no widget of the window has it, so showing the table does not pull the
// keyboard away from a field in use.
void TableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The multi-select key reaches the table only while it has the keyboard focus.
    if (m_options.enableMultiSelect && !window()->focusWidget())
        m_grid->setFocus(Qt::OtherFocusReason);
}

QTableView* TableView::grid() const
{
    return m_grid;
}

// Width 501 with a content column of 60 and shares 1 and 2: room is 501 - 30 - 32 - 60 = 379, the
// shares get 126 and 253, and the columns become 86, 136 and 279, which add up to 501.
QList<int> TableView::columnWidths(int width, const QList<TableHader>& headers, const QList<int>& naturalWidths)
{
    const int columns = int(headers.size());
    int room = width - columns * TableViewDelegate::gap - (columns > 0 ? 2 * TableViewDelegate::inset : 0);
    int flexSum = 0;
    int lastFlexed = -1;
    for (int i = 0; i < columns; ++i) {
        if (headers.at(i).flex > 0) {
            flexSum += headers.at(i).flex;
            lastFlexed = i;
        } else {
            // value() gives 0 past the end, so a list of natural widths that is too short is not
            // read out of range.
            room -= naturalWidths.value(i);
        }
    }
    // When fixed content alone exceeds the width, columns with a share shrink to their gap and
    // insets, and the total comes out wider than the table.
    room = qMax(0, room);
    QList<int> widths;
    int given = 0;
    for (int i = 0; i < columns; ++i) {
        int content = naturalWidths.value(i);
        // A column that gets here has added to flexSum, so the divisor is above 0; the 64-bit
        // product keeps room times share from overflowing.
        if (headers.at(i).flex > 0) {
            // What rounding leaves over goes to the last column with a share, so the row is filled.
            content = i == lastFlexed ? room - given : int(qint64(room) * headers.at(i).flex / flexSum);
            given += content;
        }
        // A single column is both first and last and gets both insets.
        const int ends = (i == 0 ? TableViewDelegate::inset : 0) + (i == columns - 1 ? TableViewDelegate::inset : 0);
        widths.append(content + TableViewDelegate::gap + ends);
    }
    return widths;
}

void TableView::layoutColumns()
{
    // The controller belongs to the page and may be gone first; the QPointer is then null and the
    // widths stay as they are.
    if (!m_controller)
        return;
    const QList<TableHader>& headers = m_controller->headers();
    QList<int> natural;
    for (int i = 0; i < headers.size(); ++i) {
        // The content alone: sizeHintForColumn counts the gap and the insets too.
        const int ends = TableViewDelegate::gap + (i == 0 ? TableViewDelegate::inset : 0) +
                         (i == headers.size() - 1 ? TableViewDelegate::inset : 0);
        // A first column of several with a hint of 86 leaves 86 - 26 = 60. With no rows the hint
        // is smaller than the ends, and qMax holds the content at 0. Columns with a share skip the
        // measuring, since their content does not count.
        natural.append(headers.at(i).flex > 0 ? 0 : qMax(0, m_grid->sizeHintForColumn(i) - ends));
    }
    const QList<int> widths = columnWidths(m_grid->viewport()->width(), headers, natural);
    for (int i = 0; i < widths.size(); ++i)
        m_grid->horizontalHeader()->resizeSection(i, widths.at(i));
}

void TableView::click(int row, bool command)
{
    if (!m_controller)
        return;
    if (m_options.enableMultiSelect && command) {
        // Toggles this row alone and leaves the other selected rows as they are.
        m_controller->setSelected(row, !m_controller->isSelected(row));
        return;
    }
    // setSelected only adds, so the old selection has to be emptied first. Listeners are notified
    // twice and see an empty selection in between.
    m_controller->clearSelect();
    m_controller->setSelected(row, true);
}

void TableView::rightClick(int row, const QPoint& globalPos)
{
    if (!m_controller)
        return;
    // A row of the selection keeps all of it, so that the menu acts on every selected row.
    if (!m_controller->isSelected(row)) {
        m_controller->clearSelect();
        m_controller->setSelected(row, true);
    }
    // The selection has already been updated, so a right click selects even when there is no menu.
    if (!m_options.contextMenuBuilder)
        return;
    CVPopMenu menu;
    // Built after the selection is settled, so the builder can read from the controller which rows
    // the menu is for.
    menu.addItems(m_options.contextMenuBuilder(row));
    runDetached(menu.popUp(this, globalPos));
}

void TableView::setHoveredRow(int row)
{
    // Moves within one row end here and cause no repaint.
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    // Two rows change colour, the one left and the one entered, so the whole viewport is updated.
    m_grid->viewport()->update();
}
