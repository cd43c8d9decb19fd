/*
 * Tests the search drop-down with key presses and focus changes in an active window, and its list
 * view and rows apart from it. The fixture plays the owner: its callbacks build a list from shown,
 * count clears and run a search coroutine whose result is a function that replaces shown when it
 * is run. Typing redraws the list at once, and the search follows after a delay. A first search
 * also comes by itself after showing, so tests that count searches or rely on the selection wait
 * for it before they go on.
 */
#include "varnel/widget/cv/search_dropdown.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/one_shot.h"
#include "varnel/widget/cv/search_dropdown_item.h"
#include "varnel/widget/cv/search_dropdown_list_view.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/search_text_field.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

using Results = SearchDropdown::Results;

// Lets the kit's timers run for this long (scaled), and a little more.
void waitKitTime(std::chrono::milliseconds delay)
{
    // The 50 ms are added after scaling, so the margin stays whole when the fixture shortens the
    // kit's times. A kit timer of the same delay that was started earlier is due before the
    // sentinel stops.
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.start(Timings::scaled(delay) + std::chrono::milliseconds(50));
    waitUntil([&] { return !sentinel.isActive(); });
}

class SearchDropdownTest : public UiTest {
protected:
    // The owner of a drop-down: a header, then one row per found item.
    SearchDropdown* make(SearchDropdownOptions options = {})
    {
        // The model belongs to the fixture and is handed to each list view built below, so the
        // selection outlives a list that is closed and opened again.
        options.model = &model;
        dropdown = new SearchDropdown(
            [this] {
                ++builds;
                // The header has no onTap and so gets no number in the model: row 0 is the first
                // entry of shown.
                QList<QWidget*> items{new SearchDropdownItem(new QLabel("Devices"), {.height = 40})};
                for (const QString& found : shown)
                    items.append(new SearchDropdownItem(new QLabel(found), {.onTap = [this, found] { taps.append(found); }}));
                return new SearchDropdownListView(items, &model);
            },
            [this] { ++clears; },
            [this]() -> QCoro::Task<Results> {
                const QString text = dropdown->text();
                searched.append(text);
                // Thrown inside a coroutine, the exception is kept in the task and comes out where
                // the task is awaited, not where the search is started.
                if (failSearches)
                    throw std::runtime_error("search failed");
                // Without holding, the search answers without suspending. For the empty text the
                // rows become "-1", "-2" and "-3".
                if (!holdSearches)
                    co_return [this, text] { shown = {text + "-1", text + "-2", text + "-3"}; };
                // The copy in gates lets a test finish this search later with set(), in whatever
                // order it likes. Gates are appended in the order in which the searches started.
                const OneShot<Results> gate;
                gates.append(gate);
                const Results results = co_await gate;
                co_return results;
            },
            "Enter Device Name or IP...", std::move(options), window.get());
        dropdown->setGeometry(40, 30, 400, 30);
        other = new QLineEdit(window.get());
        other->setGeometry(40, 700, 200, 25);
        dropdown->show();
        other->show();
        window->activateWindow();
        // The list opens on focus, and a widget gets the focus only in an active window, so the
        // tests can't begin before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return dropdown;
    }

    QLineEdit* field() const { return dropdown->lineEdit(); }

    // The header is included, so the model's row i is rows().at(i + 1). Each rebuild makes new
    // items, so look them up again after typing or reopening instead of keeping the pointers.
    QList<SearchDropdownItem*> rows() const
    {
        QList<SearchDropdownItem*> all;
        if (dropdown->listContent())
            all = dropdown->listContent()->findChildren<SearchDropdownItem*>();
        return all;
    }

    // A failed ASSERT here leaves just this helper; the calling test goes on.
    void focusField()
    {
        field()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return dropdown->isListShown(); }));
    }

    // Runs the kit's timings at a fifth, unless a test sets a scale of its own on top.
    UiProbe::TimingScale fast{0.2};
    SearchDropdownModel model;
    SearchDropdown* dropdown = nullptr;
    QLineEdit* other = nullptr;
    QStringList shown;
    QStringList searched;
    QStringList taps;
    QList<OneShot<Results>> gates;
    bool holdSearches = false;
    bool failSearches = false;
    int builds = 0;
    int clears = 0;
};

TEST_F(SearchDropdownTest, SearchesOnceAfterFirstShownWithNothingTyped)
{
    make();
    EXPECT_TRUE(searched.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1; }));
    EXPECT_EQ(searched.first(), "");
    // Three delays leave time for a second search to show up, had one been scheduled.
    waitKitTime(3 * SearchDropdown::searchDelay);
    EXPECT_EQ(searched.size(), 1);
}

TEST_F(SearchDropdownTest, OneSearchHalfASecondAfterTheLastKeystroke)
{
    // This test measures milliseconds, so it needs the unscaled delay.
    UiProbe::TimingScale real(1.0);
    make();
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1; }));
    focusField();
    QElapsedTimer typing;
    typing.start();
    qint64 lastKey = 0;
    // The time is taken at the edit itself, because keyClicks still waits 50 ms before the last
    // release and measuring from its return would lose that.
    QObject::connect(field(), &QLineEdit::textEdited, [&] { lastKey = typing.elapsed(); });
    // QTest waits the delay before the press and before the release: one key every 100 ms.
    QTest::keyClicks(field(), "core-", Qt::NoModifier, 50);
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 2; }));
    // A coarse Qt timer may fire up to 5 percent early, so half a second is checked as 500 - 25 =
    // 475.
    EXPECT_GE(typing.elapsed() - lastKey, 475);
    EXPECT_EQ(searched.last(), "core-");
    waitKitTime(2 * SearchDropdown::searchDelay);
    EXPECT_EQ(searched.size(), 2);
}

TEST_F(SearchDropdownTest, ListSitsUnderTheFieldAndHoldsAtMost300Pixels)
{
    make({.listWidth = std::nullopt});
    focusField();
    const QRect fieldRect = dropdown->field()->geometry().translated(dropdown->mapTo(window.get(), QPoint(0, 0)));
    // The overlay is larger than the visible box by its shadow, which has to come off before edges
    // and sizes are compared with the field.
    const auto box = [&] {
        auto* overlay = dropdown->listBox();
        return QRect(overlay->mapTo(window.get(), QPoint(0, 0)), overlay->size())
            .marginsRemoved(static_cast<DecoratedBox*>(overlay)->decoration().shadowMargins());
    };
    EXPECT_EQ(box().left(), fieldRect.left() + 2);
    // QRect::bottom() is the last row of pixels inside the field, so + 1 gives the edge below it
    // and 5 is the gap.
    EXPECT_EQ(box().top(), fieldRect.bottom() + 1 + 5);
    EXPECT_EQ(box().width(), fieldRect.width() - 4);
    // Nothing has been found yet, so the header's 40 pixels are the whole list.
    EXPECT_EQ(box().height(), 40);
    for (int i = 0; i < 30; ++i)
        shown.append(QString("device-%1").arg(i));
    // The key press rebuilds the list at once, without waiting for a search. The rows now need 40
    // + 30 * 25 = 790 pixels, well over the limit.
    QTest::keyClick(field(), Qt::Key_A);
    EXPECT_EQ(box().height(), SearchDropdown::maxListHeight);
    // The list is the window's top layer.
    EXPECT_TRUE(dropdown->listBox()->isAncestorOf(window->childAt(box().center())));
}

TEST_F(SearchDropdownTest, ListWidthGivenIsKept)
{
    make({.listWidth = 300});
    focusField();
    const QMargins shadow = static_cast<DecoratedBox*>(dropdown->listBox())->decoration().shadowMargins();
    // The given width is that of the visible box; the overlay is wider by the shadow on both
    // sides.
    EXPECT_EQ(dropdown->listBox()->width() - shadow.left() - shadow.right(), 300);
}

TEST_F(SearchDropdownTest, ArrowKeysAndEnterChooseARow)
{
    make();
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 3; }));
    focusField();
    ASSERT_EQ(model.count(), 3);
    QSignalSpy changed(&model, &SearchDropdownModel::changed);
    // With no row selected, Return still notifies through the model, but there is no row to tap.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(taps.isEmpty());
    // Submitting nothing keeps the list open.
    EXPECT_TRUE(dropdown->isListShown());
    // From -1 the four presses go to 0, 1, 2 and stop there; Up then gives 1, which is
    // rows().at(2) behind the header and holds "-2".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(model.index(), 2);
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(model.index(), 1);
    EXPECT_TRUE(rows().at(2)->isHighlighted());
    QCoreApplication::processEvents();
    EXPECT_EQ(UiProbe::pixel(rows().at(2), {rows().at(2)->width() - 5, 5}), WidgetSpec::listHoverBackcolor());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(taps, QStringList{"-2"});
    EXPECT_FALSE(dropdown->isListShown());
    EXPECT_FALSE(field()->hasFocus());
}

TEST_F(SearchDropdownTest, KeypadEnterOnlySubmits)
{
    QStringList submitted;
    make({.onSubmitted = [&submitted](const QString& text) { submitted.append(text); }});
    shown = {"a", "b"};
    focusField();
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(taps.isEmpty());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(taps, QStringList{"a"});
    // Both keys submit the empty text, but the keypad's Enter taps no row although one is
    // selected.
    EXPECT_EQ(submitted, QStringList({"", ""}));
}

TEST_F(SearchDropdownTest, WithTheListClosedArrowKeysGoToTheField)
{
    make();
    shown = {"a", "b"};
    focusField();
    QTest::keyClicks(field(), "abc");
    other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return !dropdown->isListShown(); }));
    // The field has the focus again only for the keys, through a menu-less path: send them direct.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(field(), &down);
    EXPECT_EQ(model.index(), -1);
    QTest::keyClick(field(), Qt::Key_Left);
    // Typing "abc" left the cursor at 3, so Left reaching 2 shows that the field handled the key
    // itself.
    EXPECT_EQ(field()->cursorPosition(), 2);
}

TEST_F(SearchDropdownTest, FocusLossClosesTheListAndFocusOpensANewOne)
{
    make();
    // The first search would reset the selection whenever its timer comes.
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1; }));
    shown = {"a", "b", "c"};
    focusField();
    // The list counts as closed at once, but its box is destroyed later; the QPointer turns null
    // when that happens.
    const QPointer<QWidget> first = dropdown->listBox();
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Down);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(dropdown->isListShown());
    EXPECT_TRUE(waitUntil([&] { return !first; }));
    focusField();
    EXPECT_NE(dropdown->listBox(), nullptr);
    // The new list shows the row the model still holds.
    EXPECT_EQ(model.index(), 1);
    EXPECT_TRUE(rows().at(2)->isHighlighted());
}

TEST_F(SearchDropdownTest, ClearButtonClearsWithoutSearching)
{
    make();
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1; }));
    focusField();
    QTest::keyClicks(field(), "ab");
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 2; }));
    // Read after the typed search has started, so that the one further build is the redraw made by
    // clearing.
    const int buildsBefore = builds;
    dropdown->field()->clearAction()->trigger();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(dropdown->text(), "");
    EXPECT_EQ(builds, buildsBefore + 1);
    waitKitTime(2 * SearchDropdown::searchDelay);
    EXPECT_EQ(searched.size(), 2);
}

TEST_F(SearchDropdownTest, ResultsOfAnOlderSearchAreDropped)
{
    holdSearches = true;
    make();
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1; }));
    // Taking the first gate out leaves gates.at(0) for "cor" and gates.at(1) for "core" further
    // down.
    gates.takeFirst().set([this] { shown = {"recent"}; });
    ASSERT_TRUE(waitUntil([&] { return shown == QStringList{"recent"}; }));
    focusField();
    QTest::keyClicks(field(), "cor");
    // The search for "cor" has to be under way before the next key, or the delay would start over
    // and a single search for "core" would follow.
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 2; }));
    QTest::keyClick(field(), Qt::Key_E);
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 3; }));
    ASSERT_EQ(gates.size(), 2);
    // Selects row 0 of the old list, so that the -1 below proves that fresh results reset the
    // selection.
    QTest::keyClick(field(), Qt::Key_Down);
    gates.at(1).set([this] { shown = {"core"}; });
    ASSERT_TRUE(waitUntil([&] { return shown == QStringList{"core"}; }));
    EXPECT_EQ(model.index(), -1);
    QTest::keyClick(field(), Qt::Key_Down);
    const int buildsBefore = builds;
    // The older search ends last. Its function must not run: shown keeps "core", the row selected
    // just before stays selected and the list is not rebuilt.
    gates.at(0).set([this] { shown = {"cor"}; });
    waitKitTime(std::chrono::milliseconds(100));
    EXPECT_EQ(shown, QStringList{"core"});
    EXPECT_EQ(model.index(), 0);
    EXPECT_EQ(builds, buildsBefore);
}

TEST_F(SearchDropdownTest, FailedSearchReachesTheErrorHookAndLeavesTheList)
{
    make();
    ASSERT_TRUE(waitUntil([&] { return searched.size() == 1 && shown.size() == 3; }));
    focusField();
    QTest::keyClick(field(), Qt::Key_Down);
    failSearches = true;
    const int buildsBefore = builds;
    testing::internal::CaptureStderr();
    QTest::keyClick(field(), Qt::Key_X);
    // Typing redraws at once, the search's start once more.
    const bool started = waitUntil([&] { return searched.size() == 2 && builds == buildsBefore + 2; });
    waitKitTime(std::chrono::milliseconds(100));
    const std::string errors = testing::internal::GetCapturedStderr();
    // Checked after the capture has ended, since a failed ASSERT leaves the test at once and
    // stderr would stay captured.
    ASSERT_TRUE(started);
    EXPECT_NE(errors.find("uncaught exception: search failed"), std::string::npos);
    EXPECT_EQ(builds, buildsBefore + 2);
    EXPECT_EQ(model.index(), 0);
}

class SearchDropdownListViewTest : public UiTest {};

TEST_F(SearchDropdownListViewTest, ChooseableRowsAreNumberedInOrder)
{
    SearchDropdownModel model;
    const auto tap = [] {};
    QList<SearchDropdownItem*> items = {
        new SearchDropdownItem(new QLabel("Domain: Lab / Core"), {.height = 40}),
        new SearchDropdownItem(new QLabel("core-sw-1"), {.onTap = tap}),
        new SearchDropdownItem(new QLabel("core-sw-2"), {.onTap = tap}),
        new SearchDropdownItem(new QWidget(), {.height = 5}),
        new SearchDropdownItem(new QLabel("Direct Connect"), {.onTap = tap}),
    };
    auto* progress = new QLabel("searching");
    QList<QWidget*> widgets(items.begin(), items.end());
    // A plain widget may stand among the items. It takes up height but gets no number, so the rows
    // after it count on as if it weren't there.
    widgets.insert(1, progress);
    SearchDropdownListView list(widgets, &model);
    QList<int> indexes;
    for (const SearchDropdownItem* item : items)
        indexes.append(item->index());
    EXPECT_EQ(indexes, QList<int>({-1, 0, 1, -1, 2}));
    EXPECT_EQ(model.count(), 3);
    // Items without a height of their own are 25 pixels high, so the list needs 120 pixels and the
    // label's height.
    EXPECT_EQ(list.sizeHint().height(), 40 + progress->sizeHint().height() + 25 + 25 + 5 + 25);
}

TEST_F(SearchDropdownListViewTest, RowsActOnThePressAndShowDeleteOnlyWhenChooseable)
{
    SearchDropdownModel model;
    QStringList ran;
    auto* chooseable = new SearchDropdownItem(new QLabel("recent"), {.onTap = [&ran] { ran.append("tap"); },
                                                                      .onDelete = [&ran] { ran.append("delete"); }});
    auto* header = new SearchDropdownItem(new QLabel("Recent Items"), {.onDelete = [&ran] { ran.append("delete"); }});
    auto* list = new SearchDropdownListView({header, chooseable}, &model, window.get());
    list->setGeometry(0, 0, 300, 100);
    list->show();
    // A delete callback alone gives no button; the row must also have onTap.
    EXPECT_EQ(header->deleteButton(), nullptr);
    UiProbe::hover(header);
    EXPECT_FALSE(header->isHighlighted());
    ASSERT_NE(chooseable->deleteButton(), nullptr);
    EXPECT_FALSE(chooseable->deleteButton()->isVisible());
    UiProbe::hover(chooseable);
    EXPECT_TRUE(chooseable->isHighlighted());
    EXPECT_TRUE(chooseable->deleteButton()->isVisible());
    QTest::mousePress(chooseable, Qt::LeftButton, {}, {20, 10});
    EXPECT_EQ(ran, QStringList{"tap"});
    // The tap ran on the press, so the release adds nothing. The click on the button then adds
    // "delete" without a second "tap".
    QTest::mouseRelease(chooseable, Qt::LeftButton, {}, {20, 10});
    QTest::mouseClick(chooseable->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(ran, QStringList({"tap", "delete"}));
    UiProbe::leave(chooseable);
    EXPECT_FALSE(chooseable->deleteButton()->isVisible());
}

TEST_F(SearchDropdownListViewTest, KeyboardRowScrollsTo30PercentDown)
{
    SearchDropdownModel model;
    QList<QWidget*> items;
    for (int i = 0; i < 40; ++i)
        items.append(new SearchDropdownItem(new QLabel(QString("row %1").arg(i)), {.onTap = [] {}}));
    auto* list = new SearchDropdownListView(items, &model, window.get());
    list->setGeometry(0, 0, 300, 200);
    list->show();
    // Lets the layout settle first, as a scroll bar cuts values down to its current range.
    QCoreApplication::processEvents();
    for (int i = 0; i < 20; ++i)
        model.selectNext();
    // Twenty steps from -1 reach row 19, whose top is at 19 * 25 = 475. Placing it 30 percent down
    // the 200 pixels takes off 60, giving 415, which is within the range of 1000 - 200 = 800.
    EXPECT_EQ(list->verticalScrollBar()->value(), 19 * 25 - 60);
}

} // namespace
