#include "tests/varnel/mgr/mgr_server_fixture.h"

#include <QFile>

#include "tests/support/test_app.h"
#include "varnel/app.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

void MgrServerFixture::SetUp()
{
    ensureTestApp();
    server = std::make_unique<HubdeckServer>();
    ASSERT_TRUE(server->start());
    web = std::make_unique<WebClient>(app().config(), log.log(), app().fileSys());
    web->initOption();
    web->setApiServerUrl(server->baseUrl());
    server->acceptToken(QStringLiteral("token-1"));
    web->setAccessToken(QStringLiteral("token-1"));
}

void MgrServerFixture::TearDown()
{
    web.reset();
    server.reset();
    QFile::remove(app().fileSys().getConfigFile());
    app().config().reload();
}

void MgrServerFixture::writeUserSettings(const QString& lines)
{
    QFile file(app().fileSys().getConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.toUtf8());
    file.close();
    app().config().reload();
}

QByteArray MgrServerFixture::headerOf(const QString& path, const QByteArray& name) const
{
    const QList<HubdeckRequest> requests = server->requestsTo(path);
    EXPECT_EQ(requests.size(), 1) << path.toStdString();
    return requests.isEmpty() ? QByteArray() : requests.first().header(name);
}
