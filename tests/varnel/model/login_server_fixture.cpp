/*
 * Sets up a login against two local servers, one that takes the login and one that lists
 * compatible versions, with a client and services wired to the fixture. SetUp starts no server, so
 * a test calls serve before model, which reads the server's origin. The services' callbacks write
 * into the fixture's own counters and lists.
 */
#include "tests/varnel/model/login_server_fixture.h"

#include <QFile>

#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

void LoginServerFixture::SetUp()
{
    web = std::make_unique<WebClient>(core.config, log.log(), core.fileSys);
    status = std::make_unique<LoginStatus>(log.log());
    services = std::make_shared<LoginServices>(LoginServices{
        *web, core.config, log.log(), core.fileSys, *status,
        [this](const QString& userId) {
            declared.append(userId);
            return true;
        },
        [this]() -> QCoro::Task<> {
            ++appLogins;
            co_return;
        }});
}

void LoginServerFixture::TearDown()
{
    web.reset();
    // The login helper was built on *server, so it goes before the server does.
    hub.reset();
    server.reset();
    site.reset();
}

void LoginServerFixture::serve(HubdeckServer::Scheme scheme, const QStringList& compatible)
{
    server = std::make_unique<HubdeckServer>(scheme);
    hub = std::make_unique<HubdeckLogin>(*server);
    ASSERT_TRUE(server->start());
    site = std::make_unique<HubdeckServer>();
    HubdeckLogin::serveCompatibility(*site, compatible);
    ASSERT_TRUE(site->start());
    setUserSetting("url", "website.compatibility", site->origin());
}

LoginModel LoginServerFixture::model(const QString& userName, const QString& password) const
{
    LoginModel form(services);
    form.serverUrl = server->origin();
    form.userName = userName;
    form.password = password;
    return form;
}

void LoginServerFixture::setUserSetting(const QString& section, const QString& key, const QString& value)
{
    const QString file = core.fileSys.getConfigFile();
    QString text = userSettingsText();
    const QString header = "[" + section + "]\r\n";
    // The header is matched with its CRLF. A missing section is appended at the end; otherwise the
    // new line goes straight below the header, ahead of the section's older lines.
    const qsizetype at = text.indexOf(header);
    if (at < 0)
        text += "\r\n" + header + key + "=" + value + "\r\n";
    else
        text.insert(at + header.size(), key + "=" + value + "\r\n");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // Closing flushes the text to disk, which has to happen before the config reads the file
    // again.
    out.close();
    core.config.reload();
}

QString LoginServerFixture::userSettingsText() const
{
    QFile in(core.fileSys.getConfigFile());
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}
