/*
 * Checks the main window's tab area by clicking, dragging and closing tabs over fake sessions,
 * then comparing three places that have to agree: the manager's list and selection, the strip that
 * draws the tabs, and the page shown for a session. Control runs from the manager outwards: a test
 * opens or selects through it, or sends mouse events that end up there, and the strip and pages
 * follow. They may follow later, so tests wait for the strip before they read tab positions.
 * Closing runs as a task that can stop at a question, which the test answers while the task is
 * pending.
 */
#include "varnel/view/home/home_tab_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/fake_session.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/connection_db_data.h"
#include "varnel/model/local_cmd.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ini.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_strip.h"
#include "varnel/widget/cv/find_box.h"
#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/tooltip_window.h"

namespace {

// The question without its title. The answer helper gives back title and question joined, so the
// closing test puts "Confirmation: " in front before it compares.
const char* const kCloseQuestion = "Are you sure you want to disconnect the current connection?";

class HomeTabViewTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The closing test writes and queries saved outputs, so the store is initialised before
        // anything uses it.
        awaitTask(sessions.localCmdDb->init());
        showMainWindow();
        view = main->findChild<HomeTabView*>();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a null
        // view.
        ASSERT_NE(view, nullptr);
    }

    HomeTabStrip* strip() const { return view->strip(); }
    ConnectionMgr& mgr() const { return *sessions.mgr; }
    // The manager's selection, which can be ahead of the strip's; a test that needs both compares
    // them inside one wait.
    int selected() const { return mgr().selector().index(); }
    // Names in the manager's order, so a move shows as a changed order and a close as a missing
    // name.
    QStringList tabs() const
    {
        QStringList names;
        for (int index = 0; index < mgr().count(); ++index)
            names.append(mgr().at(index).data().name);
        return names;
    }
    // Opens the sessions, each selected in turn as a new tab is, and waits for the strip to show them.
    QList<FakeSession*> openTabs(const QStringList& names)
    {
        QList<FakeSession*> opened;
        for (const QString& name : names) {
            opened.append(&sessions.open(OpenSessions::local(name)));
            // Read after the open, so it is the index of the tab just added: the third name gives
            // 2.
            const int last = mgr().count() - 1;
            // The function returns a value, where ASSERT_TRUE does not compile; a timeout is
            // therefore recorded and the loop goes on.
            EXPECT_TRUE(waitUntil([&] { return selected() == last && strip()->selected() == last; }, 5000));
        }
        return opened;
    }
    // Looked up by object name at each call rather than kept, because tabs move and close during a
    // test. It is null when there is no such tab.
    QWidget* tab(int index) const { return strip()->findChild<QWidget*>("homeTab" + QString::number(index)); }
    // In the strip's coordinates; a caller that sends events to a tab subtracts that tab's
    // position first.
    QPoint centre(int index) const { return strip()->tabRect(index).center(); }
    // The primary button pressed on one tab, moved over another in steps and released there.
    void drag(int from, int to)
    {
        // Every event goes to the pressed tab, as with a held mouse button, so the end point is
        // put in that tab's coordinates too and lies outside it when another tab is the target.
        QWidget* grabbed = tab(from);
        const QPoint start = centre(from) - grabbed->pos();
        const QPoint end = centre(to) - grabbed->pos();
        QTest::mousePress(grabbed, Qt::LeftButton, {}, start);
        // Quarter steps of the way: over 80 pixels the pointer stands at 20, 40, 60 and 80, so the
        // last move already lies on the release point.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(grabbed, start + (end - start) * step / 4);
        QTest::mouseRelease(grabbed, Qt::LeftButton, {}, end);
        // Runs what the release left in the event queue, since the callers compare the tab order
        // straight afterwards without waiting.
        QCoreApplication::processEvents();
    }
    // Takes 1 to ask and 0 to close without asking. The value goes into the settings file, so the
    // configuration has to be reloaded before the next close can see it.
    void setCloseQuestion(int on)
    {
        Ini(sessions.dir.file("varnel.ini")).setValue("confirm", "tab.close", QString::number(on));
        sessions.config.reload();
    }
    bool hasTable(const QString& id)
    {
        // Counts outputs, not tables: a connection whose outputs were deleted and one that never
        // had any both give false.
        return awaitTask(sessions.localCmdDb->getCommandList(id)).size() > 0;
    }

    // Belongs to the main window; the fixture only points at it.
    HomeTabView* view = nullptr;
};

} // namespace

TEST_F(HomeTabViewTest, TabWidthIsTheNameWithinItsShareButNeverUnderTheBaseAndTen)
{
    struct Row {
        bool selected;
        // The measured width of the name in pixels.
        qreal text;
        // The width all tabs have together; divided by count it gives one tab's share.
        qreal strip;
        int count;
        int width;
    };
    // The numbers fix a base of 59 for the selected tab and 42 for the others: 59 + 30 = 89, 42 +
    // 30 = 72, 42 + 4 = 46. A name of 800 is held to its share, 1000 / 4 = 250. A share of 100 /
    // 10 = 10 is too small for either base, so 59 + 10 = 69 and 42 + 10 = 52 are used.
    const QList<Row> rows{
        {true, 30, 1000, 2, 89},   // short name: base and name
        {false, 30, 1000, 2, 72},  // the other base
        {false, 4, 1000, 1, 46},   // a name under ten stays its own width
        {false, 800, 1000, 4, 250}, // a long name gets its share
        {true, 800, 100, 10, 69},  // a share under the minimum gives base and ten
        {false, 800, 100, 10, 52},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HomeTabStrip::tabWidth(row.selected, row.text, row.strip, row.count), row.width)
            << row.selected << " " << row.text << " " << row.strip << " " << row.count;

    // The strip lays its tabs out by that rule over the width it has.
    openTabs({"A", "Core switch", QString(200, 'x'), "B"});
    // The viewport's width is the room on screen; the strip inside it can be wider once it
    // scrolls.
    const qreal stripWidth = view->stripArea()->viewport()->width();
    for (int index = 0; index < 4; ++index) {
        const qreal text = HomeTabView::measureTextSize(mgr().at(index).data().name);
        // Opening leaves the last tab selected, so index 3 is measured with the selected tab's
        // wider base.
        EXPECT_EQ(strip()->tabRect(index).width(), HomeTabStrip::tabWidth(index == 3, text, stripWidth, 4)) << index;
    }
    // A quarter of the width can be fractional, so one pixel of rounding is allowed.
    EXPECT_LE(strip()->tabRect(2).width(), stripWidth / 4 + 1);
    // QRect::right() is the last pixel inside the rectangle, so the added one means the tabs touch
    // without gap or overlap.
    EXPECT_EQ(strip()->tabRect(1).left(), strip()->tabRect(0).right() + 1);
}

TEST_F(HomeTabViewTest, ManyTabsKeepTheirMinimumAndTheStripScrollsToTheSelectedOne)
{
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names.append(QString("access-switch-floor-%1-closet-east").arg(i));
    openTabs(names);
    QScrollArea* area = view->stripArea();
    const int room = area->viewport()->width();
    // The last opened tab, 29, is the selected one and so has 59 + 10 pixels; the other 29 tabs
    // have 42 + 10.
    for (int index = 0; index < 30; ++index)
        EXPECT_EQ(strip()->tabRect(index).width(), index == 29 ? 69 : 52) << index;
    // The tabs take 29 * 52 + 69 = 1577 pixels. If they fitted the viewport, nothing would need to
    // scroll and the checks below would pass without proving anything.
    ASSERT_GT(strip()->tabRect(29).right(), room);
    // The selected last tab is in view; so is the first once it is selected.
    const auto shown = [&](int index) {
        // The scroll value is the strip coordinate at the viewport's left edge, so a tab is in
        // view when it lies between that value and the value plus the room.
        const int offset = area->horizontalScrollBar()->value();
        const QRect tab = strip()->tabRect(index);
        return tab.left() >= offset && tab.right() <= offset + room;
    };
    EXPECT_TRUE(waitUntil([&] { return shown(29); }, 5000));
    mgr().selector().select(0);
    EXPECT_TRUE(waitUntil([&] { return shown(0); }, 5000));
}

TEST_F(HomeTabViewTest, SeparatorsAndTheSelectedTabAreDrawnAsTheSelectionStands)
{
    openTabs({"A", "B", "C"});
    mgr().selector().select(1);
    ASSERT_TRUE(waitUntil([&] { return strip()->selected() == 1; }, 5000));
    QScrollArea* area = view->stripArea();
    // Reads one pixel, 20 rows down, at a distance from a tab's left edge: 0 hits the separator
    // column and 4 the background before the icon. Strip and area coordinates agree here because
    // three short tabs do not scroll.
    const auto at = [&](int index, int dx) {
        return UiProbe::pixel(area, QPoint(strip()->tabRect(index).left() + dx, 20)).rgb();
    };
    EXPECT_EQ(at(0, 0), QColor(0x1E1E1E).rgb());
    // The tab right of the selected one has no line.
    EXPECT_EQ(at(2, 0), QColor(0x404040).rgb());
    // The selected tab's dark background, beside its icon.
    EXPECT_EQ(at(1, 4), QColor(0x1E1E1E).rgb());
    // The same spot on an unselected tab is lighter, so the dark pixel above comes from the
    // selection and not from a ground common to all tabs.
    EXPECT_EQ(at(0, 4), QColor(0x404040).rgb());
    EXPECT_EQ(view->stripArea()->height(), 35);
}

TEST_F(HomeTabViewTest, TooltipsNameALocalConnectionInTwoLinesAndAServerDeviceInFive)
{
    auto local = OpenSessions::local("Lab R1");
    local->stDeviceSetting.manageIp = "127.0.0.1";
    // The tags in the name would vanish into bold type if the tooltip were read as rich text; the
    // label's format is checked for this below.
    auto device = OpenSessions::serverDevice("<b>Core</b>", "D1", "dev-1");
    device->stDeviceSetting.hostname = "core-sw";
    device->stDeviceSetting.manageIp = "127.0.0.2";
    device->tenantName = "Tenant One";
    device->domainName = "Domain One";
    sessions.open(local);
    sessions.open(device);
    ASSERT_TRUE(waitUntil([&] { return strip()->count() == 2; }, 5000));

    EXPECT_EQ(view->getTabTooltip(0), "Connection Name: Lab R1\nIP: 127.0.0.1");
    EXPECT_EQ(view->getTabTooltip(1), "Connection Name: <b>Core</b>\nDevice Name: core-sw\nManagement IP: 127.0.0.2\n"
                                      "Tenant: Tenant One\nDomain: Domain One");
    // One past the two open tabs: the answer is an empty text, not a read beyond the list.
    EXPECT_EQ(view->getTabTooltip(2), "");
    // The kit's tooltip carries it, after a rest of a second; a name from a device is never markup.
    ASSERT_NE(NormalTooltip::of(tab(1)), nullptr);
    EXPECT_EQ(NormalTooltip::of(tab(1))->message(), view->getTabTooltip(1));
    EXPECT_EQ(NormalTooltip::of(tab(1))->wait(), std::chrono::milliseconds(1000));
    UiProbe::TimingScale fast(0.05);
    UiProbe::hover(tab(1), QPoint(20, 10));
    ASSERT_TRUE(waitUntil([] { return TooltipWindow::instance().isShowing(); }, 5000));
    EXPECT_EQ(TooltipWindow::instance().text(), view->getTabTooltip(1));
    const QLabel* shown = TooltipWindow::instance().findChild<QLabel*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    // The tooltip window is one shared instance, so the pointer is taken off the tab before the
    // test ends.
    UiProbe::leave(tab(1));
}

TEST_F(HomeTabViewTest, ClosingAsksOnlyForALiveSessionWithTheQuestionOnAndNoKeepsEverything)
{
    struct Row {
        int question;
        bool live;
        // Doubles as the expected outcome: "No" keeps the session, while "Yes" and the empty text
        // both end with it closed.
        const char* answer; // "" when no question is expected
    };
    const QList<Row> rows{
        {1, true, "No"}, {1, true, "Yes"}, {1, false, ""}, {0, true, ""}, {0, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString("tab.close=%1 live=%2").arg(row.question).arg(row.live).toStdString());
        setCloseQuestion(row.question);
        FakeSession& session = sessions.open(OpenSessions::local("R1"));
        session.live = row.live;
        // Copied before the close, because the connection is gone by the time its outputs are
        // looked up.
        const QString id = mgr().at(0).data().uniqueId();
        LocalCmd output;
        output.connId = id;
        output.command = "show clock";
        output.data = "12:00";
        awaitTask(sessions.localCmdDb->saveCommand(output));
        // Without a stored output at the start, the later check that outputs are gone would prove
        // nothing.
        ASSERT_TRUE(hasTable(id));
        // Drops what the opening logged, so the entries checked below come from the close.
        sessions.sessions.journal.clear();

        // Started without waiting for its end: with a question up, the task finishes only after
        // the test has answered it further down.
        spawnGuarded(view->onClosePressed(0));
        if (QString(row.answer).isEmpty()) {
            EXPECT_EQ(UiProbe::topDialog(main.get()), nullptr);
        } else {
            EXPECT_EQ(answer(main.get(), row.answer), QString("Confirmation: ") + kCloseQuestion);
        }
        const bool closes = QString(row.answer) != "No";
        if (!closes) {
            QCoreApplication::processEvents();
            EXPECT_EQ(mgr().count(), 1);
            EXPECT_TRUE(hasTable(id));
            EXPECT_TRUE(sessions.sessions.journal.isEmpty());
            // The next row expects its session at index 0, so the one that "No" kept is removed by
            // hand.
            mgr().remove(0);
            continue;
        }
        // The session goes at once, disconnected when live and released, and its outputs with it.
        ASSERT_TRUE(waitUntil([&] { return mgr().count() == 0; }, 5000));
        // Equality covers both cases: a live session has to log a disconnect, and one that is not
        // live must not.
        EXPECT_EQ(sessions.sessions.journal.contains("R1 disconnect"), row.live);
        EXPECT_TRUE(sessions.sessions.journal.contains("R1 release"));
        // The outputs may be deleted after the tab has gone, so this gets a wait of its own.
        EXPECT_TRUE(waitUntil([&] { return !hasTable(id); }, 10000));
    }
}

TEST_F(HomeTabViewTest, ClosingSelectsTheLeftNeighbourAndTheLastCloseLeavesTheBlackArea)
{
    openTabs({"A", "B", "C", "D"});
    // C, at index 2, is selected and closed; its left neighbour B at index 1 takes over, and D
    // moves down to 2.
    mgr().selector().select(2);
    spawnGuarded(view->onClosePressed(2));
    ASSERT_TRUE(waitUntil([&] { return mgr().count() == 3; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return selected() == 1 && strip()->selected() == 1; }, 5000));
    EXPECT_EQ(tabs(), QStringList({"A", "B", "D"}));

    mgr().selector().select(0);
    // The first tab has no left neighbour, so the selection stays at 0, which is now B.
    spawnGuarded(view->onClosePressed(0));
    ASSERT_TRUE(waitUntil([&] { return mgr().count() == 2; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return selected() == 0; }, 5000));
    EXPECT_EQ(view->page(mgr().at(0).data().uniqueId())->isVisible(), true);

    // The close cross of the selected tab, clicked.
    const QRect cross = strip()->closeRect(0);
    // An empty rectangle would put the click at a meaningless point. The rectangle is in strip
    // coordinates, hence the subtraction in the click.
    ASSERT_FALSE(cross.isEmpty());
    QTest::mouseClick(tab(0), Qt::LeftButton, {}, cross.center() - tab(0)->pos());
    ASSERT_TRUE(waitUntil([&] { return mgr().count() == 1; }, 5000));
    spawnGuarded(view->onClosePressed(0));
    ASSERT_TRUE(waitUntil([&] { return mgr().count() == 0; }, 5000));
    EXPECT_FALSE(view->stripArea()->isVisible());
    EXPECT_EQ(UiProbe::pixel(view, QPoint(view->width() / 2, view->height() / 2)).rgb(), QColor(Qt::black).rgb());
    // Even with the find box asked for, an empty area shows none.
    findMgr.showFindBox();
    // Something that must not happen cannot be waited for, so pending events run once and the box
    // is looked for afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->findBox(), nullptr);
}

TEST_F(HomeTabViewTest, DraggingATabOntoAnotherMovesItThereSelected)
{
    openTabs({"A", "B", "C", "D"});
    // Counts the manager's changed signal over all three drags; the last check requires that
    // moving tabs leaves it silent.
    QSignalSpy notified(&mgr(), &ConnectionMgr::changed);
    // A is taken out, leaving B, C, D, and goes back in at index 2: B, C, A, D.
    drag(0, 2);
    EXPECT_EQ(tabs(), QStringList({"B", "C", "A", "D"}));
    EXPECT_TRUE(waitUntil([&] { return selected() == 2 && strip()->selected() == 2; }, 5000));
    // -1 stands for no tab being dragged, which the release has to restore.
    EXPECT_EQ(strip()->dragged(), -1);

    // The other direction: D leaves B, C, A and goes in at index 1, giving B, D, C, A.
    drag(3, 1);
    EXPECT_EQ(tabs(), QStringList({"B", "D", "C", "A"}));
    EXPECT_TRUE(waitUntil([&] { return selected() == 1; }, 5000));
    // The page stays with its session.
    const QString moved = mgr().at(1).data().uniqueId();
    EXPECT_TRUE(waitUntil([&] { return view->page(moved)->isVisible(); }, 5000));

    // Start and end are the same point, so the tab is dropped on itself and the order stays.
    drag(2, 2);
    EXPECT_EQ(tabs(), QStringList({"B", "D", "C", "A"}));
    EXPECT_EQ(notified.count(), 0);
}

TEST_F(HomeTabViewTest, ALoneTabCannotBeDragged)
{
    openTabs({"A"});
    QWidget* grabbed = tab(0);
    QTest::mousePress(grabbed, Qt::LeftButton, {}, QPoint(10, 10));
    // Fifty pixels sideways with the button down, and still no drag begins.
    QTest::mouseMove(grabbed, QPoint(60, 12));
    EXPECT_EQ(strip()->dragged(), -1);
    // The image widget exists without a drag, so the check is that it stays hidden.
    EXPECT_FALSE(strip()->findChild<QWidget*>("homeTabDragImage")->isVisible());
    QTest::mouseRelease(grabbed, Qt::LeftButton, {}, QPoint(60, 12));
}

TEST_F(HomeTabViewTest, SelectionFollowsTheSelectorAndANewTabIsSelected)
{
    openTabs({"A", "B", "C"});
    mgr().selector().select(0);
    ASSERT_TRUE(waitUntil([&] { return strip()->selected() == 0; }, 5000));
    sessions.open(OpenSessions::local("D"));
    EXPECT_TRUE(waitUntil([&] { return selected() == 3 && strip()->selected() == 3; }, 5000));
    EXPECT_TRUE(view->page(mgr().at(3).data().uniqueId())->isVisible());
    EXPECT_FALSE(view->page(mgr().at(0).data().uniqueId())->isVisible());

    // A click on a tab selects it through the selector.
    QTest::mouseClick(tab(1), Qt::LeftButton, {}, QPoint(12, 12));
    // Read without a wait, so the click must have changed the selector already; the page may
    // follow later.
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(waitUntil([&] { return view->page(mgr().at(1).data().uniqueId())->isVisible(); }, 5000));

    // The find box lies over the page's top right corner while it is asked for.
    findMgr.showFindBox();
    ASSERT_TRUE(waitUntil([&] { return view->findBox() && view->findBox()->isVisible(); }, 5000));
    const QWidget* area = view->findBox()->parentWidget();
    EXPECT_EQ(view->findBox()->y(), 1);
    // The right edge is the last pixel inside, so width - 11 leaves ten pixels free beside the
    // box.
    EXPECT_EQ(view->findBox()->geometry().right(), area->width() - 11);
    findMgr.onFindClose();
    EXPECT_TRUE(waitUntil([&] { return view->findBox() == nullptr; }, 5000));
}

TEST_F(HomeTabViewTest, TheTabMenuActsOnTheClickedSession)
{
    QList<FakeSession*> opened = openTabs({"A", "B"});
    // Makes the second tab's fourth row read "Disconnect", while the first tab still offers
    // "Reconnect".
    opened[1]->live = true;
    const auto texts = [&](int index) {
        QStringList shown;
        for (const CVMenuItem& item : view->tabMenu(index)) {
            shown.append(item.text);
            EXPECT_TRUE(bool(item.onTap)) << item.text.toStdString();
        }
        return shown;
    };
    EXPECT_EQ(texts(0), QStringList({"Rename", "Edit Connection", "Duplicate Connection", "Reconnect",
                                     "Save as Favorite Connection", "Close"}));
    EXPECT_EQ(texts(1)[3], "Disconnect");
    EXPECT_TRUE(view->tabMenu(2).isEmpty());

    // A right click selects the tab and opens its menu there.
    mgr().selector().select(1);
    UiProbe::rightClick(tab(0), QPoint(12, 12));
    EXPECT_EQ(selected(), 0);
    QMenu* menu = nullptr;
    // A popup menu is a top-level window, so it is searched for among the application's windows
    // and not below the tab.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<QMenu*>(top); shown && shown->isVisible())
                    menu = shown;
            }
            return menu != nullptr;
        },
        5000));
    EXPECT_EQ(menu->actions().size(), 6);
    menu->close();

    // Rename changes the tab's name only; the saved connections stay as they were.
    QStringList asked;
    // Stands in for the name dialog: it notes title and old name and answers at once. Saving as a
    // favourite further down asks through the same screen with its own title.
    screens.rename = [&](QWidget*, QString name, QString title) -> QCoro::Task<std::optional<QString>> {
        asked.append(title + ": " + name);
        co_return QString("Edge B");
    };
    QSignalSpy notified(&mgr(), &ConnectionMgr::changed);
    // Rows are picked by their place in the list checked above: 0 rename, 2 duplicate, 3
    // disconnect, 4 save, 5 close.
    view->tabMenu(1)[0].onTap();
    ASSERT_TRUE(waitUntil([&] { return tabs() == QStringList({"A", "Edge B"}); }, 5000));
    EXPECT_EQ(asked, QStringList({"Rename: B"}));
    EXPECT_GE(notified.count(), 1);
    const auto stored = [&] {
        QStringList names;
        const QList<ConnectionDbData> rows = awaitTask(sessions.connectionDb->getAllConnections(sessions.data.userId, {}));
        for (const ConnectionDbData& row : rows)
            names.append(row.name);
        return names;
    };
    EXPECT_FALSE(stored().contains("Edge B"));

    // Disconnect and save act on the clicked tab, not the selected one (the session keeps its first name).
    sessions.sessions.journal.clear();
    view->tabMenu(1)[3].onTap();
    ASSERT_TRUE(waitUntil([&] { return sessions.sessions.journal.contains("B disconnect"); }, 5000));
    // Tab 0 is still selected from the right click, so an entry for A would mean the menu acted on
    // the selection.
    EXPECT_FALSE(sessions.sessions.journal.contains("A disconnect"));
    asked.clear();
    view->tabMenu(1)[4].onTap();
    ASSERT_TRUE(waitUntil([&] { return stored().contains("Edge B"); }, 30000));
    EXPECT_EQ(asked, QStringList({"Save as Favorite Connection: Edge B"}));

    // Duplicate opens the clicked session again as the new, selected last tab.
    view->tabMenu(0)[2].onTap();
    ASSERT_TRUE(waitUntil([&] { return mgr().count() == 3 && selected() == 2; }, 5000));
    EXPECT_EQ(tabs(), QStringList({"A", "Edge B", "A"}));
    // The copy has the same name but needs its own id, since pages and saved outputs are looked up
    // by it.
    EXPECT_NE(mgr().at(2).data().uniqueId(), mgr().at(0).data().uniqueId());

    view->tabMenu(1)[5].onTap();
    ASSERT_TRUE(waitUntil([&] { return tabs() == QStringList({"A", "A"}); }, 5000));
}
