/*
 * Shows a TreeController as a scrolling tree and turns the user's clicks into callbacks. Rows asks
 * the delegate which part of a row was hit, and CVTreeView reports an expander or a tap with the
 * node's key without changing the tree itself. The page answers through setController, which
 * updates the model first, then the expanded rows, then the paint. Check marks differ: toggleCheck
 * writes them to the shared CheckBoxController before it reports them.
 */
#include "varnel/widget/cv/cv_tree_view.h"

#include <chrono>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/check_box_controller.h"
#include "varnel/widget/cv/click_sorter.h"
#include "varnel/widget/cv/customized_scroll_behavior.h"
#include "varnel/widget/cv/cv_tree_delegate.h"
#include "varnel/widget/cv/cv_tree_model.h"
#include "varnel/widget/cv/item_tooltip.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kIndentation = 18;
constexpr std::chrono::milliseconds kLabelTooltip{500};

} // namespace

// The toolkit's tree with the kit's rows and clicks; it expands a node only when the page's
// controller says so.
class CVTreeView::Rows : public QTreeView {
public:
    Rows(CVTreeView* tree, CVTreeDelegate* delegate)
        : m_tree(tree)
        , m_delegate(delegate)
    {
        setObjectName(QStringLiteral("cvTreeRows"));
        setHeaderHidden(true);
        setRootIsDecorated(false);
        // This stops only the user from expanding rows; setExpanded still works, and syncExpansion
        // relies on it.
        setItemsExpandable(false);
        setExpandsOnDoubleClick(false);
        setIndentation(kIndentation);
        // The view takes one row's height for all of them, so the delegate has to give every row
        // the same height.
        setUniformRowHeights(true);
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setAnimated(Animations::enabled());
        CustomizedScrollBehavior{}.applyTo(this, Qt::Vertical);
        setItemDelegate(delegate);
    }

    using QTreeView::executeDelayedItemsLayout;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The fill starts at x 0 and spans the viewport, so that the selection also covers the
        // indentation in front of the node.
        if (index.data(CVTreeModel::SelectedRole).toBool())
            painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()),
                              WidgetSpec::listSelectionBackcolor());
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_MouseOver;
        QTreeView::drawRow(painter, plain, index);
    }

    // The indentation stays empty: the expander is part of the node's own row.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

    // QTreeView's own handler is not called, so a press changes no current item; the release does
    // the work.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (!index.isValid())
            return;
        const CVTreeDelegate::Part part = m_delegate->partAt(visualRect(index), at);
        const QString key = index.data(CVTreeModel::KeyRole).toString();
        if (event->button() == Qt::RightButton) {
            // The details take the point in window coordinates first and in global ones second,
            // while at is relative to the viewport.
            if (part == CVTreeDelegate::Part::content && m_tree->m_options.onNodeRightTabUp)
                m_tree->m_options.onNodeRightTabUp(key, {mapTo(window(), viewport()->mapTo(this, at)),
                                                          viewport()->mapToGlobal(at)});
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // The persistent index follows changes of the model, and turns invalid on a reset instead
        // of pointing at a stale node.
        m_clicks.released([this, part, index = QPersistentModelIndex(index), key] {
            // On a leaf the expander's place is empty, so a click there falls through to the last
            // branch and counts as a tap.
            if (part == CVTreeDelegate::Part::expander && index.data(CVTreeModel::IsParentRole).toBool())
                m_tree->toggleExpansion(index);
            else if (part == CVTreeDelegate::Part::checkBox)
                m_tree->toggleCheck(index);
            else
                m_tree->m_onNodeTap(key);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (event->button() != Qt::LeftButton || !index.isValid())
            return;
        // A double click on the expander or the check box is two clicks there.
        if (m_delegate->partAt(visualRect(index), at) != CVTreeDelegate::Part::content)
            return;
        const QString key = index.data(CVTreeModel::KeyRole).toString();
        m_clicks.doubleClicked([this, index, &key] {
            // Copied before the toggle, because toggleExpansion runs the page's callback, and the
            // call below should not depend on what that does to the options.
            const auto onDoubleTap = m_tree->m_options.onNodeDoubleTap;
            if (index.data(CVTreeModel::IsParentRole).toBool())
                m_tree->toggleExpansion(index);
            if (onDoubleTap)
                onDoubleTap(key);
        });
    }

private:
    CVTreeView* m_tree;
    CVTreeDelegate* m_delegate;
    // A click acts at once; the release that ends a double click is no click.
    ClickSorter m_clicks{false};
};

// Both callbacks are called without a test and so must be set, unlike those in the options. The
// model is built from m_options, as options has been moved from by then; this needs m_options
// declared before m_model.
CVTreeView::CVTreeView(TreeController controller, ExpansionChanged onExpansionChanged, NodeTap onNodeTap,
                       CVTreeViewOptions options, QWidget* parent)
    : QWidget(parent)
    , m_onExpansionChanged(std::move(onExpansionChanged))
    , m_onNodeTap(std::move(onNodeTap))
    , m_options(std::move(options))
    , m_model(new CVTreeModel(std::move(controller), m_options.checkBoxController, m_options.maxLabelLen, this))
{
    setObjectName(QStringLiteral("cvTreeView"));
    // A Qt view does not own its delegate, so the delegate is made a child of this widget.
    m_rows = new Rows(this, new CVTreeDelegate(bool(m_options.checkBoxController), this));
    m_rows->setModel(m_model);
    new ItemTooltip(m_rows, kLabelTooltip);
    // The scroll area's size hint now follows its rows, and the Maximum policy keeps the layout
    // from stretching the tree beyond that hint.
    if (m_options.shrinkWrap) {
        m_rows->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UtilWidgets::normalBorder(m_rows));
    syncExpansion();
}

CVTreeView::~CVTreeView() = default;

const TreeController& CVTreeView::controller() const
{
    return m_model->controller();
}

QTreeView* CVTreeView::tree() const
{
    return m_rows;
}

void CVTreeView::setController(TreeController controller)
{
    // Read before the model changes, since a reset can move the scroll bar.
    const int scrolled = m_rows->verticalScrollBar()->value();
    const bool reset = m_model->setController(std::move(controller));
    // A reset makes QTreeView forget which rows were expanded, so the expansion is applied after
    // the model has taken the controller.
    syncExpansion();
    if (reset) {
        // A new shape keeps the place the user had scrolled to.
        m_rows->executeDelayedItemsLayout();
        // setValue clamps to the bar's range, so the layout above has to run first to bring that
        // range up to date; in a shorter tree the view ends at the new bottom.
        m_rows->verticalScrollBar()->setValue(scrolled);
    }
    // With an unchanged shape the model sends no signal, and new labels, icons or selection show
    // only through this repaint.
    m_rows->viewport()->update();
}

void CVTreeView::syncExpansion()
{
    const auto walk = [this](const auto& self, const QModelIndex& parent) -> void {
        const int rows = m_model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            const CVNode* node = m_model->nodeAt(index);
            if (!node->isParent())
                continue;
            // Only rows that differ are touched. The walk also goes below collapsed nodes, so
            // their descendants are ready when they open.
            if (m_rows->isExpanded(index) != node->expanded)
                m_rows->setExpanded(index, node->expanded);
            self(self, index);
        }
    };
    walk(walk, QModelIndex());
}

// Reports the opposite of the node's current state and changes nothing here: a collapsed node is
// reported with true and opens once the page hands over a controller that says so.
void CVTreeView::toggleExpansion(const QModelIndex& index)
{
    m_onExpansionChanged(index.data(CVTreeModel::KeyRole).toString(), !index.data(CVTreeModel::ExpandedRole).toBool());
}

void CVTreeView::toggleCheck(const QModelIndex& index)
{
    // Needs a check box controller in the options. The local copy keeps it alive while the
    // callback runs.
    const std::shared_ptr<CheckBoxController> checks = m_options.checkBoxController;
    const QString key = index.data(CVTreeModel::KeyRole).toString();
    const bool checked = !checks->isNodeSelected(key);
    checks->setNodeSelected(key, checked);
    // The check state lies outside the model, which sends no signal for it, so the rows are
    // repainted by hand.
    m_rows->viewport()->update();
    if (checks->onChanged())
        checks->onChanged()(key, checked);
}
