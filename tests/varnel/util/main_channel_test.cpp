/*
 * Checks which instance a launch URL ends up in. The sender looks the URL's user up in ipc.ini and
 * connects to the recorded port. When there is no usable entry, or the hand-over fails, it turns
 * to its own server, and if that cannot be reached either it passes the URL in by a direct call.
 * The instances of a test share one process, one event loop and the data folder of core.fileSys,
 * so a test awaits onGotNewUrl and then waits until the receiver shows the effect. Each instance
 * has its own log, and counting its lines tells the routes apart.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/util/test_instance.h"
#include "varnel/util/ini.h"

namespace {

class MainChannelTest : public ::testing::Test {
protected:
    TestServices core;
};

// Records the user's instance in ipc.ini as an instance that has since ended would have left it.
void recordStaleEntry(const QString& ipcFile, const QString& userId, int port)
{
    // Deleting the file drops the entries of instances that declared themselves earlier, so a
    // caller that needs such an entry must build its instance afterwards.
    QFile::remove(ipcFile);
    ASSERT_TRUE(Ini(ipcFile).setValue(userId, "port", QString::number(port)));
    ASSERT_TRUE(Ini(ipcFile).setValue(userId, "token", "token-of-an-instance-that-ended"));
}

// Another program listening on loopback, doing what it likes with each connection.
class OtherProgram {
public:
    explicit OtherProgram(std::function<void(QTcpSocket*)> onConnection)
    {
        // Port 0 lets the system choose a free port, which port() then reports, so tests never
        // compete for a fixed number.
        m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, onConnection] {
            // One signal can stand for several waiting connections, so the queue is drained until
            // it gives null. The sockets are children of m_server and go with it, so a behaviour
            // need not delete them.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                onConnection(socket);
        });
    }

    int port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// The runner's event side: keeps the sink the application listens with.
class FakeEvents : public StreamHandler {
public:
    void onListen(const QVariant&, EventSink eventSink) override { sink = std::move(eventSink); }
    void onCancel(const QVariant&) override { sink = nullptr; }

    // Empty until onListen runs, which is how a test can tell that init() has subscribed.
    EventSink sink;
};

} // namespace

TEST_F(MainChannelTest, AUrlGoesToTheInstanceOfItsUser)
{
    TestInstance a(core.fileSys, "7");
    TestInstance b(core.fileSys, "9");
    QCoro::waitFor(b.mainChannel.onGotNewUrl(launchUrl("7")));
    ASSERT_TRUE(waitUntil([&] { return a.server.launchInfo().has_value(); }));
    EXPECT_EQ(a.foregroundCalls, 1);
    EXPECT_EQ(a.capture.count("user id same"), 1);
    // The sender must not handle the link as well: its own server belongs to user 9, so a URL for
    // user 7 arriving there would have shown up in b.started.
    EXPECT_FALSE(b.server.launchInfo());
    EXPECT_TRUE(b.started.isEmpty());
    const QString log = b.capture.text();
    EXPECT_EQ(log.count("event channel got new url"), 1);
    EXPECT_EQ(log.count("logined, load ipc port"), 1);
    EXPECT_EQ(log.count("send url to ipc server"), 1);
    EXPECT_EQ(log.count("send url to owner ipc"), 0);
}

TEST_F(MainChannelTest, AUserWithoutAnInstanceGoesToTheOwnServer)
{
    TestInstance b(core.fileSys, "9");
    const QString url = launchUrl("5");
    QCoro::waitFor(b.mainChannel.onGotNewUrl(url));
    ASSERT_TRUE(waitUntil([&] { return !b.started.isEmpty(); }));
    // One new instance, with the unchanged URL as its single argument.
    EXPECT_EQ(b.started, QList<QStringList>({{url}}));
    EXPECT_EQ(b.capture.count("can't find ipc server, use owner's"), 1);
    EXPECT_EQ(b.capture.count("user id different, start new app"), 1);
}

TEST_F(MainChannelTest, ALoggedOutInstanceKeepsALaunchForAnyUser)
{
    // With no user given, the instance is never logged in or declared, and its server then takes a
    // launch for user 5 as its own instead of starting another instance.
    TestInstance b(core.fileSys);
    QCoro::waitFor(b.mainChannel.onGotNewUrl(launchUrl("5")));
    ASSERT_TRUE(waitUntil([&] { return b.server.launchInfo().has_value(); }));
    EXPECT_EQ(b.capture.count("user id same"), 1);
}

TEST_F(MainChannelTest, AnInvalidRecordedPortCountsAsNotFound)
{
    // Text, numbers outside 1 to 65535, an empty value and digits followed by a letter must all
    // count as no entry at all, which the log line checked below tells apart from a failed
    // connection.
    for (const char* port : {"abc", "70000", "0", "-1", "", "12x"}) {
        QFile::remove(core.fileSys.getIpcFile());
        ASSERT_TRUE(Ini(core.fileSys.getIpcFile()).setValue("5", "port", port));
        TestInstance b(core.fileSys, "9");
        QCoro::waitFor(b.mainChannel.onGotNewUrl(launchUrl("5")));
        ASSERT_TRUE(waitUntil([&] { return !b.started.isEmpty(); })) << port;
        EXPECT_EQ(b.capture.count("can't find ipc server, use owner's"), 1) << port;
    }
}

TEST_F(MainChannelTest, APortWithoutAListenerFallsBackToTheOwnServer)
{
    quint16 deadPort = 0;
    {
        TestInstance gone(core.fileSys, "5");
        deadPort = static_cast<quint16>(gone.server.getPort());
    }
    // The entry outlives the instance that wrote it, so the lookup still succeeds and the fallback
    // has to come from the refused connection.
    ASSERT_EQ(Ipc::findServer(core.fileSys.getIpcFile(), "5")->port, deadPort);
    TestInstance b(core.fileSys, "9");
    QCoro::waitFor(b.mainChannel.onGotNewUrl(launchUrl("5")));
    ASSERT_TRUE(waitUntil([&] { return !b.started.isEmpty(); }));
    const QString log = b.capture.text();
    EXPECT_EQ(log.count("Unable to connect ipc server, "), 1);
    EXPECT_EQ(log.count("conn ipc server fail"), 1);
    EXPECT_EQ(log.count("send url to owner ipc"), 1);
}

TEST_F(MainChannelTest, AUrlThatDoesNotDecodeIsDropped)
{
    TestInstance b(core.fileSys, "9");
    QCoro::waitFor(b.mainChannel.onGotNewUrl("cvlaunchvarnel://bm90IGpzb24="));
    EXPECT_EQ(b.capture.count("parser launch info fail"), 1);
    // The URL is given up before a server is chosen, so not even the own one receives anything.
    EXPECT_EQ(b.capture.count("ipc server recv"), 0);
}

TEST_F(MainChannelTest, OnlyAnOnGotNewUrlPairIsAnEvent)
{
    TestInstance b(core.fileSys);
    const QString url = launchUrl("5");
    // Lists of the wrong length or with another name are skipped silently. A value that is no
    // list, or a URL that is no string, throws instead, as the two checks after the loop expect.
    const QVariant ignored[] = {
        QVariantList{},
        QVariantList{"onGotNewUrl", url, "x"},
        QVariantList{"other", url},
        QVariantList{"onGotNewUrl"},
    };
    for (const QVariant& event : ignored)
        b.mainChannel.onEvent(event);
    EXPECT_THROW(b.mainChannel.onEvent(QVariant(url)), std::runtime_error);
    EXPECT_THROW(b.mainChannel.onEvent(QVariantList{"onGotNewUrl", 5}), std::runtime_error);
    EXPECT_EQ(b.capture.count("event channel got new url"), 0);

    // A QStringList has to work like a QVariantList of two strings.
    b.mainChannel.onEvent(QStringList{"onGotNewUrl", url});
    ASSERT_TRUE(waitUntil([&] { return b.server.launchInfo().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return b.capture.count("send to ipc server succ") == 1; }));
}

TEST_F(MainChannelTest, InitListensToTheRunnersEvents)
{
    TestInstance b(core.fileSys);
    FakeEvents events;
    // The stream handler must be registered before init(), because init() subscribes through it
    // and only then is the sink filled.
    b.messenger.setStreamHandler(MainChannel::kEventChannel, &events);
    b.mainChannel.init();
    ASSERT_TRUE(events.sink);
    events.sink(QVariantList{"onGotNewUrl", launchUrl("5")});
    // Delivered on the event loop, not inside the runner's call.
    EXPECT_EQ(b.capture.count("event channel got new url"), 0);
    ASSERT_TRUE(waitUntil([&] { return b.server.launchInfo().has_value(); }));
    // The sender hears the server's answer after the server has the link; the test ends after both.
    ASSERT_TRUE(waitUntil([&] { return b.capture.count("send to ipc server succ") == 1; }));
    EXPECT_EQ(b.capture.count("init main channel"), 1);
}

TEST_F(MainChannelTest, MethodsLogFirstAndFailWithTheChannelsError)
{
    TestInstance b(core.fileSys);
    // Replaces the handler that TestInstance installed, so foregroundWindow now gets nullopt and
    // fails with a ChannelException. The number 2 in the app list makes that reply fail with a
    // runtime_error, since the list must hold strings.
    b.messenger.setMethodHandler(MainChannel::kMethodChannel, [](const MethodCall& call) -> MethodReply {
        if (call.method == "getInitUrl")
            return QVariant(QString("u"));
        if (call.method == "getFontList")
            return QVariant(QStringList{"DejaVu Sans Mono"});
        if (call.method == "getRunningAppList")
            return QVariant(QVariantList{"a", 2});
        return std::nullopt;
    });
    EXPECT_EQ(QCoro::waitFor(b.mainChannel.getInitUrl()), "u");
    EXPECT_EQ(QCoro::waitFor(b.mainChannel.getFontList()), QStringList{"DejaVu Sans Mono"});
    EXPECT_TRUE(throwsA<std::runtime_error>(b.mainChannel.getRunningAppList()));
    EXPECT_TRUE(throwsA<ChannelException>(b.mainChannel.foregroundWindow()));
    b.messenger.setMethodHandler(MainChannel::kMethodChannel, {});
    EXPECT_TRUE(throwsA<ChannelException>(b.mainChannel.getInitUrl()));
    const QString log = b.capture.text();
    // Two, because the second call logged its line before it failed for want of a handler.
    EXPECT_EQ(log.count("get init url"), 2);
    EXPECT_EQ(log.count("get font list"), 1);
    EXPECT_EQ(log.count("get running app list"), 1);
    EXPECT_EQ(log.count("foreground window"), 1);
}

TEST_F(MainChannelTest, AStaleEntryNeverSwallowsTheUrl)
{
    // Each program accepts the connection, so being connected proves nothing. The sender may count
    // the URL as delivered only after the right answer, and must otherwise go on to its own
    // server.
    const struct {
        const char* name;
        std::function<void(QTcpSocket*)> behaviour;
    } programs[] = {
        {"closes at once", [](QTcpSocket* socket) { socket->close(); }},
        {"reads and never answers",
         [](QTcpSocket* socket) { QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); }); }},
        {"answers something else",
         [](QTcpSocket* socket) {
             QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                 socket->readAll();
                 socket->write("no\n");
             });
         }},
    };
    for (const auto& program : programs) {
        OtherProgram other(program.behaviour);
        recordStaleEntry(core.fileSys.getIpcFile(), "5", other.port());
        TestInstance b(core.fileSys, "9");
        const QString url = launchUrl("5");
        QCoro::waitFor(b.mainChannel.onGotNewUrl(url));
        ASSERT_TRUE(waitUntil([&] { return !b.started.isEmpty(); })) << program.name;
        EXPECT_EQ(b.started, QList<QStringList>({{url}})) << program.name;
        const QString log = b.capture.text();
        EXPECT_EQ(log.count("send to ipc server fail"), 1) << program.name;
        EXPECT_EQ(log.count("send url to owner ipc"), 1) << program.name;
        // Once, by the own server.
        EXPECT_EQ(log.count("send to ipc server succ"), 1) << program.name;
    }
}

TEST_F(MainChannelTest, AnotherInstanceOnTheRecordedPortTurnsTheSenderToItsOwnServer)
{
    // Nobody is logged in to a, so it would keep a launch for user 5. Only the token, which is not
    // a's, can make it refuse.
    TestInstance a(core.fileSys);
    recordStaleEntry(core.fileSys.getIpcFile(), "5", a.server.getPort());
    TestInstance b(core.fileSys, "9");
    const QString url = launchUrl("5");
    QCoro::waitFor(b.mainChannel.onGotNewUrl(url));
    ASSERT_TRUE(waitUntil([&] { return !b.started.isEmpty(); }));
    EXPECT_EQ(b.started, QList<QStringList>({{url}}));
    EXPECT_EQ(b.capture.count("send url to owner ipc"), 1);
    EXPECT_EQ(rejectedFor(a.capture.text(), "bad token"), 1);
    EXPECT_FALSE(a.server.launchInfo());
    EXPECT_EQ(a.foregroundCalls, 0);
}

TEST_F(MainChannelTest, AnOwnServerThatCannotBeReachedIsHandedTheUrlDirectly)
{
    TestInstance b(core.fileSys, "9");
    // Takes up all the waiting places of b's server, so that the next connection is rejected. The
    // sockets must stay in scope until the URL has been handled, as closing them would free the
    // places.
    const auto busy = openIdleConnections(static_cast<quint16>(b.server.getPort()), IpcServer::kMaxWaiting);
    const QString url = launchUrl("5");
    QCoro::waitFor(b.mainChannel.onGotNewUrl(url));
    ASSERT_TRUE(waitUntil([&] { return !b.started.isEmpty(); }));
    EXPECT_EQ(b.started, QList<QStringList>({{url}}));
    const QString log = b.capture.text();
    // Just one failure: user 5 has no entry, so the own server was the first one tried.
    EXPECT_EQ(log.count("send to ipc server fail"), 1);
    EXPECT_EQ(log.count("hand url to own ipc server"), 1);
    EXPECT_EQ(rejectedFor(log, "too many waiting"), 1);
}
