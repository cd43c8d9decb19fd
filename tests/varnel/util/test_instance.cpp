/*
 * Builds a client instance that runs inside the test process, and reads back what its server
 * logged. The constructor wires the main channel and the server to each other through callbacks,
 * and returns with the server started.
 */
#include "tests/varnel/util/test_instance.h"

#include <QHostAddress>
#include <QRegularExpression>

#include "tests/support/launch_url.h"
#include "varnel/util/file_sys.h"

namespace {
const QString kRejectLine = QStringLiteral("ipc server reject connection, ");
}

// The callbacks given to mainChannel use server, which is declared later and not built yet, so
// they must not be called during construction.
TestInstance::TestInstance(const FileSys& fileSys, const QString& loggedInUser)
    : loginStatus(capture.log())
    , mainChannel(capture.log(), fileSys, messenger,
                  {[this] { return server.ownPeer(); }, [this](QString url) { return server.onReceive(url); }})
    , server(capture.log(), fileSys, [this] { return loginStatus.userId(); }, mainChannel, [this](QStringList args) -> QCoro::Task<bool> {
        started.append(args);
        co_return true;
    })
{
    messenger.setMethodHandler(MainChannel::kMethodChannel, [this](const MethodCall& call) -> MethodReply {
        if (call.method != "foregroundWindow")
            return std::nullopt;
        ++foregroundCalls;
        return QVariant(true);
    });
    QCoro::waitFor(server.start());
    if (!loggedInUser.isEmpty()) {
        loginStatus.setLogin("https://hub.example", loggedInUser, "user" + loggedInUser);
        server.declare(loggedInUser);
    }
}

QString launchUrl(const QString& userId)
{
    const QByteArray json = R"({"cliSvrBase":"https://hub.example","userId":")" + userId.toUtf8()
        + R"(","deviceId":"dev-)" + userId.toUtf8() + R"(","ticket":"T-SECRET-)" + userId.toUtf8() + R"("})";
    return launchUrlOf(json);
}

int rejectedFor(const QString& log, const QString& reason)
{
    // A line ending in "bad token: 2, too many waiting: 1" gives 2 for the reason "bad token" and
    // 3 for an empty reason.
    static const QRegularExpression count(QStringLiteral("([^,:]+): (\\d+)"));
    int total = 0;
    for (const QString& line : log.split('\n')) {
        const qsizetype at = line.indexOf(kRejectLine);
        if (at < 0)
            continue;
        // Only the text after the prefix is searched, so a colon and digits earlier in the line,
        // such as in a time, are not counted.
        auto matches = count.globalMatch(line.mid(at + kRejectLine.size()));
        while (matches.hasNext()) {
            const auto match = matches.next();
            if (reason.isEmpty() || match.captured(1).trimmed() == reason)
                total += match.captured(2).toInt();
        }
    }
    return total;
}

int rejectLines(const QString& log)
{
    return static_cast<int>(log.count(kRejectLine));
}

std::vector<std::unique_ptr<QTcpSocket>> openIdleConnections(quint16 port, int count)
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        // Waits up to three seconds for each connection. The caller owns the sockets, and
        // destroying the vector closes them.
        socket->waitForConnected(3000);
        sockets.push_back(std::move(socket));
    }
    return sockets;
}
