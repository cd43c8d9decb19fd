/*
 * Sets up the surroundings the compare tests share and makes their test data. Local records go
 * into the real store through an opened session, while server baselines are only built in memory,
 * with times that lie before those of the records.
 */
#include "tests/varnel/view/compare/compare_fixture.h"

#include "tests/support/await_task.h"
#include "tests/support/test_compare_services.h"
#include "varnel/compare/diff_error.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"

// The services come last because they are built from the members prepared above.
void CompareFixture::SetUp()
{
    UiTest::SetUp();
    awaitTask(sessions.localCmdDb->init());
    deviceData.install(sessions.server);
    loginStatus.setLogin(sessions.server.origin(), QStringLiteral("user-1"), QStringLiteral("alice"));
    services = testCompareServices(sessions, utils, toast, deviceIcons, sessions.dir.path());
}

Connection& CompareFixture::open(std::shared_ptr<ConnectionData> data)
{
    // The id is read before the move, which leaves `data` empty.
    const QString id = data->uniqueId();
    sessions.open(std::move(data));
    return *sessions.mgr->find(id);
}

LocalCmd CompareFixture::record(const Connection& connection, const QString& command, const QString& output, int second)
{
    LocalCmd cmd;
    cmd.connId = connection.data().uniqueId();
    cmd.time = LocalCmd::Time(std::chrono::seconds(1'780'000'000 + second));
    cmd.command = command;
    cmd.deviceName = QStringLiteral("R1");
    cmd.promptCmd = QStringLiteral("R1>") + command;
    cmd.data = output;
    cmd.dataSize = static_cast<int>(output.size());
    awaitTask(sessions.localCmdDb->saveCommand(cmd));
    // The output is now in the store. The returned record has none, so a test that sees the text
    // knows it was loaded.
    cmd.data.clear();
    return cmd;
}

BaselineCmd CompareFixture::serverEntry(int i)
{
    BaselineCmd baseline;
    baseline.command = "show version";
    baseline.executeTime = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(60 * i);
    baseline.location = QStringLiteral("{\"devId\":\"dev-1\",\"entry\":%1}").arg(i);
    TagInfo manual;
    manual.id = "tag-" + QString::number(i);
    manual.tagName = "weekly";
    baseline.tags = {manual};
    return baseline;
}

QList<BaselineCmd> CompareFixture::serverEntries(int n)
{
    QList<BaselineCmd> list;
    for (int i = 0; i < n; ++i)
        list.append(serverEntry(i));
    return list;
}

void CompareFixture::failCompares()
{
    services->compareEnv = [this] {
        CompareController::Env env = CompareController::productEnv(sessions.config, sessions.dir.path(), sessions.log.log());
        env.compare = [](QString, QString) -> QCoro::Task<DiffResult> {
            throw DiffError("the back end is gone");
            // Never reached, but it makes the lambda a coroutine, so the error is thrown when the
            // task is awaited and not at the call.
            co_return DiffResult{};
        };
        return env;
    };
}
