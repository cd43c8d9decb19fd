/*
 * Builds the services behind the connection screens and fills the test server's data for them. The
 * login base is set up first, because the server, web client and domains used here come from it;
 * teardown runs the other way round. The dialogs get references to these objects, so the window
 * has to be gone before they are.
 */
#include "tests/varnel/view/connection/connection_screen_fixture.h"

#include "tests/support/hubdeck_data.h"
#include "varnel/model/connection_data.h"

using json = nlohmann::ordered_json;

void ConnectionScreenFixture::SetUp()
{
    LoginMaterialFixture::SetUp();
    loginStatus.setLogin(server->origin(), data.userId, QStringLiteral("alice"));
    ConnectionDb::Env env;
    // These functions capture the fixture and are called when a value is needed, so they see the
    // login as it is at that moment.
    env.dbFile = [this] { return dir.file("session.db"); };
    env.keySuffix = [] { return QStringLiteral("@^*)-qz"); };
    env.userId = [this] { return loginStatus.userId(); };
    env.serverUrl = [this] { return server->origin(); };
    // Answers yes at once, so a question from the database never holds up a test.
    env.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
    connectionDb = std::make_unique<ConnectionDb>(factory, Aes(core.log), env);
    // Awaited here so that the first query of a test finds the database ready.
    awaitTask(connectionDb->initSqlite());
    connectionDataMgr = std::make_unique<ConnectionDataMgr>(*web, *domains, core.log,
                                                            [this] { return loginStatus.userId(); });
    deviceIcons = std::make_unique<DeviceIconMgr>(*web, core.config, core.fileSys, [] { return std::nullopt; });
}

void ConnectionScreenFixture::TearDown()
{
    window.reset();
    // Deferred deletions normally wait for the event loop. They are flushed by hand so that no
    // widget outlives the managers released next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deviceIcons.reset();
    connectionDataMgr.reset();
    connectionDb.reset();
    LoginMaterialFixture::TearDown();
}

ConnectionDialog::Services ConnectionScreenFixture::dialogServices()
{
    return {{*connectionDb, *domains, *web, loginStatus, *deviceIcons}, *connectionDataMgr, core.log, files,
            [this] { return selected; }};
}

void ConnectionScreenFixture::addDevice(const QString& id, const QString& name, const QString& ip, const QString& user)
{
    HubdeckData::Domain& d1 = data.domain("D1");
    // The device is entered twice under one key: for the id "X" its own setting is "S-X" and the
    // shared one is "SH-X", both with the same login.
    json setting = HubdeckData::deviceSetting("S-" + id, id, user, "pw-" + id);
    setting["hostname"] = name.toStdString();
    setting["manageIp"] = ip.toStdString();
    setting["cliSetting"]["AccessMethod"] = 1;
    d1.deviceSettings.insert(id, setting);
    json shared = json::object();
    shared["ID"] = ("SH-" + id).toStdString();
    shared["HostName"] = name.toStdString();
    shared["ManageIp"] = ip.toStdString();
    shared["SubType"] = 12;
    shared["CliSetting"] = HubdeckData::cliSetting(user, "pw-" + id);
    d1.sharedSettings.insert(id, shared);
}

void ConnectionScreenFixture::setSearch(const QList<SearchDeviceInfo>& devices)
{
    data.setSearch(QStringLiteral("D1"), devices);
}

std::shared_ptr<ConnectionData> ConnectionScreenFixture::direct(const QString& host, int accessMethod)
{
    auto record = std::make_shared<ConnectionData>();
    record->isLocal = true;
    // The host doubles as name, host name and address, so tests can find the saved row by it.
    record->name = host;
    record->hostname(host);
    record->mgmtIp(host);
    record->stDeviceSetting.cliSetting.AccessMethod = accessMethod;
    return record;
}
