#include "varnel/view/connection/jumpbox_test_page_state.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include "tests/support/await_task.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"

namespace {

// A session client that the test drives: what the tester sent, and its callbacks to feed.
class ScriptedClient : public JumpboxTestClient {
public:
    explicit ScriptedClient(Callbacks given)
        : callbacks(std::move(given))
    {
    }
    void connect(const PuttyConnOption& given) override { option = given; }
    void send(const QString& text) override { sent += text; }
    QCoro::Task<bool> disconnect() override
    {
        ++disconnects;
        co_return true;
    }

    Callbacks callbacks;
    PuttyConnOption option;
    QString sent;
    int disconnects = 0;
};

Jumpbox defaultJumpbox()
{
    Jumpbox jumpbox;
    jumpbox.setDefaultPrompt();
    jumpbox.ipAddr = "127.0.0.1";
    jumpbox.port = 2323;
    jumpbox.userName = "u";
    jumpbox.password = "pass";
    return jumpbox;
}

class JumpboxTestPageStateTest : public ::testing::Test {
protected:
    void start(const Jumpbox& jumpbox, int timeout = 3)
    {
        core.writeConfig(QStringLiteral("[varnel]\ntestjumpbox.timeout=%1\n").arg(timeout).toUtf8());
        state = std::make_unique<JumpboxTestPageState>(
            jumpbox, JumpboxTestPageState::Services{
                         .config = core.config,
                         .log = core.log,
                         .clients = [this](ConnProtocol protocol, JumpboxTestClient::Callbacks callbacks) {
                             protocols.append(protocol);
                             auto made = std::make_unique<ScriptedClient>(std::move(callbacks));
                             client = made.get();
                             return made;
                         },
                         .askHostKey = [this](QString warning) -> QCoro::Task<bool> {
                             warnings.append(warning);
                             co_return co_await answer;
                         },
                         .clock = [] { return QTime(13, 5, 9); }});
        state->initState();
    }

    // Each event as the client reports it: "+" connected, "-text" failed, "<text" output,
    // "!text" an error, "x" the host closed the connection.
    void feed(const QStringList& events)
    {
        for (const QString& event : events) {
            const QString text = event.mid(1);
            switch (event.at(0).toLatin1()) {
            case '+': client->callbacks.onConnected(true, {}); break;
            case '-': client->callbacks.onConnected(false, text); break;
            case '<': client->callbacks.onMessage(1, text); break;
            case '!': client->callbacks.onError(-1, text); break;
            case 'x': client->callbacks.onDisConnected(); break;
            }
        }
    }

    // The log's lines without their times.
    QStringList lines() const
    {
        QStringList out;
        for (const QString& line : state->log().split('\n', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(line.startsWith("01:05:09 ")) << line.toStdString();
            out.append(line.mid(9));
        }
        return out;
    }
    bool complete() const { return state->status() == TestConnStatus::TEST_COMPLETE; }

    TestServices core;
    QCoro::Task<bool> answer = []() -> QCoro::Task<bool> { co_return true; }();
    QStringList warnings;
    QList<ConnProtocol> protocols;
    ScriptedClient* client = nullptr;
    std::unique_ptr<JumpboxTestPageState> state;
};

TEST_F(JumpboxTestPageStateTest, ClockTextIsTwelveHourWithoutMarker)
{
    const std::pair<QTime, QString> rows[] = {{QTime(0, 0, 0), "12:00:00"},   {QTime(0, 59, 7), "12:59:07"},
                                              {QTime(9, 4, 5), "09:04:05"},   {QTime(12, 30, 0), "12:30:00"},
                                              {QTime(13, 5, 9), "01:05:09"},  {QTime(23, 59, 59), "11:59:59"}};
    for (const auto& [time, text] : rows)
        EXPECT_EQ(JumpboxTestPageState::clockText(time), text) << time.toString().toStdString();
}

TEST_F(JumpboxTestPageStateTest, StepsOfEachRunGiveTheirLines)
{
    const QString prefix = "Telnet login to Jumpbox 127.0.0.1";
    const QString connected = "Connect to Jumpbox 127.0.0.1 successfully";
    const QString userLine = "Sending username:\"u\"";
    const QString passwordLine = "Sending password:\"****\"";
    const QString quitLine = "Sending \"exit\r\" command";
    const QString good = "---Jumpbox is tested successfully---";
    const QString bad = "---Jumpbox is tested unsuccessfully---";
    const auto withCommand2 = [](QString passwordPrompt) {
        Jumpbox jumpbox = defaultJumpbox();
        jumpbox.enableCmd = "enable";
        jumpbox.enablePasswordPrompt = passwordPrompt;
        jumpbox.enablePassword = "en-secret";
        jumpbox.enablePrompt = "#";
        return jumpbox;
    };
    Jumpbox modeOnly = defaultJumpbox();
    modeOnly.enablePrompt = "jump# ";
    struct Row {
        const char* name;
        Jumpbox jumpbox;
        QStringList events;
        QStringList expected;
        QString sent;
    };
    const QList<Row> rows = {
        {"default prompts, the password prompt split over two reads",
         defaultJumpbox(),
         {"+", "<Trying...\r\nlogin: ", "<pass", "<word: ", "<\r\nLast login\r\njump> "},
         {prefix, connected, userLine, passwordLine, quitLine, good},
         "u\rpass\rexit\r"},
        {"Command 2 succeeds at the mode prompt only",
         withCommand2("Password:"),
         {"+", "<login: ", "<password: ", "<jump> ", "<Password: ", "<jump #"},
         {prefix, connected, userLine, passwordLine, "Sending \"enable\r\" command", quitLine, good},
         "u\rpass\renable\ren-secret\rexit\r"},
        {"Command 2 password sharing the mode prompt is never shown",
         withCommand2("#"),
         {"+", "<login: ", "<password: ", "<jump> ", "<jump #", "<jump #"},
         {prefix, connected, userLine, passwordLine, "Sending \"enable\r\" command", quitLine, good},
         "u\rpass\renable\ren-secret\rexit\r"},
        {"mode prompt without Command 2, then the host closes",
         modeOnly,
         {"+", "<login: ", "<password: ", "<jump> ", "x"},
         {prefix, connected, userLine, passwordLine, quitLine, prefix + " is disconnected", bad},
         "u\rpass\rexit\r"},
        {"connection refused",
         defaultJumpbox(),
         {"- Connection refused"},
         {prefix, "Connect to Jumpbox 127.0.0.1 failed ,error: Connection refused", bad},
         ""},
        {"an error line before success",
         defaultJumpbox(),
         {"+", "<login: ", "! boom"},
         {prefix, connected, userLine, prefix + " error: boom", bad},
         "u\r"},
        {"closed right after the quit command",
         defaultJumpbox(),
         {"+", "<login: ", "<password: ", "<jump> ", "x"},
         {prefix, connected, userLine, passwordLine, quitLine, prefix + " is disconnected", good},
         "u\rpass\rexit\r"},
        {"an error after success adds no error line",
         defaultJumpbox(),
         {"+", "<login: ", "<password: ", "<jump> ", "! late", "! later"},
         {prefix, connected, userLine, passwordLine, quitLine, good},
         "u\rpass\rexit\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start(row.jumpbox);
        ASSERT_NE(client, nullptr);
        feed(row.events);
        EXPECT_TRUE(waitUntil([this] { return complete(); }, 5000));
        EXPECT_EQ(lines(), row.expected);
        EXPECT_EQ(client->sent, row.sent);
        EXPECT_FALSE(state->log().contains("en-secret"));
        EXPECT_FALSE(state->log().contains("pass\""));
        state.reset();
        client = nullptr;
    }
    EXPECT_EQ(protocols.first(), ConnProtocol::emTelnet);
}

TEST_F(JumpboxTestPageStateTest, TimeOutComesFromTheSettingAndEndsTheTest)
{
    const QString prefix = "SSH login to Jumpbox 127.0.0.1";
    Jumpbox ssh = defaultJumpbox();
    ssh.mode = 1;
    start(ssh, 0);
    EXPECT_EQ(state->timeout(), 0);
    EXPECT_EQ(client->option.protocol, ConnProtocol::emSsh);
    EXPECT_EQ(client->option.host, "127.0.0.1");
    EXPECT_EQ(client->option.port, 2323);
    ASSERT_TRUE(waitUntil([this] { return complete(); }, 5000));
    EXPECT_EQ(lines(), (QStringList{prefix, "CLI timeout(0) seconds, disconnect to Jumpbox 127.0.0.1",
                                    prefix + " is disconnected\r", "---Jumpbox is tested unsuccessfully---"}));
    EXPECT_EQ(client->disconnects, 1);
    // Late output is still answered, but the result stands.
    feed({"<login: "});
    EXPECT_EQ(lines().size(), 5);
    EXPECT_EQ(lines().last(), "Sending username:\"u\"");

    start(ssh, -5);
    EXPECT_EQ(state->timeout(), JumpboxTestPageState::kDefaultTimeout);
    start(ssh, 1);
    feed({"+", "<nothing the script knows"});
    ASSERT_TRUE(waitUntil([this] { return complete(); }, 5000));
    EXPECT_EQ(lines().at(2), "CLI timeout(1) seconds, disconnect to Jumpbox 127.0.0.1");
}

TEST_F(JumpboxTestPageStateTest, BadPromptFailsAtOnceWithoutAClient)
{
    Jumpbox jumpbox = defaultJumpbox();
    jumpbox.loginPrompt = "regex:(";
    start(jumpbox);
    EXPECT_TRUE(complete());
    EXPECT_TRUE(protocols.isEmpty());
    const QStringList shown = state->log().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.first().mid(9), "Compile Autologin Script Error:");
    EXPECT_TRUE(shown.at(1).startsWith("invalid regex pattern:'")) << shown.at(1).toStdString();
    EXPECT_EQ(shown.last().mid(9), "---Jumpbox is tested unsuccessfully---");
}

TEST_F(JumpboxTestPageStateTest, HostKeyQuestionGoesToTheUserWithTheTimerPaused)
{
    const QString question = "The host key is not cached for this server:\r\n  127.0.0.1 (port 22)\r\n"
                             "The server's ssh-ed25519 key fingerprint is:\r\n  ssh-ed25519 255 SHA256:abc\r\n"
                             "If you trust this host, enter \"y\" to add the key to\r\nPuTTY's cache and carry on connecting.\r\n"
                             "Store key in cache? (y/n, Return cancels connection, i for more info) ";
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted);
        QCoro::Task<bool> later = [](bool yes) -> QCoro::Task<bool> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            co_return yes;
        }(trusted);
        answer = std::move(later);
        Jumpbox ssh = defaultJumpbox();
        ssh.mode = 1;
        start(ssh);
        feed({"+", "<" + question.left(40), "<" + question.mid(40)});
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.last().startsWith("The host key is not cached for this server:\n"));
        EXPECT_TRUE(warnings.last().contains("SHA256:abc"));
        EXPECT_TRUE(state->askingHostKey());
        EXPECT_FALSE(state->timerActive());
        EXPECT_TRUE(client->sent.isEmpty()) << "nothing answered by itself";
        ASSERT_TRUE(waitUntil([this] { return !state->askingHostKey(); }, 5000));
        EXPECT_EQ(client->sent, trusted ? "y\r" : "\r");
        EXPECT_TRUE(state->timerActive());
        warnings.clear();
    }
}

TEST_F(JumpboxTestPageStateTest, ClosingDisconnectsAndWritesNothingMore)
{
    start(defaultJumpbox());
    feed({"+", "<login: "});
    const QString before = state->log();
    awaitTask(state->close());
    EXPECT_EQ(client->disconnects, 1);
    EXPECT_FALSE(state->timerActive());
    feed({"<password: ", "x", "! gone"});
    EXPECT_EQ(state->log(), before);
}

} // namespace
