/*
 * Tests ConnectionMgr through OpenSessions, which supplies recorded sessions, a local server, a
 * log and a connection store. A test opens tabs, acts on the manager, then checks the tab order,
 * the journal of disconnects and releases, the log and the signals counted by spies. Opening
 * leaves traces of its own, so spies are attached and journals cleared after it wherever only the
 * later action counts. Tabs are addressed by their index in the list, which shifts when an earlier
 * one is removed or moved.
 */
#include "varnel/mgr/connection_mgr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/support/await_task.h"
#include "tests/support/fake_session.h"
#include "tests/support/open_sessions.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/search_device_info.h"
#include "varnel/putty/cli_recorder.h"

namespace {

class ConnectionMgrTest : public ::testing::Test {
protected:
    // The names of the tabs in order.
    QStringList tabs() const
    {
        QStringList names;
        for (int index = 0; index < mgr().count(); ++index)
            names.append(mgr().at(index).data().name);
        return names;
    }
    ConnectionMgr& mgr() const { return *sessions->mgr; }
    // Takes the entries out of the log, so a bare call discards what came before and the next one
    // sees only new removals.
    QStringList removals() { return sessions->log.take().filter("remove connection "); }
    int requests(const QString& path) const { return static_cast<int>(sessions->server.requestsTo(path).size()); }

    // The values in this configuration text are what the first test expects to find in the
    // sessions. Each test gets its own instance and thus starts without tabs or requests.
    std::unique_ptr<OpenSessions> sessions =
        std::make_unique<OpenSessions>("[varnel]\r\nterminal.timeout=45\r\nprefer-known-hostkeys=1\r\n");
};

SearchDeviceInfo device(const QString& domainId, const QString& id)
{
    SearchDeviceInfo info;
    info.domainId = domainId;
    info.id = id;
    return info;
}

} // namespace

TEST_F(ConnectionMgrTest, OpeningAttachesTheAddOnsInOrderAndNotesTheRecentConnection)
{
    QSignalSpy added(&mgr().listNotifier(), &ConnectionListNotifier::changed);
    // Attached before the opening, so that its single list notification is counted.
    const FakeSession& session = sessions->open(OpenSessions::local("R1"));

    // The comparison is strict about order, so adding an add-on or attaching it elsewhere in the
    // sequence fails here.
    EXPECT_EQ(session.addons(), QStringList({"PuttyDebugAddon", "ReloginAddon", "AutoLoginAddon", "CliRecordAddon",
                                             "CrlfFixupAddon", "SessionLogAddon"}));
    EXPECT_EQ(sessions->sessions.secondsTimeout, 45);
    EXPECT_TRUE(sessions->sessions.preferKnownHostkeys);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(tabs(), QStringList{"R1"});
    // The recent entry is written in the background and may not be there when the opening returns,
    // hence the polling. A local connection has no owner, so it is found under the empty user id.
    ASSERT_TRUE(waitUntil([&] { return awaitTask(sessions->connectionDb->getRecentConnection("", {})).size() == 1; }));
    EXPECT_EQ(awaitTask(sessions->connectionDb->getRecentConnection("", {})).front()->name, "R1");
    // The tab's recorder notes under the session's own id.
    EXPECT_EQ(mgr().at(0).cliRecorder().connectionId(), mgr().at(0).data().uniqueId());
}

TEST_F(ConnectionMgrTest, CommandListsAreQueriedOnlyForASessionWithATenant)
{
    sessions->open(OpenSessions::local("R1"));
    auto device = OpenSessions::serverDevice("S1", "D1", "dev-1");
    device->tenantId = "T1";
    sessions->open(std::move(device));

    // These queries may go out after the opening has returned, so they are waited for. R1 has no
    // tenant and was opened first; the single request carries T1 and so belongs to S1.
    ASSERT_TRUE(waitUntil([&] { return requests("/Varnel/FullCmd/GetAll") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return requests("/systemSetting/getSystemSetting/CLICommandFilter") == 1; }));
    EXPECT_EQ(sessions->server.requestsTo("/Varnel/FullCmd/GetAll").front().header("TenantGuid"), "T1");
    // Every opening asks for this setting, tenant or not, and waits for the answer, so both
    // requests have already been made.
    EXPECT_EQ(requests("/systemSetting/getSystemSetting/LiveAuditLogSetting"), 2);
}

TEST_F(ConnectionMgrTest, LiveAuditSwitchFollowsEveryAnswerButAFailedOne)
{
    using Audit = OpenSessions::Audit;
    // A failed request must keep the former value. Both starting values are needed: a failure that
    // switched auditing off would still pass the last case.
    const struct {
        Audit audit;
        bool before;
        bool after;
    } cases[] = {
        {Audit::on, false, true},
        {Audit::off, true, false},
        {Audit::fails, true, true},
        {Audit::fails, false, false},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so no case depends on the outcome of the one before.
        sessions->config.setLiveAuditLogEnabled(c.before);
        sessions->setAudit(c.audit);
        sessions->open(OpenSessions::local("R1"));
        EXPECT_EQ(sessions->config.liveAuditLogEnabled(), c.after) << static_cast<int>(c.audit) << c.before;
    }
}

TEST_F(ConnectionMgrTest, AnOpeningWaitingForTheServerCountsAsWorkUntilItEnds)
{
    sessions->server.route("GET", "/systemSetting/getSystemSetting/LiveAuditLogSetting", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok("{\"enable\": true}");
        // The delay keeps the opening suspended long enough for the checks below to see it in
        // progress.
        reply.delayMs = 500;
        return reply;
    });
    // The task is kept without being awaited, so the test goes on while the opening waits for the
    // server.
    std::optional<QCoro::Task<Connection*>> opening(mgr().openConnection(OpenSessions::local("R1")));
    // Once the request has arrived, the opening is known to be waiting for its answer.
    ASSERT_TRUE(waitUntil([&] { return requests("/systemSetting/getSystemSetting/LiveAuditLogSetting") == 1; }));
    // The owner that winds down now waits for the answer instead of leaving the opening to a gone manager.
    EXPECT_GE(mgr().backgroundWork(), 1);
    ASSERT_TRUE(waitUntil([&] { return mgr().backgroundWork() == 0; }));
    EXPECT_EQ(awaitTask(std::move(*opening)), &mgr().at(0));
}

TEST_F(ConnectionMgrTest, RemoveAndMoveOutsideTheListDoNothing)
{
    for (const char* name : {"A", "B", "C"})
        sessions->open(OpenSessions::local(name));
    QSignalSpy listed(&mgr().listNotifier(), &ConnectionListNotifier::changed);
    QSignalSpy changed(&mgr(), &ConnectionMgr::changed);

    // With three tabs the valid indexes are 0 to 2, so 3 is the first one past the end.
    mgr().remove(3);
    mgr().remove(-1);
    mgr().move(0, 5);
    mgr().move(-1, 0);
    mgr().move(3, 0);
    EXPECT_EQ(tabs(), QStringList({"A", "B", "C"}));
    // The second index is the place the tab ends up at: moving 0 to 2 turns A, B, C into B, C, A,
    // and moving 2 to 0 restores it. Neither move emits a signal.
    mgr().move(0, 2);
    EXPECT_EQ(tabs(), QStringList({"B", "C", "A"}));
    mgr().move(2, 0);
    EXPECT_EQ(tabs(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(listed.size(), 0);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(removals().isEmpty());
}

TEST_F(ConnectionMgrTest, RemovingALiveSessionDisconnectsThenReleasesAndNotifiesOnce)
{
    sessions->open(OpenSessions::local("A"));
    sessions->open(OpenSessions::local("B")).live = true;
    sessions->open(OpenSessions::local("C"));
    // The id is taken beforehand, because after the removal index 1 stands for C.
    const QString removedId = mgr().at(1).data().uniqueId();
    sessions->sessions.journal.clear();
    removals();
    QSignalSpy listed(&mgr().listNotifier(), &ConnectionListNotifier::changed);

    mgr().remove(1);
    // The session must be disconnected while it still exists, so the release comes second.
    EXPECT_EQ(sessions->sessions.journal, QStringList({"B disconnect", "B release"}));
    EXPECT_EQ(listed.size(), 1);
    EXPECT_EQ(tabs(), QStringList({"A", "C"}));
    EXPECT_EQ(mgr().find(removedId), nullptr);
    EXPECT_EQ(removals().size(), 1);

    // A session that is not live is only released.
    mgr().remove(1);
    EXPECT_EQ(sessions->sessions.journal.last(), "C release");
    EXPECT_FALSE(sessions->sessions.journal.contains("C disconnect"));
}

TEST_F(ConnectionMgrTest, WhatTheDisconnectionOfARemovedSessionNotifiesSeesTheListWithoutIt)
{
    sessions->open(OpenSessions::local("A"));
    sessions->open(OpenSessions::local("B")).live = true;
    sessions->open(OpenSessions::local("C"));
    QList<QStringList> seen;
    // The slot reads the list while remove() is still running. The tab must therefore leave the
    // list before its session is disconnected, or a listener would still find B.
    QObject::connect(&mgr(), &ConnectionMgr::changed, [&] { seen.append(tabs()); });

    mgr().remove(1);
    // Without this check the loop below would pass even if nothing had been notified.
    ASSERT_FALSE(seen.isEmpty());
    for (const QStringList& names : seen)
        EXPECT_EQ(names, QStringList({"A", "C"}));
}

TEST_F(ConnectionMgrTest, FindingAndSelectingByDevice)
{
    sessions->open(OpenSessions::serverDevice("S1", "D1", "dev-1"));
    sessions->open(OpenSessions::local("dev-1"));
    sessions->open(OpenSessions::serverDevice("S1 again", "D1", "dev-1"));
    sessions->open(OpenSessions::serverDevice("S1 elsewhere", "D2", "dev-1"));
    QSignalSpy selected(&mgr().selector(), &ConnectionSelector::changed);

    // Finding returns the first match and selecting the last one, here 0 and 2. The local tab
    // merely named dev-1 does not match, nor does the same device id in domain D2.
    EXPECT_EQ(mgr().findByDevice("D1", "dev-1"), &mgr().at(0));
    EXPECT_EQ(mgr().trySelectByDevice(device("D1", "dev-1")), &mgr().at(2));
    EXPECT_EQ(mgr().selector().index(), 2);
    EXPECT_EQ(mgr().getSelectedConnection(), &mgr().at(2));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(mgr().trySelectByDevice(device("D3", "dev-1")), nullptr);
    EXPECT_EQ(mgr().findByDevice("D1", "dev-2"), nullptr);
    // A failed lookup leaves the selection alone and notifies nobody.
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(mgr().find(mgr().at(1).data().uniqueId()), &mgr().at(1));

    // Four tabs end at index 3. The selector accepts 4 all the same, and the manager then reports
    // no selected connection.
    mgr().selector().select(4);
    EXPECT_EQ(mgr().getSelectedConnection(), nullptr);
    // Every selection notifies, the same index too.
    mgr().selector().select(4);
    EXPECT_EQ(selected.size(), 3);
}

TEST_F(ConnectionMgrTest, AfterALoginOnlyThePreviousUsersServerTabsCloseFromTheLastBackwards)
{
    sessions->open(OpenSessions::serverDevice("S1", "D1", "dev-1", "user-1"));
    sessions->open(OpenSessions::local("L"));
    sessions->open(OpenSessions::serverDevice("S2", "D1", "dev-2", "user-1"));
    sessions->open(OpenSessions::serverDevice("S3", "D2", "dev-3", "user-1"));
    removals();

    mgr().checkConnectionUserAfterLogin("user-2");
    EXPECT_EQ(tabs(), QStringList{"L"});
    const QStringList removed = removals();
    ASSERT_EQ(removed.size(), 3);
    // Going backwards keeps the remaining indexes valid: after 3 and 2 are removed, S1 is still at
    // 0. Going forwards, removing 0 first would shift S2 from 2 to 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(removed[i].trimmed().endsWith("remove connection " + QString::number(QList<int>{3, 2, 0}[i])))
            << removed[i].toStdString();

    sessions->open(OpenSessions::serverDevice("S4", "D1", "dev-4", "user-2"));
    mgr().checkConnectionUserAfterLogin("user-2");
    // S4 belongs to the user who logged in, and L has no owner, so both stay.
    EXPECT_EQ(tabs(), QStringList({"L", "S4"}));
}

TEST_F(ConnectionMgrTest, ClosingAllEndsTheLiveSessionsAndReleasesEveryOneInPlace)
{
    sessions->open(OpenSessions::local("A")).live = true;
    sessions->open(OpenSessions::local("B"));
    sessions->sessions.journal.clear();
    QSignalSpy listed(&mgr().listNotifier(), &ConnectionListNotifier::changed);
    EXPECT_TRUE(mgr().anyLive());

    awaitTask(mgr().closeAllConnections());
    // Sessions are handled in list order, and B is released without a disconnect because it is not
    // live.
    EXPECT_EQ(sessions->sessions.journal, QStringList({"A disconnect", "A release", "B release"}));
    // Unlike remove(), closing all keeps the tabs in the list and sends no list notification, so
    // indexes stay valid.
    EXPECT_EQ(tabs(), QStringList({"A", "B"}));
    EXPECT_EQ(listed.size(), 0);
    EXPECT_FALSE(mgr().anyLive());
}
