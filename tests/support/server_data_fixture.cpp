/*
 * Starts a local server with test data and a client pointed at it for each test, then lets the
 * test read back which requests arrived.
 */
#include "tests/support/server_data_fixture.h"

#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"


void ServerDataFixture::SetUp()
{
    server = std::make_unique<HubdeckServer>();
    // The address is taken from the running server below; a failed start leaves SetUp here, and
    // gtest then skips the test's body.
    ASSERT_TRUE(server->start());
    server->acceptToken(kToken);
    data.install(*server);
    web = std::make_unique<WebClient>(core.config, core.log, core.fileSys);
    web->setApiServerUrl(server->baseUrl());
    web->setAccessToken(kToken);
}

void ServerDataFixture::TearDown()
{
    // The client goes before the server it talks to.
    web.reset();
    server.reset();
}

QStringList ServerDataFixture::calls() const
{
    QStringList out;
    for (const HubdeckRequest& request : server->requests()) {
        if (request.path != QLatin1String("/admin/getPublicKey"))
            out.append(QString::fromLatin1(request.method) + ' ' + request.path);
    }
    return out;
}

QString ServerDataFixture::scopeOf(const HubdeckRequest& request)
{
    return QString::fromUtf8(request.header("TenantGuid")) + '/' + QString::fromUtf8(request.header("DomainGuid"));
}

HubdeckRequest ServerDataFixture::only(const QString& path) const
{
    const QList<HubdeckRequest> found = server->requestsTo(path);
    // EXPECT lets the test go on, so an empty request stands in when the list has no first entry.
    EXPECT_EQ(found.size(), 1) << path.toStdString();
    return found.isEmpty() ? HubdeckRequest() : found.first();
}
