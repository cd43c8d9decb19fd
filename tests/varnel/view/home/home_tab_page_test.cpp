/*
 * Tests the page of a session tab inside the main window, first with fake sessions and then with
 * plink sessions to a loopback device. The fake tests write straight into the terminal model and
 * check the clipboard, the pasted text, the menu entries and the opened addresses. The live tests
 * type keys and wait for text on the screen before each next step, since the device answers in its
 * own time. Pages are found by the unique id of their connection record, while the helpers that
 * read or write the terminal act on the selected session, so the right tab must be selected first.
 */
#include "varnel/view/home/home_tab_page.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "pentrel/frontend/terminal_view.h"
#include "pentrel/terminal/terminal.h"
#include "tests/support/await_task.h"
#include "varnel/widget/cv/link.h"
#include "tests/support/device_rig.h"
#include "tests/support/fake_session.h"
#include "tests/support/plink_processes.h"
#include "tests/support/putty_home.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/mgr/session_factory.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/shared_device_setting.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/json_util.h"
#include "varnel/view/compare/baseline_menu.h"
#include "varnel/view/compare/compare_pane.h"
#include "varnel/view/compare/compare_views.h"
#include "varnel/view/home/batch_command_view.h"
#include "varnel/view/home/home_tab_view.h"
#include "varnel/view/putty_terminal_view.h"

namespace {

class HomeTabPageTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The main window has to be on screen, because openPage waits for the page to become
        // visible.
        showMainWindow();
        // The clipboard is shared by the whole process, so text from an earlier test would
        // otherwise enable Paste here.
        QGuiApplication::clipboard()->clear();
    }

    // Opens the session as the selected tab and gives its page once it is shown.
    HomeTabPage* openPage(std::shared_ptr<ConnectionData> data)
    {
        // The id is read before the record is moved away, since `data` is null afterwards.
        const QString id = data->uniqueId();
        sessions.open(std::move(data));
        HomeTabPage* page = main->findChild<HomeTabView*>()->page(id);
        // A fatal assertion cannot be used in a function that returns a value, so a missing page
        // is only reported here and the wait below guards against null.
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(waitUntil([&] { return page && page->isVisible(); }, 5000));
        return page;
    }
    static TerminalView& terminal(HomeTabPage* page) { return page->terminalView()->terminalView(); }
    // This follows the manager's selection and not a page, so after another tab is opened it gives
    // that tab's terminal.
    Terminal& model() const { return sessions.mgr->getSelectedConnection()->pentrelController().terminal(); }
    // Writes the text at the top of the selected session's screen and selects it up to the column.
    void select(const QString& text, int length)
    {
        // The text goes into the model as device output would, with no session involved.
        model().write(text);
        model().selection().init({0, 0});
        // The end column is included: with "hello world" and 4, columns 0 to 4 are selected, which
        // is "hello".
        model().selection().update({length, 0});
    }
    // The menu's entries, each with "(off)" when it has no action.
    QStringList menu(HomeTabPage* page)
    {
        QStringList texts;
        for (const CVMenuItem& item : page->terminalViewMenu())
            texts.append(item.text + (item.onTap ? "" : " (off)"));
        return texts;
    }
};

} // namespace

TEST_F(HomeTabPageTest, CopyPasteAndFindKeysActAndOtherKeysReachTheWindow)
{
    HomeTabPage* page = openPage(OpenSessions::local("R1"));
    // The fake opened last is the one behind the page just made.
    FakeSession& session = *sessions.sessions.sessions.back();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&terminal(page), key, Qt::ControlModifier | Qt::ShiftModifier);
    };

    // Without a selection the clipboard keeps what it had.
    QGuiApplication::clipboard()->setText("before");
    press(Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    select("hello world", 4);
    press(Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");

    // The clipboard trimmed, with a line feed when it holds one, and marked once the device asks.
    QGuiApplication::clipboard()->setText("  show ip\nshow clock  ");
    press(Qt::Key_V);
    ASSERT_TRUE(waitUntil([&] { return session.pasted.size() == 1; }, 5000));
    // Trimming leaves "show ip" and "show clock" on two lines; as a line feed remains between
    // them, one more is added so that the last command runs too.
    EXPECT_EQ(session.pasted.last(), "show ip\nshow clock\n");
    // This sequence is how a device turns on bracketed paste. The same clipboard text is then sent
    // between the start mark ESC[200~ and the end mark ESC[201~.
    model().write(QStringLiteral("\x1b[?2004h"));
    press(Qt::Key_V);
    ASSERT_TRUE(waitUntil([&] { return session.pasted.size() == 2; }, 5000));
    EXPECT_EQ(session.pasted.last(), "\x1b[200~show ip\nshow clock\n\x1b[201~");

    EXPECT_FALSE(findMgr.visible());
    press(Qt::Key_F);
    EXPECT_TRUE(findMgr.visible());

    // A window shortcut goes on past the page.
    press(Qt::Key_N);
    // Ctrl+Shift+N is the window's New Connection shortcut, so a dialog appears only if the
    // terminal lets the key pass.
    EXPECT_TRUE(waitUntil([&] { return dialogs.shownTypes.size() == 1; }, 5000));
}

TEST_F(HomeTabPageTest, TheTerminalMenuEnablesByDeviceSelectionAndClipboard)
{
    struct Row {
        bool server;
        bool selection;
        bool clipboard;
        QStringList texts;
    };
    const QString copy = "Copy\tCtrl+Shift+C";
    const QString paste = "Paste\tCtrl+Shift+V";
    // Copy needs a selection and Paste a filled clipboard. Share needs a server device, and the
    // search needs both a server device and a selection, so a local session never gets either of
    // the last two.
    const QList<Row> rows{
        {false, false, false, {copy + " (off)", paste + " (off)", "Search in Corvane (off)", "Share (off)"}},
        {false, true, true, {copy, paste, "Search in Corvane (off)", "Share (off)"}},
        {true, false, false, {copy + " (off)", paste + " (off)", "Search in Corvane (off)", "Share"}},
        {true, true, false, {copy, paste + " (off)", "Search in Corvane", "Share"}},
        {true, false, true, {copy + " (off)", paste, "Search in Corvane (off)", "Share"}},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.texts.join(", ").toStdString());
        // Each row opens a tab of its own, so a selection made for one row cannot carry over to
        // the next.
        const QString name = "R" + QString::number(++made);
        HomeTabPage* page = openPage(row.server ? OpenSessions::serverDevice(name, "D1", "dev-1")
                                                : OpenSessions::local(name));
        QGuiApplication::clipboard()->clear();
        if (row.clipboard)
            QGuiApplication::clipboard()->setText("x");
        if (row.selection)
            select("show version", 4);
        EXPECT_EQ(menu(page), row.texts);
    }
}

TEST_F(HomeTabPageTest, SearchAndShareWorkOnTheSelectedServerDevice)
{
    // The search trades the access token for a web ticket before it opens the page, so the server
    // has to answer this route.
    sessions.server.route("POST", "/auth/exchange/ticket/apply",
                          [](const HubdeckRequest&) { return HubdeckReply::ok("web-ticket-1"); });
    // The page's own server first: it drops the token that another server issued.
    sessions.web->setClientServerUrl(sessions.server.origin());
    sessions.web->setApiServerUrl(sessions.server.baseUrl());
    sessions.web->setAccessToken(OpenSessions::kToken);
    QList<QUrl> opened;
    // The opener collects the address instead of starting a browser, and returns true to report
    // success.
    sessions.web->setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    auto device = OpenSessions::serverDevice("Core", "D1", "dev-1");
    // The tenant id comes back in the opened address as t=T1.
    device->tenantId = "T1";
    HomeTabPage* page = openPage(device);
    // The name "GigabitEthernet0/1" has 18 characters, which are columns 0 to 17, so " up" stays
    // out of the search.
    select("GigabitEthernet0/1 up", 17);

    // Entry 2 is the search and entry 3 is Share, in the order that the menu test above lists
    // them.
    page->terminalViewMenu()[2].onTap();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }, 10000)) << sessions.log.take().join("\n").toStdString();
    // The redirect is itself an address packed into a query value. Decoding it once undoes the
    // outer layer only, so the slash of the interface name still reads %2F in the expected text.
    const QString redirect =
        QUrlQuery(opened.last().query(QUrl::FullyEncoded)).queryItemValue("redirect_url", QUrl::FullyDecoded);
    EXPECT_EQ(redirect, "desktop.html?t=T1&d=D1&ac=search&ap=GigabitEthernet0%2F1") << redirect.toStdString();

    // Without an incident there is nothing to share to, and a box says so.
    page->terminalViewMenu()[3].onTap();
    EXPECT_EQ(answer(main.get(), "OK"), "Warning: Please associate an incident before share.");
}

// A live session over plink and the loopback device rig, opened from its connection record.
class HomeTabPageLiveTest : public HomeTabPageTest {
protected:
    void SetUp() override
    {
        // The rig is checked before anything else is set up, because without it no live session
        // could reach a prompt.
        rig = DeviceRig::get();
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
        // From here on the sessions come from the plink factory and not from the fakes, so this
        // must be set before a tab is opened.
        sessions.sessions.real = &plinkSessions;
        HomeTabPageTest::SetUp();
    }
    void TearDown() override
    {
        // Removing the tab ends its session, and the wait then makes sure that its process has
        // gone before the fixture is taken down. Only the first tab is removed, so a test that
        // opens more has to remove the others itself.
        sessions.mgr->remove(0);
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 10000)) << "plink left running";
        HomeTabPageTest::TearDown();
    }

    std::shared_ptr<ConnectionData> device() const
    {
        auto data = std::make_shared<ConnectionData>();
        data->isLocal = true;
        data->name = "R1";
        data->stDeviceSetting.hostname = "R1";
        // The rig listens on this machine, so the session runs over the loopback address and the
        // port that the rig reports.
        data->stDeviceSetting.manageIp = "127.0.0.1";
        CliSetting& cli = data->stDeviceSetting.cliSetting;
        cli.AccessMethod = 1;
        cli.UserName = rig->user();
        cli.UserPassword = rig->password();
        cli.port(rig->sshPort());
        // The device's prompts, which the automatic login goes by.
        SharedDeviceSetting shared;
        shared.CliSetting.LoginPrompt = "Username:";
        shared.CliSetting.PasswordPrompt = "password:";
        shared.CliSetting.NonprivilegePrompt = ">";
        shared.CliSetting.PrivilegePrompt = "#";
        // The prompts travel inside the record as JSON text, so the settings are first written to
        // an object and then turned into a string.
        Json map = Json::object();
        shared.saveToJson(map);
        data->devSetting = JsonUtil::toText(map);
        return data;
    }
    QString screen() const
    {
        // The text spans all lines of the buffer, so it also holds output that came before the
        // current prompt.
        const PentrelHelper helper(model());
        return helper.getMultiLineText(0, helper.getLineCount());
    }

    // Opens the rig's device as a tab, accepting its host key, and gives the tab's page once the
    // device's prompt shows; null when it does not.
    HomeTabPage* openAtPrompt()
    {
        auto data = device();
        const QString id = data->uniqueId();
        awaitTask(sessions.mgr->openConnection(data));
        HomeTabPage* page = main->findChild<HomeTabView*>()->page(id);
        // Plink asks about the host key only when it does not know it yet, so either the question
        // or the prompt may come first.
        if (!page || !waitUntil([&] { return screen().contains("Store key in cache?") || screen().contains("R1>"); }, 30000))
            return nullptr;
        if (screen().contains("Store key in cache?")) {
            QTest::keyClicks(&terminal(page), "y");
            QTest::keyClick(&terminal(page), Qt::Key_Return);
        }
        // The buffer may hold older prompts, so the prompt must be the last thing on the screen;
        // trimming drops the blank rest below it.
        return waitUntil([&] { return screen().trimmed().endsWith("R1>"); }, 30000) ? page : nullptr;
    }

    const DeviceRig* rig = nullptr;
    PuttyHome home;
    // The base fixture keeps a plain pointer to this factory, and members of this class are
    // destroyed before those of the base. Sessions made by it must therefore be gone when TearDown
    // ends.
    PuttyTerminalFactory plinkSessions;
};

TEST_F(HomeTabPageLiveTest, ASessionReachesThePromptAndTypedKeysReachTheDeviceCtrlCIncluded)
{
    HomeTabPage* page = openAtPrompt();
    ASSERT_NE(page, nullptr) << screen().toStdString();

    QTest::keyClicks(&terminal(page), "show running-config");
    QTest::keyClick(&terminal(page), Qt::Key_Return);
    // The configuration is longer than one page, so the device stops at its pager and waits for a
    // key.
    ASSERT_TRUE(waitUntil([&] { return screen().contains("--More--"); }, 15000)) << screen().toStdString();
    // Ctrl+C is the device's: the pager stops at it and the prompt comes back.
    QTest::keyClick(&terminal(page), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen().trimmed().endsWith("R1>"); }, 15000)) << screen().toStdString();
    // The configuration would close with this line, so its absence shows that the pager was
    // stopped and not run through to the end.
    EXPECT_FALSE(screen().contains("\nend\n"));
}

TEST_F(HomeTabPageLiveTest, ATabClosedWhileItsSessionConnectsLeavesNoPlinkBehind)
{
    awaitTask(sessions.mgr->openConnection(device()));
    // The process must be seen running first, otherwise finding none at the end would prove
    // nothing.
    ASSERT_TRUE(waitUntil([] { return plinkLeft(); }, 15000));
    ASSERT_TRUE(sessions.mgr->at(0).session().isConnected());
    // The close waits for the answer to its box, so it is started without waiting; awaiting it
    // here would block before the box could be answered.
    spawnGuarded(main->findChild<HomeTabView*>()->onClosePressed(0));
    EXPECT_EQ(answer(main.get(), "Yes"), "Confirmation: Are you sure you want to disconnect the current connection?");
    EXPECT_EQ(sessions.mgr->count(), 0);
    EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 10000)) << "plink left running";
}

TEST_F(HomeTabPageLiveTest, ABatchCommandReachesTwoLiveDevices)
{
    // Both tabs connect to the same rig, each from a fresh record and so under an id of its own.
    awaitTask(sessions.mgr->openConnection(device()));
    awaitTask(sessions.mgr->openConnection(device()));
    ASSERT_EQ(sessions.mgr->count(), 2);
    // The helper `screen` reads the selected session only, so both devices are read by index
    // instead.
    const auto screenOf = [&](int index) {
        const PentrelHelper helper(sessions.mgr->at(index).pentrelController().terminal());
        return helper.getMultiLineText(0, helper.getLineCount());
    };
    for (int index : {0, 1}) {
        // Each tab is selected in turn so that its page is the one in front when keys are sent to
        // it.
        sessions.mgr->selector().select(index);
        HomeTabPage* page = main->findChild<HomeTabView*>()->page(sessions.mgr->at(index).data().uniqueId());
        ASSERT_TRUE(waitUntil([&] { return screenOf(index).contains("Store key in cache?") ||
                                           screenOf(index).contains("R1>"); }, 30000))
            << screenOf(index).toStdString();
        // The second session may find the key already stored by the first, in which case there is
        // no question to answer.
        if (screenOf(index).contains("Store key in cache?")) {
            QTest::keyClicks(&terminal(page), "y");
            QTest::keyClick(&terminal(page), Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return screenOf(index).trimmed().endsWith("R1>"); }, 30000))
            << screenOf(index).toStdString();
    }

    batch.setEnable(true);
    HomeTabPage* page = main->findChild<HomeTabView*>()->page(sessions.mgr->at(1).data().uniqueId());
    ASSERT_NE(page->batchView(), nullptr);
    // The semicolon separates two commands. The wait below looks for output of the first and for
    // "size" typed at the next prompt, so it proves that both were sent, one after the other.
    page->batchView()->field()->setText("show version;size");
    QTest::keyClick(page->batchView()->field(), Qt::Key_Return);
    // The command was entered on the page of tab 1 alone, yet it has to show up on both devices.
    for (int index : {0, 1}) {
        EXPECT_TRUE(waitUntil([&] { return screenOf(index).contains("Simulated Router Software") &&
                                           screenOf(index).contains("R1>size\n"); }, 15000))
            << screenOf(index).toStdString();
    }
    // TearDown removes only the tab at index 0, so the second one has to go here or its plink
    // would be left running.
    sessions.mgr->remove(1);
}

TEST_F(HomeTabPageLiveTest, ThePaneUnderTheTerminalComparesTwoRunsOfShowVersionWithTheChangedCharacters)
{
    // The store of recorded outputs has to be ready before the first command runs.
    awaitTask(sessions.localCmdDb->init());
    // The prompts by which the recorder knows an output has ended.
    CommandLineParser::loadParserRule(sessions.config, sessions.log.log());
    HomeTabPage* page = openAtPrompt();
    ASSERT_NE(page, nullptr) << screen().toStdString();
    const QString id = page->uniqueId();
    ComparePane* pane = page->comparePane();
    ASSERT_NE(pane, nullptr);
    // The pane starts collapsed, which lets the expanded height further down show that the compare
    // opened it.
    EXPECT_EQ(pane->currentHeight(), ComparePane::kCollapsedHeight);
    // A prompt on a line of its own, away from the login's password line.
    QTest::keyClick(&terminal(page), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen().trimmed().endsWith("\nR1>"); }, 15000)) << screen().toStdString();
    const ComparePaneController& selection = sessions.mgr->find(id)->cmparePaneController();
    // Types a command and waits until it is recorded. `records` is the total expected so far and
    // not an increase, hence 1, 2 and 3 below; false means that a wait ran out, which the caller
    // asserts on.
    const auto run = [&](const char* command, int records) {
        QTest::keyClicks(&terminal(page), command);
        // The recorder reads the command off the line the device echoed.
        if (!waitUntil([&] { return screen().trimmed().endsWith(QStringLiteral("R1>") + command); }, 10000))
            return false;
        QTest::keyClick(&terminal(page), Qt::Key_Return);
        // The list may grow while the pane is still loading, so both are waited for before the
        // next command is typed.
        return waitUntil([&] { return selection.cmdList().size() == records && !pane->refreshing(); }, 15000);
    };
    ASSERT_TRUE(run("show version", 1)) << screen().toStdString();
    // The device's uptime moves on between the two runs.
    ASSERT_TRUE(run("tick", 2)) << screen().toStdString();
    ASSERT_TRUE(run("show version", 3)) << screen().toStdString();
    // The newest of the three records is selected, and indexes start at 0.
    EXPECT_EQ(selection.selCmdIndex(), 2);
    // Three outputs are recorded but two baselines are offered, matching the two runs of "show
    // version" without "tick".
    ASSERT_TRUE(waitUntil([&] { return selection.localBaseineList().size() == 2; }, 5000));

    // Choosing the local baseline puts the earlier run, with 11 minutes, on the right, while the
    // selected later run, with 12 minutes, stands on the left.
    awaitTask(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase));
    CompareController& compare = pane->compareController();
    ASSERT_TRUE(waitUntil([&] { return compare.rightText().contains("11 minutes"); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return compare.leftText().contains("12 minutes"); }, 5000));
    pane->compareButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pane->resultShown(); }, 15000));
    EXPECT_EQ(pane->countButton()->text(), "1 changes");
    // The compare opened the pane; its animation may still be overshooting.
    EXPECT_TRUE(waitUntil([&] { return pane->currentHeight() == ComparePane::kExpandedHeight; }, 3000));
    EXPECT_TRUE(pane->views()->isVisible());

    // The one changed row shows both lines, with the differing digit highlighted on each side.
    int changed = 0;
    // The expected attribute comes from the same builder that the compare code offers, so a change
    // of colour does not break the test.
    const CellAttr highlight = CompareTargetString::buildCellAttr(DiffType::changed);
    // Collects the characters whose cells carry the highlight, so the result is the exact text
    // marked in that row.
    const auto marked = [&](const Terminal& side, int row) {
        const BufferLine& line = side.buffer().lines()[row];
        QString cells;
        for (int column = 0; column < line.length(); ++column)
            if (line.cellAt(column)->attr() == highlight)
                cells += line.text().at(column);
        return cells;
    };
    for (int row = 0; row < compare.rows().size(); ++row) {
        // Both terminals are read at the same row index, because the two sides are laid out line
        // against line.
        if (compare.rows().at(row).type != DiffType::changed)
            continue;
        ++changed;
        EXPECT_TRUE(compare.terminalLeft().buffer().lines()[row].text().contains("12 minutes"));
        EXPECT_TRUE(compare.terminalRight().buffer().lines()[row].text().contains("11 minutes"));
        // Between "12 minutes" and "11 minutes" only the second digit differs, so the left side
        // marks "2" and the right side "1".
        EXPECT_EQ(marked(compare.terminalLeft(), row), "2");
        EXPECT_EQ(marked(compare.terminalRight(), row), "1");
    }
    // Without this count the loop would also pass when no row was marked as changed.
    EXPECT_EQ(changed, 1);
}
