/*
 * Checks the tree view's round trip: a click becomes a report, and the tree opens or selects a row
 * once it is given a new controller. TreePage plays the owner, logging each report and answering
 * it with a changed copy of its controller. Ticks work differently, through a CheckBoxController
 * that the view and its owner share. Click points and sampled pixels are derived from the
 * delegate's own rectangles, so they follow the drawn layout.
 */
#include "varnel/widget/cv/cv_tree_view.h"

#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/check_box_controller.h"
#include "varnel/widget/cv/cv_tree_delegate.h"
#include "varnel/widget/cv/cv_tree_model.h"
#include "varnel/widget/cv/item_tooltip.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// The key doubles as the label, so a test can name a row by what it shows. The parent flag gives a
// node an expander even when it has no children.
CVNode node(const QString& key, QList<CVNode> children = {}, bool parent = false)
{
    return {.key = key, .label = key, .children = std::move(children), .parent = parent};
}

QList<CVNode> groups()
{
    // One root of each kind: with children, flagged as a parent but empty, and a plain leaf.
    return {node("lab", {node("core-sw-1"), node("core-sw-2")}), node("empty", {}, true), node("edge-fw")};
}

// A page as the Part describes one: it answers each report by replacing its controller.
class TreePage {
public:
    TreePage(QWidget* window, QList<CVNode> roots, CVTreeViewOptions options = {})
        : controller(std::move(roots))
    {
        // The caller's handler is copied out first, because the next statement overwrites the
        // member it sits in. The wrapper logs the event and then passes it on if a handler was
        // given.
        const auto doubleTap = options.onNodeDoubleTap;
        options.onNodeDoubleTap = [this, doubleTap](const QString& key) {
            events.append("double " + key);
            if (doubleTap)
                doubleTap(key);
        };
        view = new CVTreeView(
            controller,
            [this](const QString& key, bool expanded) {
                events.append(QString("expand %1 %2").arg(key).arg(expanded));
                // With answers off the report is logged but the controller stays as it was, which
                // shows what the view does by itself.
                if (answers)
                    setController(controller.withExpanded(key, expanded));
            },
            [this](const QString& key) {
                events.append("tap " + key);
                if (answers)
                    setController(controller.withSelectedKey(key));
            },
            std::move(options), window);
        view->setGeometry(10, 10, 400, 400);
        view->show();
        // Lets the layout settle, since the row rectangles used for clicking depend on it.
        QCoreApplication::processEvents();
    }

    void setController(TreeController next)
    {
        // The page's copy and the view's must stay equal: the next answer is built from this copy,
        // and an old one would undo earlier changes.
        controller = std::move(next);
        view->setController(controller);
    }

    QTreeView* tree() const { return view->tree(); }
    QModelIndex index(const QString& key) const { return view->model()->indexOf(key); }
    QRect rowRect(const QString& key) const { return tree()->visualRect(index(key)); }
    // The cast is unchecked and relies on the view having installed a CVTreeDelegate.
    const CVTreeDelegate* delegate() const { return static_cast<CVTreeDelegate*>(tree()->itemDelegate()); }
    void click(const QPoint& at) const { QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at); }
    // The row rectangle is in viewport coordinates, the same that click expects, so the point
    // needs no mapping.
    QPoint expander(const QString& key) const { return delegate()->expanderRect(rowRect(key)).center(); }
    QPoint label(const QString& key) const { return delegate()->labelRect(rowRect(key)).center(); }
    // A child of a collapsed node has a valid index but an empty rectangle, so both are tested.
    bool shown(const QString& key) const { return index(key).isValid() && !rowRect(key).isEmpty(); }

    TreeController controller;
    CVTreeView* view;
    QStringList events;
    bool answers = true;
};

class CVTreeViewTest : public UiTest {};

TEST_F(CVTreeViewTest, ExpanderReportsAndTheTreeFollowsTheNewController)
{
    TreePage page(window.get(), groups());
    EXPECT_FALSE(page.shown("core-sw-1"));
    page.answers = false;
    page.click(page.expander("lab"));
    EXPECT_EQ(page.events, QStringList{"expand lab 1"});
    // Until the page hands over a new controller nothing opens.
    EXPECT_FALSE(page.tree()->isExpanded(page.index("lab")));
    page.answers = true;
    // The node is still closed, so this click asks to expand again, and this time the page
    // answers.
    page.click(page.expander("lab"));
    EXPECT_TRUE(page.tree()->isExpanded(page.index("lab")));
    EXPECT_TRUE(page.shown("core-sw-2"));
    page.click(page.expander("lab"));
    EXPECT_FALSE(page.tree()->isExpanded(page.index("lab")));
    EXPECT_EQ(page.events.last(), "expand lab 0");
}

TEST_F(CVTreeViewTest, ParentFlagWithoutChildrenHasAnExpanderThatOpensOnNothing)
{
    TreePage page(window.get(), groups());
    const QColor caret = CVTreeDelegate::expanderColor();
    // Looks for a single pixel of exactly the caret colour inside the expander's box; one match is
    // enough, so the caret's shape does not matter.
    const auto hasCaret = [&](const QString& key) {
        const QImage image = page.tree()->viewport()->grab().toImage();
        const QRect box = page.delegate()->expanderRect(page.rowRect(key));
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixelColor(x, y) == caret)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasCaret("empty"));
    EXPECT_TRUE(hasCaret("lab"));
    EXPECT_FALSE(hasCaret("edge-fw"));
    // The row below serves as a marker: had opening the empty node added a row, this one would
    // have moved down.
    const int rowsBefore = page.rowRect("edge-fw").top();
    page.click(page.expander("empty"));
    EXPECT_TRUE(page.controller.find("empty")->expanded);
    EXPECT_EQ(page.rowRect("edge-fw").top(), rowsBefore);
}

TEST_F(CVTreeViewTest, ClicksAndDoubleClicks)
{
    TreePage page(window.get(), groups());
    page.click(page.label("edge-fw"));
    EXPECT_EQ(page.events, QStringList{"tap edge-fw"});
    page.events.clear();
    UiProbe::doubleClick(page.tree()->viewport(), page.label("edge-fw"));
    // A double click gives one tap, from its first press, and then the double event, not two taps.
    EXPECT_EQ(page.events, QStringList({"tap edge-fw", "double edge-fw"}));
    page.events.clear();
    UiProbe::doubleClick(page.tree()->viewport(), page.label("lab"));
    // On a node with children the double click also expands, and that report comes before the
    // double event.
    EXPECT_EQ(page.events, QStringList({"tap lab", "expand lab 1", "double lab"}));
    EXPECT_TRUE(page.tree()->isExpanded(page.index("lab")));
}

TEST_F(CVTreeViewTest, SelectedRowInTheSelectionColourAndNoneWithoutAKey)
{
    TreePage page(window.get(), groups());
    const auto rowColour = [&](const QString& key) {
        const QRect row = page.rowRect(key);
        // Taken near the right edge, past the labels, at the middle of the row's height, where
        // just the background is drawn.
        return UiProbe::pixel(page.tree()->viewport(), {page.tree()->viewport()->width() - 4, row.center().y()});
    };
    for (const QString& key : QStringList{"lab", "empty", "edge-fw"})
        EXPECT_EQ(rowColour(key), QColor(Qt::white));
    page.click(page.label("empty"));
    EXPECT_EQ(rowColour("empty"), WidgetSpec::listSelectionBackcolor());
    EXPECT_EQ(rowColour("lab"), QColor(Qt::white));
    // The indentation and the expander share the row's colour.
    EXPECT_EQ(UiProbe::pixel(page.tree()->viewport(), {1, page.rowRect("empty").top() + 2}), WidgetSpec::listSelectionBackcolor());
}

TEST_F(CVTreeViewTest, CheckBoxChangesTheSetBeforeTheCallback)
{
    QStringList seen;
    // Declared before it is assigned because the callback reads it through a reference, and by the
    // time a click runs the callback it is set.
    std::shared_ptr<CheckBoxController> checks;
    checks = std::make_shared<CheckBoxController>([&](const QString& key, bool checked) {
        seen.append(QString("%1 %2 in set %3").arg(key).arg(checked).arg(checks->isNodeSelected(key)));
    });
    // Ticking from code does not run the callback: the list checked after the click holds the
    // click's entry alone.
    checks->setNodeSelected("edge-fw", true);
    TreePage page(window.get(), groups(), {.checkBoxController = checks});
    EXPECT_EQ(page.index("edge-fw").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    const QRect box = page.delegate()->checkRect(page.rowRect("edge-fw"));
    // A point of the box's fill away from the tick.
    const QPoint fill = box.topLeft() + QPoint(4, 3);
    EXPECT_EQ(UiProbe::pixel(page.tree()->viewport(), fill), WidgetSpec::checkBoxColor());
    page.click(box.center());
    // The callback asks the controller itself, so "in set 0" shows that the key had already left
    // the set when the callback ran.
    EXPECT_EQ(seen, QStringList{"edge-fw 0 in set 0"});
    EXPECT_EQ(page.index("edge-fw").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(UiProbe::pixel(page.tree()->viewport(), fill), QColor(Qt::white));
    page.click(page.delegate()->checkRect(page.rowRect("lab")).center());
    EXPECT_EQ(seen.last(), "lab 1 in set 1");
    // Ticking is not tapping.
    EXPECT_TRUE(page.events.isEmpty());
}

TEST_F(CVTreeViewTest, WithoutACheckBoxControllerNoChecks)
{
    TreePage page(window.get(), groups());
    EXPECT_FALSE(page.index("lab").data(Qt::CheckStateRole).isValid());
    // A null rectangle means that the row keeps no place for a box.
    EXPECT_TRUE(page.delegate()->checkRect(page.rowRect("lab")).isNull());
}

TEST_F(CVTreeViewTest, LabelTooltipRule)
{
    const QString label25(25, QLatin1Char('n'));
    struct Case {
        std::optional<int> maxLabelLen;
        bool tooltip;
    };
    // The label has 25 characters and gets a tooltip once it reaches the limit: 25 against 30
    // gives none, 25 against 20 or 25 gives one. Without a limit there is a tooltip too.
    for (const Case& c : QList<Case>{{30, false}, {20, true}, {25, true}, {std::nullopt, true}}) {
        SCOPED_TRACE(c.maxLabelLen.value_or(-1));
        TreePage page(window.get(), {node(label25)}, {.maxLabelLen = c.maxLabelLen});
        EXPECT_EQ(page.index(label25).data(ItemTooltip::tooltipRole).toString(), c.tooltip ? label25 : QString());
        // Removes this round's view from the window, where the next would otherwise lie over it.
        delete page.view;
    }
}

TEST_F(CVTreeViewTest, RightReleaseOverTheLabelReportsTheKeyAndWhere)
{
    QStringList reported;
    PointerDetails details;
    TreePage page(window.get(), groups(), {.onNodeRightTabUp = [&](const QString& key, const PointerDetails& d) {
        reported.append(key);
        details = d;
    }});
    const QPoint at = page.label("empty");
    UiProbe::rightClick(page.tree()->viewport(), at);
    EXPECT_EQ(reported, QStringList{"empty"});
    // The same point is expected twice, once in screen and once in window coordinates.
    EXPECT_EQ(details.globalPosition, page.tree()->viewport()->mapToGlobal(at));
    EXPECT_EQ(details.windowPosition, page.tree()->viewport()->mapTo(window.get(), at));
    // Over the expander a right click reports nothing, so the count stays at one.
    UiProbe::rightClick(page.tree()->viewport(), page.expander("lab"));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(page.events.isEmpty());

    // Without a handler a right click is ignored and does not turn into a tap.
    TreePage silent(window.get(), groups());
    UiProbe::rightClick(silent.tree()->viewport(), silent.label("empty"));
    EXPECT_TRUE(silent.events.isEmpty());
}

TEST_F(CVTreeViewTest, NewControllersKeepTheScrollPosition)
{
    QList<CVNode> many;
    // A hundred rows are far taller than the view's 400 px, so the scroll bar can reach 500.
    for (int i = 0; i < 100; ++i)
        many.append(node(QString("node-%1").arg(i)));
    TreePage page(window.get(), many);
    page.tree()->verticalScrollBar()->setValue(500);
    // The tap makes the page answer with a new controller, and that must not send the tree back to
    // the top.
    page.click(page.label("node-30"));
    EXPECT_EQ(page.tree()->verticalScrollBar()->value(), 500);
    // Removes a row above the visible part. The scroll bar's value is what is kept, not the row at
    // the top, so the remaining rows move up beneath it.
    many.removeAt(0);
    page.setController(page.controller.withRoots(many));
    EXPECT_EQ(page.tree()->verticalScrollBar()->value(), 500);
    EXPECT_FALSE(page.index("node-0").isValid());
    EXPECT_EQ(page.view->model()->rowCount(), 99);
}

} // namespace
