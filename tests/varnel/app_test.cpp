/*
 * Runs the application's shared services against local Hubdeck test servers. One fixture points
 * the shared web client at a server by hand and gives it a token; the other drives a LoginModel
 * through a login and then checks the login status, the IPC file and the tenant list. The tests
 * work on the object that app() returns, so tenants and login state carry over from one test to
 * the next and their order matters.
 */
#include "varnel/app.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/hubdeck_login.h"
#include "tests/support/server_data_fixture.h"
#include "tests/support/test_app.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/login_model.h"
#include "varnel/model/login_status.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/ini.h"
#include "varnel/util/ipc.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"

namespace {

// The application's own services, their client pointed at a Hubdeck test server that serves its data.
class AppTest : public ServerDataFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because server->baseUrl() is read below. The client is held
        // by reference, so the URL and the token stay on the shared application after the test
        // ends.
        ServerDataFixture::SetUp();
        ensureTestApp();
        WebClient& shared = app().web();
        shared.setApiServerUrl(server->baseUrl());
        shared.setAccessToken(kToken);
    }

    static SearchDeviceInfo device(const QString& id)
    {
        SearchDeviceInfo info;
        info.id = id;
        info.name = "searched-" + id;
        info.ip = "10.0.0.1";
        info.mainType = 2;
        info.subType = -1;
        info.domainId = "D2";
        return info;
    }
};

// Runs first: the App keeps the tenants a later test loads.
TEST_F(AppTest, WithoutADefaultDomainTheIconManagerSendsNothing)
{
    EXPECT_FALSE(run(app().deviceIconMgr().loadAllDeviceTypes()));
    // An empty request list shows that the false result came from the missing domain and not from
    // a refused request.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(AppTest, TheApplicationLoadsTheTenantsAfterALogin)
{
    run(app().onLogin());
    // The list must be filled here, or the check after the failed load would prove nothing.
    ASSERT_EQ(app().domainMgr().tenantList().tenants.size(), 2);

    // A failed load is logged and the login goes on with the list it had.
    server->route("GET", "/Admin/User/GetUserInfo/mainUI", [](const HubdeckRequest&) { return HubdeckReply::fail(3, "Tenants offline"); });
    run(app().onLogin());
    EXPECT_EQ(app().domainMgr().tenantList().tenants.size(), 2);
    // The file is read back right away, so lines still held by the logger must reach it first.
    app().log().flush();
    QFile file(app().fileSys().publicDataDir() + "log/varnel.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n').filter("load tenant data failed,err:");
    // One line is expected for two logins: the first load succeeds and logs no failure, the second
    // fails and logs one.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("[ERROR]"));
    EXPECT_TRUE(lines[0].endsWith("load tenant data failed,err:Tenants offline"));
}

TEST_F(AppTest, TheApplicationsManagersServeTheLoggedInUser)
{
    // The user is set by hand, with no login request. The device info built by the fixture holds
    // neither a user id nor a tenant name, so "user-42" can only come from this call.
    app().loginStatus().setLogin(server->origin(), "user-42", "operator");
    run(app().domainMgr().loadTenants(app().web()));
    ASSERT_EQ(app().domainMgr().tenantList().tenants.size(), 2);

    const auto conn = run(app().connectionDataMgr().loadConnection(device("dev-none")));
    EXPECT_EQ(conn->stDeviceSetting.userId, "user-42");
    EXPECT_EQ(conn->tenantName, "Tenant One");
    // Without the logout the shared application would carry user-42 into the tests that follow.
    app().loginStatus().onLogout();
}

// A login form on the application's login services, against a Hubdeck test server and its
// compatibility site.
class AppLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        server = std::make_unique<HubdeckServer>();
        hub = std::make_unique<HubdeckLogin>(*server);
        ASSERT_TRUE(server->start());
        site = std::make_unique<HubdeckServer>();
        HubdeckLogin::serveCompatibility(*site, {QStringLiteral("8.0.0")});
        ASSERT_TRUE(site->start());
        // The site's address is read after start() and goes into the config file, which the
        // running application takes up only through the reload.
        Ini(app().fileSys().getConfigFile()).setValue("url", "website.compatibility", site->origin());
        app().config().reload();
    }

    LoginModel form() const
    {
        LoginModel form(app().loginServices());
        form.serverUrl = server->origin();
        form.userName = "alice";
        form.password = "s3cret pass";
        return form;
    }

    template <typename T>
    static T run(QCoro::Task<T>&& task)
    {
        return awaitTask(std::move(task));
    }

    // Members are destroyed in reverse order, so hub, which was built on *server, goes before the
    // server it refers to.
    std::unique_ptr<HubdeckServer> server;
    std::unique_ptr<HubdeckServer> site;
    std::unique_ptr<HubdeckLogin> hub;
};

TEST_F(AppLoginTest, ApplicationServicesRecordTheLogin)
{
    LoginModel login = form();
    // The port is 0 until the IPC server listens. The login records that port for other processes,
    // so it must be known before the login starts.
    ASSERT_TRUE(waitUntil([] { return app().ipcServer().getPort() != 0; }));

    const std::optional<LoginRsp> rsp = run(login.login());
    ASSERT_TRUE(rsp);
    EXPECT_FALSE(rsp->hasError()) << rsp->errorMessage.value_or("").toStdString();
    EXPECT_TRUE(app().loginStatus().isLogin());
    EXPECT_EQ(app().loginStatus().userId(), "u-1001");
    // Reads the entry back by user id, as another process would, and compares its port with the
    // live one.
    const std::optional<IpcPeer> peer = Ipc::findServer(app().fileSys().getIpcFile(), "u-1001");
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->port, app().ipcServer().getPort());
}

TEST_F(AppLoginTest, ALoginLoadsTheUsersTenants)
{
    HubdeckData data = HubdeckData::twoTenants();
    data.install(*server, hub->apiPath({}));
    LoginModel login = form();

    const std::optional<LoginRsp> rsp = run(login.login());
    ASSERT_TRUE(rsp);
    EXPECT_FALSE(rsp->hasError()) << rsp->errorMessage.value_or("").toStdString();
    const TenantList& list = app().domainMgr().tenantList();
    ASSERT_EQ(list.tenants.size(), 2);
    EXPECT_EQ(app().domainMgr().getAllDomainIds(), QStringList({"D1", "D2", "D3"}));
    // Exactly one request proves that the list came from this login and that it was fetched only
    // once.
    EXPECT_EQ(server->requestsTo(hub->apiPath("Admin/User/GetUserInfo/mainUI/")).size(), 1);
}

} // namespace
