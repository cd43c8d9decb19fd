/*
 * Runs real IPC servers and senders over loopback TCP in one process and checks which launches get
 * through. A server records its port and token under a user id in a shared file, a sender looks
 * them up there, and the server then either keeps the launch as pending or starts a new instance
 * for another user. The remaining tests send bad, slow, oversized or very many messages and read
 * the captured log to see why each was dropped. Network and log effects arrive through the event
 * loop, so the tests wait for them with waitUntil before checking.
 */
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/util/test_instance.h"
#include "varnel/util/ipc.h"
#include "varnel/util/ipc_message.h"

namespace {

class IpcServerTest : public ::testing::Test {
protected:
    // Instances made from the same core share its file system object and so the same IPC file,
    // which lets one test see what another instance declared.
    TestServices core;
};

// Writes the pieces on one connection, pausing between them, then closes it.
void sendRaw(quint16 port, const QList<QByteArray>& pieces, int pauseMs = 0)
{
    // A failed ASSERT here leaves only this helper; the calling test goes on and fails later at
    // its own wait.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    ASSERT_TRUE(socket.waitForConnected(3000));
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        socket.waitForBytesWritten(3000);
        // The predicate is never true, so waitUntil serves as a pause of pauseMs.
        if (pauseMs > 0)
            waitUntil([] { return false; }, pauseMs);
    }
    socket.disconnectFromHost();
    // The socket may already be unconnected at this point, and waitForDisconnected must not be
    // called in that state.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(3000);
}

} // namespace

// The port and token written by declare() must come back unchanged from findServer(). Since the
// token is what admits a sender, the file has mode 0600, readable and writable by its owner alone.
TEST_F(IpcServerTest, DeclareRecordsPortAndTokenForTheOwnerOnly)
{
    TestInstance a(core.fileSys);
    ASSERT_GT(a.server.getPort(), 0);
    EXPECT_EQ(a.capture.count("ipc server listen port " + QString::number(a.server.getPort())), 1);

    ASSERT_TRUE(a.server.declare("7"));
    const auto peer = Ipc::findServer(core.fileSys.getIpcFile(), "7");
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->port, a.server.getPort());
    EXPECT_EQ(peer->token, a.server.ownPeer().token);
    EXPECT_GE(peer->token.size(), 43);
    struct stat info {};
    ASSERT_EQ(::stat(core.fileSys.getIpcFile().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second instance gets a token of its own. When it declares the same user id, its entry
    // replaces the first one in the lookup, so later launches go to the newest instance.
    TestInstance b(core.fileSys);
    EXPECT_NE(b.server.ownPeer().token, a.server.ownPeer().token);
    ASSERT_TRUE(b.server.declare("7"));
    EXPECT_EQ(Ipc::findServer(core.fileSys.getIpcFile(), "7")->port, b.server.getPort());
}

// Square brackets and line breaks in a user id are refused. The file is checked inside the loop,
// so a refusal has to come before anything is written. Each of the five ids leaves one log line.
TEST_F(IpcServerTest, DeclareRefusesAUserIdThatWouldBreakTheFile)
{
    TestInstance a(core.fileSys);
    for (const char* id : {"[7]", "7]", "[7", "7\n[8]", "7\r"}) {
        EXPECT_FALSE(a.server.declare(id)) << id;
        EXPECT_FALSE(QFile::exists(core.fileSys.getIpcFile())) << id;
    }
    EXPECT_EQ(a.capture.count("ipc server declare refused, bad user id"), 5);
}

TEST_F(IpcServerTest, TheLoggedInUsersLaunchBecomesPending)
{
    TestInstance a(core.fileSys, "7");
    int notified = 0;
    QObject::connect(&a.server, &IpcServer::changed, [&notified] { ++notified; });

    // QCoro::waitFor runs an event loop until the send has finished, so the sender and the server
    // can both make progress within this one process.
    EXPECT_TRUE(QCoro::waitFor(Ipc::sendData(a.capture.log(), a.server.ownPeer(), launchUrl("7"))));
    ASSERT_TRUE(waitUntil([&] { return a.server.launchInfo().has_value(); }));
    EXPECT_EQ(a.server.launchInfo()->deviceId, "dev-7");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(a.foregroundCalls, 1);
    EXPECT_TRUE(a.started.isEmpty());
    const QString log = a.capture.text();
    // The character right after the scheme must be "<", the start of the masked form, so the log
    // shows that a URL came in without its payload. The ticket check below covers the rest of the
    // log.
    EXPECT_EQ(log.count("ipc server recv cvlaunchvarnel://<"), 1);
    EXPECT_EQ(log.count("send to ipc server succ"), 1);
    EXPECT_LT(log.indexOf("foreground window"), log.indexOf("user id same"));
    EXPECT_FALSE(log.contains("T-SECRET"));
}

// An instance with no user logged in has nobody to protect from a switch, so it takes user 5's
// launch as its own and logs it as the same user.
TEST_F(IpcServerTest, ALoggedOutInstanceTakesAnyLaunch)
{
    TestInstance a(core.fileSys);
    QCoro::waitFor(Ipc::sendData(a.capture.log(), a.server.ownPeer(), launchUrl("5")));
    ASSERT_TRUE(waitUntil([&] { return a.server.launchInfo().has_value(); }));
    EXPECT_EQ(a.server.launchInfo()->userId, "5");
    EXPECT_EQ(a.capture.count("user id same"), 1);
}

TEST_F(IpcServerTest, AnotherUsersLaunchStartsANewInstanceWithExactlyThatUrl)
{
    TestInstance a(core.fileSys, "9");
    const QString url = launchUrl("7");
    QCoro::waitFor(Ipc::sendData(a.capture.log(), a.server.ownPeer(), url));
    ASSERT_TRUE(waitUntil([&] { return !a.started.isEmpty(); }));
    // Exactly one start with exactly one argument, the unchanged URL. The running instance keeps
    // nothing pending and does not raise its window, because the launch belongs to the new one.
    EXPECT_EQ(a.started, QList<QStringList>({{url}}));
    EXPECT_FALSE(a.server.launchInfo());
    EXPECT_EQ(a.foregroundCalls, 0);
    EXPECT_EQ(a.capture.count("user id different, start new app"), 1);
}

TEST_F(IpcServerTest, TheAnswerComesOnlyWhenTheUrlIsTaken)
{
    TestInstance a(core.fileSys, "7");
    // The port is right and the token is not, as when an old entry points to a port that another
    // instance now uses. Connecting and writing succeed, so sendData may report success only after
    // the server has answered.
    IpcPeer stale = a.server.ownPeer();
    stale.token = "stale-token-of-an-instance-that-ended";
    EXPECT_FALSE(QCoro::waitFor(Ipc::sendData(a.capture.log(), stale, launchUrl("7"))));
    const QString log = a.capture.text();
    EXPECT_EQ(log.count("send to ipc server fail"), 1);
    EXPECT_EQ(log.count("send to ipc server succ"), 0);
    EXPECT_EQ(rejectedFor(log, "bad token"), 1);
    EXPECT_FALSE(a.server.launchInfo());
}

// Five cases fail on the first line and count as "bad token". The other three, the token line
// only, the URL without its line end and the empty message, are valid beginnings cut off by the
// close and count as "incomplete". Together they make the eight rejections waited for.
TEST_F(IpcServerTest, AConnectionWithoutTheRightTokenIsDroppedUnlogged)
{
    TestInstance a(core.fileSys);
    const QByteArray url = launchUrl("7").toUtf8();
    const QByteArray token = a.server.ownPeer().token.toLatin1();
    const struct {
        const char* name;
        QByteArray message;
    } cases[] = {
        {"no token", url + "\n"},
        {"no token line", "\n" + url + "\n"},
        {"wrong token", "x" + token.mid(1) + "\n" + url + "\n"},
        {"longer token", token + "x\n" + url + "\n"},
        {"token without line end", token + url + "\n"},
        {"token line only", token + "\n"},
        {"no URL line end", token + "\n" + url},
        {"empty", {}},
    };
    for (const auto& c : cases)
        sendRaw(a.server.getPort(), {c.message});
    ASSERT_TRUE(waitUntil([&] { return rejectedFor(a.capture.text()) == 8; }));
    // Leaves time for a late log line or launch to show up before their absence is checked.
    waitUntil([] { return false; }, 100);
    const QString log = a.capture.text();
    EXPECT_EQ(rejectedFor(log, "bad token"), 5);
    EXPECT_EQ(rejectedFor(log, "incomplete"), 3);
    EXPECT_FALSE(log.contains("ipc server recv"));
    EXPECT_FALSE(log.contains(QString::fromLatin1(url.mid(17, 20))));
    EXPECT_FALSE(a.server.launchInfo());
}

TEST_F(IpcServerTest, AUrlWrittenInTwoPiecesIsDecodedOnce)
{
    TestInstance a(core.fileSys);
    const QByteArray message = IpcMessage::encode(a.server.ownPeer().token, launchUrl("7"));
    // The pause lets the server read the first 60 bytes by themselves. It has to keep them and
    // wait for the line end; decoding each piece as it comes would log a failure or a second
    // receipt.
    sendRaw(a.server.getPort(), {message.left(60), message.mid(60)}, 100);
    ASSERT_TRUE(waitUntil([&] { return a.server.launchInfo().has_value(); }));
    EXPECT_EQ(a.capture.count("ipc server recv"), 1);
    EXPECT_EQ(a.capture.count("decode launch info fail"), 0);
}

// The token is right and the URL line has no end, so the size alone must stop the reading. The URL
// is neither logged as received nor used.
TEST_F(IpcServerTest, AnOversizedMessageIsDropped)
{
    TestInstance a(core.fileSys);
    const QByteArray message = a.server.ownPeer().token.toLatin1() + "\n" + launchUrl("7").toUtf8()
        + QByteArray(IpcMessage::kMaxSize, 'A');
    sendRaw(a.server.getPort(), {message});
    ASSERT_TRUE(waitUntil([&] { return rejectedFor(a.capture.text(), "message too long") == 1; }));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(a.capture.count("ipc server recv"), 0);
    EXPECT_FALSE(a.server.launchInfo());
}

TEST_F(IpcServerTest, ASenderThatNeverClosesIsDroppedAfterTheTimeOut)
{
    TestInstance a(core.fileSys);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(a.server.getPort()));
    ASSERT_TRUE(socket.waitForConnected(3000));
    // The final line end is left out and the socket stays open, so the message can neither
    // complete nor count as cut off. Only the server's time-out can end this connection.
    socket.write(a.server.ownPeer().token.toLatin1() + "\n" + launchUrl("7").toUtf8());
    socket.flush();
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                          IpcServer::kReadTimeoutMs + 3000));
    EXPECT_EQ(rejectedFor(a.capture.text(), "timed out"), 1);
    EXPECT_FALSE(a.server.launchInfo());
}

// Strangers must neither fill the log nor keep a genuine sender out. The flood blocks in its own
// thread while this thread keeps running the event loop.
TEST_F(IpcServerTest, AFloodOfRejectedConnectionsIsSummedUpAndAHandOverStillArrives)
{
    TestInstance a(core.fileSys, "7");
    const quint16 port = static_cast<quint16>(a.server.getPort());
    constexpr int kFlood = 3000;
    std::atomic<int> sent{0};
    QElapsedTimer elapsed;
    elapsed.start();
    // One stranger after the other, as fast as the server turns them away.
    std::thread flood([port, &sent] {
        for (int i = 0; i < kFlood; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            if (socket.waitForConnected(3000)) {
                socket.write("not-the-token\n");
                socket.waitForBytesWritten(3000);
                if (socket.state() != QAbstractSocket::UnconnectedState)
                    socket.waitForDisconnected(3000);
            }
            // Counted even when the connection failed, so the waits on sent come to an end. The
            // comparison of rejections with kFlood then shows whether a connection was missed.
            ++sent;
        }
    });
    // Past 1500 of the 3000 strangers, the genuine launch is sent while the flood is still
    // running.
    ASSERT_TRUE(waitUntil([&] { return sent > kFlood / 2; }, 60000));
    const bool handedOver = QCoro::waitFor(Ipc::sendData(a.capture.log(), a.server.ownPeer(), launchUrl("7")));
    ASSERT_TRUE(waitUntil([&] { return sent == kFlood; }, 60000));
    flood.join();
    ASSERT_TRUE(waitUntil([&] { return rejectedFor(a.capture.text()) == kFlood; }));
    const qint64 seconds = elapsed.elapsed() / 1000;

    EXPECT_TRUE(handedOver);
    ASSERT_TRUE(waitUntil([&] { return a.server.launchInfo().has_value(); }));
    const QString log = a.capture.text();
    EXPECT_EQ(rejectedFor(log, "bad token"), kFlood);
    // Allows about one summary line a second, with two to spare: a run of 4 seconds may have 6.
    // rejectedFor still has to reach 3000 from these few lines, so the summaries must carry counts
    // that add up to every rejection.
    EXPECT_LE(rejectLines(log), seconds + 2) << log.count('\n') << " lines in " << seconds << " s";
    EXPECT_LT(log.count('\n'), 50);
}

TEST_F(IpcServerTest, AtMostSixteenConnectionsWaitAtATime)
{
    TestInstance a(core.fileSys, "7");
    const quint16 port = static_cast<quint16>(a.server.getPort());
    // Queued ahead of the next connection, so the server takes them first.
    auto idle = openIdleConnections(port, IpcServer::kMaxWaiting);

    // The next one is turned away at once, not after the read time-out.
    QElapsedTimer elapsed;
    elapsed.start();
    // The right token does not help here, because every waiting place is taken. The upper limit on
    // the elapsed time tells an immediate refusal from a place that came free when an idle
    // connection timed out.
    EXPECT_FALSE(QCoro::waitFor(Ipc::sendData(a.capture.log(), a.server.ownPeer(), launchUrl("7"))));
    EXPECT_LT(elapsed.elapsed(), IpcServer::kReadTimeoutMs);
    EXPECT_EQ(rejectedFor(a.capture.text(), "too many waiting"), 1);

    // Closing the idle connections ends each one as "incomplete", since they sent no full message.
    // Once all are counted their places are free, and the same launch is accepted.
    idle.clear();
    ASSERT_TRUE(waitUntil([&] { return rejectedFor(a.capture.text(), "incomplete") == IpcServer::kMaxWaiting; }));
    EXPECT_TRUE(QCoro::waitFor(Ipc::sendData(a.capture.log(), a.server.ownPeer(), launchUrl("7"))));
    ASSERT_TRUE(waitUntil([&] { return a.server.launchInfo().has_value(); }));
}
