/*
 * Exercises the window-level actions (paste, copy, save check, exit, publish check, login, logout
 * and the connection screens) against fake sessions, fake dialogs and a local test server. A test
 * that expects a question starts the task, answers the box through the fixture, and then awaits
 * the task, because awaiting first would wait for a click that nobody makes. Outcomes are read
 * from what the fakes recorded, from the server's request list, from the clipboard and from
 * whether a box is still open.
 */
#include "varnel/widget/util_functions.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include "pentrel/terminal/terminal.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_session.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "tests/support/fake_connection_dialogs.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/connection_db_data.h"
#include "varnel/model/login_status.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/loger.h"
#include "varnel/widget/platform/process_exit.h"

namespace {

const char* const kExitQuestion = "Are you sure you want to disconnect all connections and exit the Varnel?";

// Notes the exit code and what the log file held when the exit came.
class NotedExit final : public ProcessExit {
public:
    explicit NotedExit(CapturedLog& log) : m_log(log) {}
    void exit(int code) override
    {
        codes.append(code);
        logAtExit = m_log.text();
    }

    QList<int> codes;
    QString logAtExit;

private:
    CapturedLog& m_log;
};

class UtilFunctionsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Open: a logout ends the client's token, and the next logout must still reach the route.
        sessions.server.route("POST", "/Session/Logout", [this](const HubdeckRequest&) { return logoutReply; },
                              HubdeckServer::Access::open);
    }

    DialogEntry* box() const { return UiProbe::topDialog(window.get()); }
    // Waits for a box, gives its title and text and closes it with the button.
    QString answer(const QString& button)
    {
        // The "no box" text makes the caller's comparison fail with a readable message instead of
        // going on with a null dialog.
        if (!waitUntil([&] { return box() != nullptr; }, 5000))
            return "no box";
        // Read before the click, while the box still exists.
        const QString shown = UiProbe::dialogTitle(box()) + ": " + UiProbe::dialogText(box());
        EXPECT_TRUE(UiProbe::clickButton(window.get(), button)) << button.toStdString();
        EXPECT_TRUE(waitUntil([&] { return box() == nullptr; }, 5000));
        // The box's owner learns its answer when the box is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return shown;
    }
    int logouts() const { return static_cast<int>(sessions.server.requestsTo("/Session/Logout").size()); }

    // The order of these members matters: utils is built from the ones above it, so it comes last
    // and is destroyed first.
    OpenSessions sessions;
    LoginStatus loginStatus{sessions.log.log()};
    NotedExit processExit{sessions.log};
    FakeConnectionDialogs dialogs;
    // The route reads this field at request time, so a test can change the answer between two
    // logouts.
    HubdeckReply logoutReply = HubdeckReply::ok(nullptr);
    UtilFunctions utils{{*sessions.mgr, *sessions.connectionDataMgr, dialogs, *sessions.web, loginStatus,
                         *sessions.incidentMgr, sessions.config, sessions.log.log(), processExit}};
};

} // namespace

TEST_F(UtilFunctionsTest, PasteTrimsTheClipboardAndEndsAMultiLineTextWithOneLineFeed)
{
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    // The text is trimmed at both ends first, and one line feed is added only if a line break
    // remains inside. "show run\n" becomes "show run" and waits for the user's Enter, while
    // "\n\nint g0/1\n shut\n\n" becomes "int g0/1\n shut" plus "\n". The indent before "shut" is
    // inside the text and stays.
    const struct {
        const char* clipboard;
        const char* pasted;
    } cases[] = {
        {"show run\n", "show run"},
        {"a\nb\n", "a\nb\n"},
        {"  \tshow ver  ", "show ver"},
        {"\n\nint g0/1\n shut\n\n", "int g0/1\n shut\n"},
    };
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText(c.clipboard);
        awaitTask(utils.pasteToTerminal());
        // takeLast() needs a non-empty list. It also removes the entry, so the list is empty again
        // for the check at the end.
        ASSERT_FALSE(session.pasted.isEmpty());
        EXPECT_EQ(session.pasted.takeLast(), c.pasted) << c.clipboard;
    }
    // Nothing is pasted without a selected tab or without text.
    sessions.mgr->selector().select(1);
    awaitTask(utils.pasteToTerminal());
    // The tab is selected again so that the empty clipboard is the only reason left for pasting
    // nothing.
    sessions.mgr->selector().select(0);
    QGuiApplication::clipboard()->clear();
    awaitTask(utils.pasteToTerminal());
    EXPECT_TRUE(session.pasted.isEmpty());
}

TEST_F(UtilFunctionsTest, SavedOutputMayHaveSixteenMegaCharactersAndNotOneMore)
{
    // 16 * 1048576 is 16777216 characters; this length still passes, and 16777217 is refused.
    const QString atLimit(16 * 1048576, 'x');
    EXPECT_TRUE(utils.checkSaveCmdAvailable(atLimit, window.get()));
    EXPECT_EQ(box(), nullptr);
    // The result comes back at once, with the warning still open; answer() closes it afterwards.
    EXPECT_FALSE(utils.checkSaveCmdAvailable(atLimit + 'x', window.get()));
    EXPECT_EQ(answer("OK"), "Warning: The CLI Command Result text has exceeded the limit size (16M)");
}

TEST_F(UtilFunctionsTest, ExitWithALiveSessionAsksAndOnYesEndsTheProcessWithoutLogoutOrDisconnect)
{
    loginStatus.setLogin(sessions.server.origin(), "user-1", "alice");
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.live = true;

    // The task runs up to its question as soon as it is called, and it is awaited only after the
    // answer.
    auto declined = utils.exitApp(window.get());
    EXPECT_EQ(answer("No"), QString("Warning: ") + kExitQuestion);
    awaitTask(std::move(declined));
    // Declining must leave the process running, so no exit code is noted.
    EXPECT_TRUE(processExit.codes.isEmpty());

    sessions.log.log().info(Logs::main, "last record before the exit");
    auto agreed = utils.exitApp(window.get());
    EXPECT_EQ(answer("Yes"), QString("Warning: ") + kExitQuestion);
    awaitTask(std::move(agreed));
    EXPECT_EQ(processExit.codes, QList<int>{0});
    // A record written just before the exit must already be in the log when exit() is called,
    // since nothing could write it later.
    EXPECT_TRUE(processExit.logAtExit.contains("last record before the exit"));
    // Exiting leaves the login and the connections as they are: no logout request, still logged
    // in, no disconnect in the journal.
    EXPECT_EQ(logouts(), 0);
    EXPECT_TRUE(loginStatus.isLogin());
    EXPECT_TRUE(sessions.sessions.journal.filter("disconnect").isEmpty());

    // With no live session there is nothing to ask.
    session.live = false;
    awaitTask(utils.exitApp(window.get()));
    // The list still holds the code from the agreed exit, so a second 0 shows that this call
    // exited too.
    EXPECT_EQ(processExit.codes, QList<int>({0, 0}));
    EXPECT_EQ(box(), nullptr);
}

TEST_F(UtilFunctionsTest, PublishingNeedsAnIncidentWithAMapAndARunbook)
{
    // With no session open the answer is no, and no box explains it.
    EXPECT_FALSE(awaitTask(utils.isPublishable(window.get())));
    EXPECT_EQ(box(), nullptr);

    // From here the state builds up: session, then incident, then map, then runbook. Each check
    // therefore fails on the first condition not yet met.
    sessions.open(OpenSessions::serverDevice("S1", "D1", "dev-1"));
    auto noIncident = utils.isPublishable(window.get());
    EXPECT_EQ(answer("OK"), "Warning: Please associate an incident before share.");
    EXPECT_FALSE(awaitTask(std::move(noIncident)));

    IncidentInfo incident;
    incident.incidentId = "I-1";
    sessions.mgr->at(0).setIncident(incident);
    // The selection is stored under the incident's id, so "I-1" must match the incident given to
    // the session. A map alone is not enough, and the warning names both map and runbook.
    sessions.incidentMgr->setCurSelMap("I-1", "M-1", "Map");
    auto noRunbook = utils.isPublishable(window.get());
    EXPECT_EQ(answer("OK"), "Warning: Please associate a Map and Runbook before share.");
    EXPECT_FALSE(awaitTask(std::move(noRunbook)));

    sessions.incidentMgr->setCurSelRunbook("I-1", "RB-1", "Runbook");
    EXPECT_TRUE(awaitTask(utils.isPublishable(window.get())));
    EXPECT_EQ(box(), nullptr);
}

TEST_F(UtilFunctionsTest, LogoutRefusedWithUnauthorizedShowsTheServersTextAloneAndLogsOutOnce)
{
    const struct {
        int status;
        bool described;
    } cases[] = {{401, false}, {500, true}};
    for (const auto& c : cases) {
        loginStatus.setLogin(sessions.server.origin(), "user-1", "alice");
        // Clears the earlier pass's requests, so that logouts() counts this pass only.
        sessions.server.clearRequests();
        logoutReply = HubdeckReply::fail(100000110100009, "Session ended", c.status);
        awaitTask(utils.logout(window.get()));
        // The local login ends even when the server refuses the logout.
        EXPECT_FALSE(loginStatus.isLogin()) << c.status;
        EXPECT_EQ(logouts(), 1) << c.status;
        const QString shown = answer("OK");
        EXPECT_TRUE(shown.startsWith("Error: ")) << shown.toStdString();
        EXPECT_EQ(shown.startsWith("Error: Failed to log out.\n"), c.described) << shown.toStdString();
        // Counted again after the box is closed: showing an unauthorized error can itself cause a
        // logout, which must not send a second request here.
        EXPECT_EQ(logouts(), 1) << c.status;
    }

    loginStatus.setLogin(sessions.server.origin(), "user-1", "alice");
    logoutReply = HubdeckReply::ok(nullptr);
    awaitTask(utils.logout(window.get()));
    EXPECT_FALSE(loginStatus.isLogin());
    EXPECT_EQ(box(), nullptr);
}

TEST_F(UtilFunctionsTest, LoginGuardShowsItsBoxOnlyWhenLoggedOut)
{
    // True means that the box was shown and the caller should stop; false means that it may go on.
    EXPECT_TRUE(utils.showLoginMsgboxIfNeed(window.get()));
    EXPECT_EQ(answer("OK"), "Warning: Please log in to Corvane Hubdeck first.");
    loginStatus.setLogin(sessions.server.origin(), "user-1", "alice");
    EXPECT_FALSE(utils.showLoginMsgboxIfNeed(window.get()));
    EXPECT_EQ(box(), nullptr);
}

TEST_F(UtilFunctionsTest, ConnectionScreensOpenWhatTheyReturnAndNothingWhenCancelled)
{
    // The fake dialogs start without an answer, which counts as cancelled, so both screens are
    // shown but no session opens.
    awaitTask(utils.openConnectionPage(window.get()));
    awaitTask(utils.openConnectionManagerPage(window.get()));
    EXPECT_EQ(sessions.mgr->count(), 0);
    EXPECT_EQ(dialogs.shownTypes, QList<ConnectionDlgType>{ConnectionDlgType::NEW_CONNECT_TYPE});
    EXPECT_EQ(dialogs.managerShown, 1);

    dialogs.answer = [](const std::shared_ptr<ConnectionData>&) { return OpenSessions::local("typed"); };
    awaitTask(utils.openConnectionPage(window.get()));
    ConnectionDbData row;
    row.loadFromConnection(*OpenSessions::local("saved"));
    // Renamed after loading, so the name checked below can only come from the chosen row and not
    // from the connection it was loaded from.
    row.name = "saved as";
    dialogs.chosenRow = row;
    awaitTask(utils.openConnectionManagerPage(window.get()));
    ASSERT_EQ(sessions.mgr->count(), 2);
    EXPECT_EQ(sessions.mgr->at(0).data().name, "typed");
    EXPECT_EQ(sessions.mgr->at(1).data().name, "saved as");
    // The local flag must survive the way from connection to row and back.
    EXPECT_TRUE(sessions.mgr->at(1).data().isLocal);
}

TEST_F(UtilFunctionsTest, CopyPutsTheSelectedTabsSelectionOnTheClipboardAndNothingElse)
{
    sessions.open(OpenSessions::local("R1"));
    Terminal& terminal = sessions.mgr->at(0).pentrelController().terminal();
    terminal.write(QStringLiteral("show version\r\nR1#"));
    QGuiApplication::clipboard()->setText("before");

    // Nothing is selected yet, so the clipboard must keep its old text rather than be emptied.
    utils.copyTerminalSelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // Positions are column, then row, and the end cell is included. Column 5 of row 0 is the "v"
    // of "version"; column 1 of row 1 is the "1" of "R1", so "#" is left out. The copied text ends
    // with a line feed.
    PentrelHelper(terminal).selectText(Position{5, 0}, Position{1, 1});
    utils.copyTerminalSelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "version\nR1\n");
}
