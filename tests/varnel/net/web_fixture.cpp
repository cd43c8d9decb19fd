/*
 * Gives the web tests a client, a local server and a view of the client's log. SetUp makes only
 * the client; a test then calls serve, and logIn after that, since logIn registers the token with
 * the server. WebLogTail notes where the log ends when it is made and later reads from there on.
 */
#include "tests/varnel/net/web_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

QString webLogFile(const FileSys& fileSys)
{
    // Joined without a separator, so publicDataDir has to end with one.
    return fileSys.publicDataDir() + "log/web.log";
}

} // namespace

WebLogTail::WebLogTail(TestServices& services)
    : m_services(services)
{
    // Without the flush, earlier lines still in the buffer would land behind the offset and look
    // new.
    services.log.flush();
    m_offset = QFileInfo(webLogFile(services.fileSys)).size();
}

QStringList WebLogTail::lines() const
{
    m_services.log.flush();
    QFile file(webLogFile(m_services.fileSys));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(m_offset);
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList WebLogTail::texts() const
{
    // Strips the time stamp and the bracketed number but keeps the level: "... [INFO] [12] init
    // web option" becomes "INFO init web option". A line without this head is passed on whole.
    static const QRegularExpression head(QStringLiteral(R"(^.*? \[(DEBUG|INFO|WARN|ERROR)\] \[\d+\] )"));
    QStringList out;
    for (const QString& line : lines()) {
        const auto match = head.match(line);
        out.append(match.hasMatch() ? match.captured(1) + ' ' + line.mid(match.capturedEnd()) : line);
    }
    return out;
}

void WebFixture::SetUp()
{
    web = std::make_unique<WebClient>(core.config, core.log, core.fileSys);
}

void WebFixture::TearDown()
{
    // The client goes first, so its open calls end while the server still exists.
    web.reset();
    server.reset();
}

void WebFixture::serve(HubdeckServer::Scheme scheme)
{
    server = std::make_unique<HubdeckServer>(scheme);
    ASSERT_TRUE(server->start());
    web->setApiServerUrl(server->baseUrl());
    if (scheme == HubdeckServer::Scheme::https)
        trustServerCertificate();
}

void WebFixture::trustServerCertificate()
{
    web->initOption();
    // Pinning alone is not enough: the certificate is still refused while verification is on.
    web->setVerifyCertificate(false);
    const QByteArray digest = QCryptographicHash::hash(server->certificate().toDer(), QCryptographicHash::Sha256);
    ASSERT_TRUE(web->trustCertificate({"127.0.0.1", server->port(), QString::fromLatin1(digest.toHex())}));
}

void WebFixture::openRoute(const QByteArray& method, const QString& pattern, HubdeckServer::Handler handler)
{
    server->route(method, pattern, std::move(handler), HubdeckServer::Access::open);
}

void WebFixture::logIn()
{
    server->acceptToken(kToken);
    web->setAccessToken(kToken);
    // The raw calls send the headers as last built, so a stored token alone would not reach the
    // server.
    web->addHeader();
}

void WebFixture::setNetTimeouts(const QString& connectSeconds, const QString& recvSeconds)
{
    // Opening for writing empties the file, so these two settings become its whole content. The
    // client uses them only after its next initOption.
    QFile file(core.fileSys.getConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[net]\r\ntimeout.conn=" + connectSeconds + "\r\ntimeout.recv=" + recvSeconds + "\r\n").toUtf8());
    file.close();
    core.config.reload();
}
