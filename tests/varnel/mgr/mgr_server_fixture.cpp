/*
 * Gives each test a running server and a client that is already logged in to it.
 */
#include "tests/varnel/mgr/mgr_server_fixture.h"

#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

// The server must be started before its address is read, and both sides need the same token.
void MgrServerFixture::SetUp()
{
    server = std::make_unique<HubdeckServer>();
    ASSERT_TRUE(server->start());
    web = std::make_unique<WebClient>(core.config, log.log(), core.fileSys);
    web->initOption();
    web->setApiServerUrl(server->baseUrl());
    server->acceptToken(QStringLiteral("token-1"));
    web->setAccessToken(QStringLiteral("token-1"));
}

// The client goes first, while the server it points to still exists.
void MgrServerFixture::TearDown()
{
    web.reset();
    server.reset();
}

void MgrServerFixture::writeUserSettings(const QString& lines)
{
    core.writeConfig(lines.toUtf8());
}

QByteArray MgrServerFixture::headerOf(const QString& path, const QByteArray& name) const
{
    const QList<HubdeckRequest> requests = server->requestsTo(path);
    EXPECT_EQ(requests.size(), 1) << path.toStdString();
    return requests.isEmpty() ? QByteArray() : requests.first().header(name);
}
