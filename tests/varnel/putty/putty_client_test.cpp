/*
 * Drives PuttyClient against a scripted plink through connecting, prompts, input, resizing and
 * ending. A test picks a scenario and makes a client, whose callbacks append to lists in the
 * fixture; start then connects and waits until success or failure is reported. The lists outlive a
 * client, so a test that makes a second one must clear those it reads again. The scripts that
 * relay their input turn what the client writes into output the test can see.
 */
#include "varnel/putty/putty_client.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/fake_bin.h"
#include "varnel/util/file_sys.h"

namespace {

// Level 0 carries the client's own notices, level 1 the terminal text, local echo included. The
// comparison lets a test check a whole sequence at once.
struct Message {
    int level;
    QString text;
    bool operator==(const Message&) const = default;
};

class PuttyClientTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        bin = std::make_unique<FakeBin>();
    }

    void TearDown() override
    {
        // The client goes first so that its plink ends, and the folder plink was started from is
        // deleted only after that.
        client.reset();
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 3000)) << "plink left running";
        bin.reset();
    }

    // Replaces and destroys the client made before, so an earlier returned reference must not be
    // used again. A status callback in the given options is overwritten.
    PuttyClient& make(ConnProtocol protocol = ConnProtocol::emSsh, PuttyClient::Options options = {})
    {
        // Reads the status through the member, so this entry is always that of the client held at
        // the moment of the call.
        options.onStatusChanged = [this] { statuses.push_back(client->status()); };
        client = std::make_unique<PuttyClient>(
            core.session(), protocol, [this](bool ok, const QString& text) { connected.push_back({ok, text}); },
            [this] { ++disconnected; }, [this](int code, const QString& text) { errors.push_back({code, text}); },
            [this](int level, const QString& text) { messages.push_back({level, text}); }, options);
        return *client;
    }

    // Starts the fake plink with the scenario and waits until the connect phase has ended.
    void start(const QString& scenario, std::optional<QString> user = QString("admin"))
    {
        // Must come before connect, because plink gets its script from the environment it is
        // started with.
        bin->scenario(scenario);
        // A true result means only that plink was started; whether the connection came up is told
        // later by the callback. A failed ASSERT here leaves this helper, not the test that called
        // it.
        ASSERT_TRUE(QCoro::waitFor(client->connect("10.1.1.1", {}, QString("pw"), {}, user)));
        // Needs an empty list beforehand, or an older entry would end the wait at once.
        ASSERT_TRUE(waitUntil([&] { return !connected.empty(); }));
    }

    // Joins the pieces of one level, so a check does not depend on how the output was cut into
    // chunks.
    QString shown(int level = 1) const
    {
        QString text;
        for (const Message& m : messages) {
            if (m.level == level)
                text += m.text;
        }
        return text;
    }

    std::unique_ptr<FakeBin> bin;
    std::unique_ptr<PuttyClient> client;
    std::vector<std::pair<bool, QString>> connected;
    int disconnected = 0;
    std::vector<std::pair<int, QString>> errors;
    std::vector<Message> messages;
    std::vector<PuttyClientStatus> statuses;
};

TEST_F(PuttyClientTest, CommandLineFollowsProtocolUserSizeAndPreference)
{
    struct Case {
        ConnProtocol protocol;
        std::optional<int> port;
        QString user;
        bool sized;
        bool prefer;
        QStringList expected;
    };
    // Without a port SSH takes 22 and Telnet 23. An empty user leaves out "-l", and a client that
    // was given no size leaves out "-W" and "-H".
    const std::vector<Case> cases{
        {ConnProtocol::emSsh, {}, "admin", true, false,
         {"-ssh", "-load", "non-launchable-session", "10.1.1.1", "-l", "admin", "-P", "22", "-W", "120", "-H", "40"}},
        {ConnProtocol::emSsh, 2222, "", true, false,
         {"-ssh", "-load", "non-launchable-session", "10.1.1.1", "-P", "2222", "-W", "120", "-H", "40"}},
        {ConnProtocol::emTelnet, {}, "admin", false, false,
         {"-telnet", "-load", "non-launchable-session", "10.1.1.1", "-l", "admin", "-P", "23"}},
        {ConnProtocol::emSsh, {}, "admin", false, true,
         {"-ssh", "-load", "non-launchable-session", "10.1.1.1", "-l", "admin", "-P", "22", "-prefer-known-hostkeys"}},
    };
    for (const Case& c : cases) {
        // Hides the member of the same name. No plink is started here, only its argument list is
        // built.
        PuttyClient& client = make(c.protocol, {.preferKnownHostkeys = c.prefer});
        PuttyConnOption option;
        option.protocol = c.protocol;
        option.host = "10.1.1.1";
        option.port = c.port;
        option.user = c.user;
        client.setConnectOption(option);
        if (c.sized)
            client.setTermSize(120, 40);
        EXPECT_EQ(client.getPlinkParameters(), c.expected);
    }
}

TEST_F(PuttyClientTest, KeyFileGoesToSshOnlyAndIsRemovedWhenPlinkExits)
{
    // Text puttygen cannot read: the key text file itself is handed on.
    for (ConnProtocol protocol : {ConnProtocol::emSsh, ConnProtocol::emTelnet}) {
        PuttyClient& client = make(protocol);
        bin->scenario("output");
        // Without this the second round would be satisfied by the entry of the first.
        connected.clear();
        ASSERT_TRUE(QCoro::waitFor(client.connect("10.1.1.1", QString("not a key"), QString("pp"), {}, QString("u"))));
        ASSERT_TRUE(waitUntil([&] { return !connected.empty(); }));
        const QStringList args = bin->args();
        const qsizetype i = args.indexOf("-i");
        if (protocol == ConnProtocol::emTelnet) {
            EXPECT_EQ(i, -1);
            EXPECT_EQ(args.at(args.indexOf("-P") + 1), "23");
        } else {
            ASSERT_GE(i, 0);
            const QString keyFile = args.at(i + 1);
            // The file has to be looked at while plink runs, because it is removed at the exit. It
            // is readable by its owner alone, and so is its folder.
            EXPECT_TRUE(keyFile.startsWith(core.fileSys.getTempDir()));
            EXPECT_EQ(TempDir::read(keyFile), "not a key");
            EXPECT_EQ(fileMode(keyFile), 0600);
            EXPECT_EQ(fileMode(core.fileSys.getTempDir()), 0700);
        }
        EXPECT_TRUE(QCoro::waitFor(client.disconnect()));
        // Holds for both protocols: no key file may stay behind.
        EXPECT_TRUE(QDir(core.fileSys.getTempDir()).isEmpty());
    }
}

TEST_F(PuttyClientTest, DisconnectWhileTheKeyIsConvertedStartsNoPlink)
{
    bin->install("fake_puttygen", "puttygen");
    bin->scenario("output");
    make();
    // The task runs up to its first wait before it is awaited, so the status is already
    // emConnecting while the conversion goes on.
    auto connecting = client->connect("10.1.1.1", QString("key text"), QString());
    EXPECT_EQ(client->status(), PuttyClientStatus::emConnecting);
    EXPECT_TRUE(QCoro::waitFor(client->disconnect()));
    // The interrupted connect must report false once it resumes and must not go on to start plink.
    EXPECT_FALSE(QCoro::waitFor(std::move(connecting)));
    EXPECT_EQ(client->status(), PuttyClientStatus::emDisconnected);
    EXPECT_EQ(bin->starts(), 0);
}

TEST_F(PuttyClientTest, FirstOutputOfEitherStreamConnects)
{
    // One scenario writes to standard output, the other to standard error; text there counts as a
    // failure only when it carries an error marker.
    for (const QString scenario : {"output", "stderr"}) {
        make();
        messages.clear();
        connected.clear();
        start(scenario);
        EXPECT_EQ(connected.front(), std::make_pair(true, QString()));
        EXPECT_EQ(client->status(), PuttyClientStatus::emConnected);
        EXPECT_EQ(messages.front(), (Message{0, "Connecting to 10.1.1.1...\r\n"}));
        EXPECT_TRUE(waitUntil([&] { return !shown().isEmpty(); }));
        EXPECT_TRUE(QCoro::waitFor(client->disconnect()));
        EXPECT_EQ(client->status(), PuttyClientStatus::emDisconnected);
    }
}

TEST_F(PuttyClientTest, ErrorBeforeOutputFailsWithItsTextAndEndsPlink)
{
    make();
    start("fatal");
    // The marker "FATAL ERROR:" is cut off and the rest kept as it is, with the leading blank and
    // the line end. The failure goes to the connect callback alone, not to the terminal or the
    // error callback.
    EXPECT_EQ(connected.front(), std::make_pair(false, QString(" Network error: Connection refused\n")));
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(waitUntil([&] { return client->status() == PuttyClientStatus::emExited; }));
    EXPECT_EQ(disconnected, 1);

    // plink that reports an error and stays must not be left behind.
    make();
    // The script hangs after its error, so plink can go away only if the client ends it.
    connected.clear();
    start("error");
    EXPECT_EQ(connected.front(), std::make_pair(false, QString(" refused\n")));
    EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 3000));
}

TEST_F(PuttyClientTest, SilenceTimesOutAndKillsPlink)
{
    // The script writes nothing by itself, so the one second runs out.
    make(ConnProtocol::emSsh, {.secondsTimeout = 1});
    start("silent");
    EXPECT_EQ(connected.front(), std::make_pair(false, QString("connection timeout")));
    EXPECT_TRUE(waitUntil([&] { return client->status() == PuttyClientStatus::emDisconnected && disconnected == 1; }));
    EXPECT_FALSE(plinkLeft());
}

TEST_F(PuttyClientTest, MissingOrUnrunnablePlinkFailsToStart)
{
    // With the file gone the search for the path fails, before any process is tried.
    bin->remove("plink");
    make();
    EXPECT_FALSE(QCoro::waitFor(client->connect("10.1.1.1")));
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_FALSE(connected.front().first);
    EXPECT_EQ(connected.front().second, "plink start failed, cann't find path of plink");
    EXPECT_EQ(client->status(), PuttyClientStatus::emExited);

    // A file that cannot be run fails only once the start has been tried.
    QFile(bin->file("assets/bin/linux/plink")).open(QIODevice::WriteOnly);
    // The empty file just created has no execute permission: the path is found now, the start
    // itself fails, and the message must differ from the one above.
    connected.clear();
    make();
    EXPECT_FALSE(QCoro::waitFor(client->connect("10.1.1.1")));
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_TRUE(connected.front().second.startsWith("plink start failed, ")) << connected.front().second.toStdString();
    EXPECT_NE(connected.front().second, "plink start failed, cann't find path of plink");
    EXPECT_EQ(client->status(), PuttyClientStatus::emExited);
    EXPECT_EQ(client->processId(), 0);
}

TEST_F(PuttyClientTest, UserPromptIsEchoedLocallyAndAnsweredWithLineFeed)
{
    make();
    // An empty user leaves "-l" out, so plink has to ask for the name.
    start("user", QString());
    EXPECT_TRUE(client->waitingUser());
    // The marker "NOTIFY USERNAME:" only switches the client to waiting and is not shown.
    EXPECT_EQ(shown(), "login as: ");
    EXPECT_EQ(bin->args().indexOf("-l"), -1);
    messages.clear();
    client->setTermSize(100, 30); // not while plink waits for an answer
    client->send("adm\r");
    // Each character is echoed as a message of its own, and the "\r" is shown as "\r\n" but
    // written to plink as "\n".
    EXPECT_EQ(messages, (std::vector<Message>{{1, "a"}, {1, "d"}, {1, "m"}, {1, "\r\n"}}));
    EXPECT_FALSE(client->waitingUser());
    // The prompt has been answered, so this is no longer echoed locally and may appear only once,
    // through the relay.
    client->send("x");
    // what plink read comes back as its output
    EXPECT_TRUE(waitUntil([&] { return shown().endsWith("\r\nadm\nx"); })) << shown().toStdString();
}

TEST_F(PuttyClientTest, PasswordPromptIsNotEchoedAndBothMarkersSetOnlyTheUserWait)
{
    make();
    start("password");
    EXPECT_TRUE(waitUntil([&] { return client->waitingPassword(); }));
    EXPECT_EQ(shown(), "Password: ");
    messages.clear();
    client->send("pw\r");
    // Nothing is shown at the moment of typing; the "pw\n" below is only what the script relays,
    // with the "\r" turned into "\n".
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(client->waitingPassword());
    EXPECT_TRUE(waitUntil([&] { return shown() == "pw\n"; })) << shown().toStdString();
    EXPECT_TRUE(QCoro::waitFor(client->disconnect()));

    make();
    messages.clear();
    connected.clear();
    start("both");
    EXPECT_TRUE(waitUntil([&] { return !shown().isEmpty(); }));
    EXPECT_TRUE(client->waitingUser());
    EXPECT_FALSE(client->waitingPassword());
    // Only the first marker is taken out; the second stays in the text and sets no wait.
    EXPECT_EQ(shown(), "NOTIFY PASSWORD:x");
}

TEST_F(PuttyClientTest, SizeCommandOnlyWhenConnectedAndNotAtAPrompt)
{
    make();
    // Before the connection the size is merely kept and becomes "-W 100 -H 30" on the command
    // line. Once connected, a new size is written into plink's input as a command, ahead of the
    // "ab" typed after it.
    client->setTermSize(100, 30);
    start("output");
    client->setTermSize(120, 40);
    client->send("ab");
    EXPECT_TRUE(waitUntil([&] { return shown() == "R1>$$set_term_size(120,40);ab"; })) << shown().toStdString();
    const QStringList args = bin->args();
    EXPECT_EQ(args.mid(args.indexOf("-W"), 4), (QStringList{"-W", "100", "-H", "30"}));
}

TEST_F(PuttyClientTest, InputWhileConnectingIsNotWritten)
{
    make();
    bin->scenario("silent");
    // Returns true with the client still connecting, because the script stays silent.
    ASSERT_TRUE(QCoro::waitFor(client->connect("10.1.1.1")));
    EXPECT_EQ(client->status(), PuttyClientStatus::emConnecting);
    client->send("typed\r");
    // The condition never holds, so this simply waits 200 ms. Had the text been written, the relay
    // would have returned it and that output would have completed the connection.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(client->status(), PuttyClientStatus::emConnecting);
    EXPECT_TRUE(QCoro::waitFor(client->disconnect()));
}

TEST_F(PuttyClientTest, DisconnectAndReconnectFollowTheStateTable)
{
    make();
    // A client that never ran has nothing to end: the result is false and no status change is
    // reported.
    EXPECT_FALSE(QCoro::waitFor(client->disconnect())); // emInit
    EXPECT_TRUE(statuses.empty());

    // reconnect on a client that never ran connects it
    bin->scenario("output");
    EXPECT_TRUE(QCoro::waitFor(client->reconnect()));
    ASSERT_TRUE(waitUntil([&] { return client->status() == PuttyClientStatus::emConnected; }));
    // Kept to prove later that this very process is gone.
    const qint64 first = client->processId();

    statuses.clear();
    // The status changes before the task is awaited, which leaves a moment in which reconnect must
    // be refused.
    auto disconnecting = client->disconnect();
    EXPECT_EQ(client->status(), PuttyClientStatus::emDisconnecting);
    EXPECT_FALSE(QCoro::waitFor(client->reconnect()));
    EXPECT_TRUE(QCoro::waitFor(std::move(disconnecting)));
    EXPECT_EQ(client->status(), PuttyClientStatus::emDisconnected);
    // The exit of plink is reported between two emDisconnected entries, so emExited is not the
    // final state of a requested disconnect.
    EXPECT_EQ(statuses, (std::vector<PuttyClientStatus>{PuttyClientStatus::emDisconnecting,
                                                        PuttyClientStatus::emDisconnected, PuttyClientStatus::emExited,
                                                        PuttyClientStatus::emDisconnected}));
    EXPECT_FALSE(QDir("/proc/" + QString::number(first)).exists());
    EXPECT_FALSE(QCoro::waitFor(client->disconnect()));

    // with new options: the new host, and the reconnecting notice
    PuttyConnOption option;
    option.host = "10.2.2.2";
    option.protocol = ConnProtocol::emTelnet;
    // This plink ends by itself, so the client stays in emExited and a later disconnect returns
    // false.
    bin->scenario("exit");
    EXPECT_TRUE(QCoro::waitFor(client->reconnect(option)));
    EXPECT_TRUE(waitUntil([&] { return client->status() == PuttyClientStatus::emExited; }));
    EXPECT_EQ(bin->args().mid(0, 4), (QStringList{"-telnet", "-load", "non-launchable-session", "10.2.2.2"}));
    EXPECT_TRUE(shown(0).endsWith("\r\nReconnecting to 10.2.2.2...\r\n"));
    EXPECT_TRUE(shown().endsWith("bye\r\n"));
    EXPECT_FALSE(QCoro::waitFor(client->disconnect()));
}

TEST_F(PuttyClientTest, CharacterSplitBetweenChunksArrivesWhole)
{
    make();
    start("split");
    // The line end comes only with the second chunk, while start already returns after the first.
    // The lone byte C3 must be held back until A9 completes it.
    EXPECT_TRUE(waitUntil([&] { return shown().contains("\r\n"); }));
    EXPECT_EQ(shown(), QString::fromUtf8("café\r\n"));
}

TEST_F(PuttyClientTest, CharacterCutByAChunkLosesNothingAfterIt)
{
    make();
    start("cut");
    EXPECT_TRUE(waitUntil([&] { return shown().contains("\r\n"); }));
    // The byte C3 is followed by an escape, which cannot continue it. It becomes one replacement
    // character, and the escape must survive or the colour sequence would turn into plain text.
    EXPECT_EQ(shown(), QStringLiteral("caf\uFFFD\x1b[31mred\x1b[0m\r\n"));
}

TEST_F(PuttyClientTest, CharacterCutByTheExitIsShownAsAReplacement)
{
    make();
    start("cut-exit");
    ASSERT_TRUE(waitUntil([&] { return client->status() == PuttyClientStatus::emExited; }));
    // No byte can follow after the exit, so the held C3 is given out as a replacement character
    // instead of being lost.
    EXPECT_EQ(shown(), QStringLiteral("bye\r\ncaf\uFFFD"));
    EXPECT_EQ(disconnected, 1);
}

TEST_F(PuttyClientTest, HostKeyQuestionIsLeftToTheUser)
{
    make();
    // The question comes on standard error and carries no error marker, so it counts as output and
    // completes the connection.
    start("hostkey");
    EXPECT_TRUE(connected.front().first);
    EXPECT_TRUE(waitUntil([&] { return shown().contains("Store key in cache?"); }));
    EXPECT_TRUE(shown().contains("The host key is not cached for this server:"));
    // Gives an automatic answer time to show up, which the relay would append to the text.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(shown().endsWith("i for more info) ")) << "nothing answered";
    client->send("y\r");
    // No prompt marker was seen, so the answer is neither echoed locally nor changed: the relay
    // returns "y\r" with its carriage return.
    EXPECT_TRUE(waitUntil([&] { return shown().endsWith("i for more info) y\r"); }));
}

} // namespace
