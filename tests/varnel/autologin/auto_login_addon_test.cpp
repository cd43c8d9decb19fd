/*
 * Tests how the auto-login add-on answers a device's prompts inside a PuttyTerminal. The plain
 * tests call onConnected by hand and write text into the terminal, so they need no device; the rig
 * tests open sessions to loopback devices and read the screen to see how far the login came. In
 * both, device() supplies the record, a successful connect builds the login frame from it, and the
 * frame decides which commands go out. Secrets are looked for on the screen and in the logs, where
 * they must not appear.
 */
#include "varnel/autologin/auto_login_addon.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include "pentrel/terminal/terminal.h"
#include "tests/support/device_rig.h"
#include "tests/support/putty_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/autologin/log_tail.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/shared_device_setting.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"

namespace {

// Upper limit for one wait on the rig. A wait ends as soon as its condition holds, so only a
// failing test spends the full time; checks that something does not happen use shorter limits,
// because they run to their end.
constexpr int loginMs = 20000;

QString screenText(Terminal& terminal)
{
    const PentrelHelper helper(terminal);
    QStringList lines;
    for (int i = 0; i < helper.getLineCount(); ++i) {
        QString line = helper.getLineText(i);
        // Only trailing blanks are cut, so a row "R1#   " reads "R1#" and the prompt checks do not
        // depend on padding.
        while (line.endsWith(' '))
            line.chop(1);
        lines.append(line);
    }
    return lines.join('\n');
}

// A device record with the prompts of the device simulator.
std::shared_ptr<ConnectionData> device(int accessMethod, int port, const QString& user, const QString& password,
                                       const QString& enablePassword)
{
    auto data = std::make_shared<ConnectionData>();
    data->isLocal = false;
    data->name = "R1";
    data->stDeviceSetting.hostname = "R1";
    data->stDeviceSetting.manageIp = "127.0.0.1";
    CliSetting& cli = data->stDeviceSetting.cliSetting;
    // The callers pass 0 together with Telnet ports and 1 together with SSH ports.
    cli.AccessMethod = accessMethod;
    cli.UserName = user;
    cli.UserPassword = password;
    cli.EnablePassword = enablePassword;
    cli.port(port);
    SharedDeviceSetting shared;
    shared.EnableCmd = "enable";
    shared.CliSetting.LoginPrompt = "Username:";
    // This prompt and the enable prompt below differ only in the case of one letter. Expect
    // strings match without regard to case, so the text alone cannot tell the two apart.
    shared.CliSetting.PasswordPrompt = "password:";
    shared.CliSetting.NonprivilegePrompt = ">";
    shared.CliSetting.EnablePasswordPrompt = "Password:";
    shared.CliSetting.PrivilegePrompt = "#";
    Json map = Json::object();
    shared.saveToJson(map);
    // The shared settings travel as JSON text inside the record. Tests that need a failing script
    // build put broken text into this field.
    data->devSetting = JsonUtil::toText(map);
    return data;
}

// Notes the connect results that reach the add-on after the auto-login one.
class ConnectProbe : public PuttyTerminalAddon {
public:
    // The list belongs to the test and is held by reference, so it must outlive the add-on.
    explicit ConnectProbe(QStringList& seen) : m_seen(seen) {}
    void onConnected(bool ok, const QString&) override { m_seen.append(ok ? "ok" : "failed"); }

private:
    QStringList& m_seen;
};

TEST(AutoLoginAddonTest, NotSendEntriesBlockCommandsWhateverTheirCase)
{
    TestServices core;
    // An empty string is found in any text, so the "show version" check below also shows that the
    // empty entry blocks nothing.
    core.writeConfig("[autocommand]\nnotsend=[\"reload\", \"\"]\n");
    PuttyTerminal session(core.session(), device(1, 22, "admin", "pw", "en"), false, 20);
    auto owned = std::make_unique<AutoLoginAddon>(core.session());
    // use() takes ownership, so the plain pointer is kept for the checks and is valid only while
    // the session holds the add-on.
    AutoLoginAddon* addon = owned.get();
    session.use(std::move(owned));
    addon->onConnected(true, {});
    ASSERT_NE(addon->frame(), nullptr);
    EXPECT_TRUE(addon->isNotSend("reload\r"));
    // An entry also blocks longer commands that begin with it, here "reload" against "Reload in
    // 5".
    EXPECT_TRUE(addon->isNotSend("Reload in 5\r"));
    EXPECT_FALSE(addon->isNotSend("show version\r"));
    EXPECT_FALSE(addon->onOutputCommand("RELOAD", LoginContext{}));
    // A failed attempt builds nothing.
    AutoLoginAddon idle(core.session());
    // attach() is given the session but no ownership of the add-on, so idle stays a local object.
    // It is declared after the session and is destroyed before it.
    idle.attach(session);
    idle.onConnected(false, "refused");
    EXPECT_EQ(idle.frame(), nullptr);
}

TEST(AutoLoginAddonTest, ThePasswordPromptsOfTheLoginAreSecretPrompts)
{
    TestServices core;
    PuttyTerminal session(core.session(), device(0, 23, "admin", "pw", "en"), false, 20);
    auto owned = std::make_unique<AutoLoginAddon>(core.session());
    AutoLoginAddon* addon = owned.get();
    session.use(std::move(owned));
    EXPECT_FALSE(session.waitsForSecret());
    // The screen now ends in a password prompt, yet without a built login there are no prompts to
    // compare it with.
    session.terminal().write(QStringLiteral("Connecting...\r\nPassword: "));
    EXPECT_FALSE(session.waitsForSecret()); // no login built yet
    addon->onConnected(true, {});
    // Each text is added to the same screen, so the answer must follow the newest line and turn
    // back to false once a prompt has been passed. The last text is no secret prompt here because
    // the record has no private key, and so no pass phrase to ask for.
    const std::vector<std::pair<QString, bool>> lines = {
        {"\r\nUsername: ", false}, {"\r\npassword: ", true}, {"\r\nR1>", false},
        {"enable\r\nPassword: ", true}, {"\r\nR1#", false}, {"\r\nPassphrase for key \"k\": ", false},
    };
    for (const auto& [text, secret] : lines) {
        session.terminal().write(text);
        EXPECT_EQ(session.waitsForSecret(), secret) << text.toStdString();
    }
}

TEST(AutoLoginAddonTest, FailedBuildDropsTheEarlierFrameUntilABuildSucceeds)
{
    TestServices core;
    auto data = device(1, 22, "admin", "pw", "en");
    PuttyTerminal session(core.session(), data, false, 20);
    AutoLoginAddon addon(core.session());
    addon.attach(session);
    addon.onConnected(true, {});
    ASSERT_NE(addon.frame(), nullptr);
    // The session holds the same record through a shared pointer, so a change to data->devSetting
    // reaches the next build.
    const QString good = data->devSetting;
    // This is valid JSON, but "regex:(" has an open group and cannot be compiled, so the build
    // fails in the expect pattern and not while the text is parsed.
    data->devSetting = R"({"CliSetting":{"AccessMethod":1,"TelnetPort":23,"SSHPort":22,"LoginPrompt":"regex:("}})";
    addon.onConnected(true, {});
    // The old frame must go: it was built from other settings and could otherwise go on answering
    // prompts.
    EXPECT_EQ(addon.frame(), nullptr);
    EXPECT_TRUE(screenText(session.terminal()).contains("Failed to Build autologin script,will not send any autologin command."));
    data->devSetting = good;
    addon.onConnected(true, {});
    ASSERT_NE(addon.frame(), nullptr);
    // The new frame starts at the first mode and takes over no progress from the earlier one.
    EXPECT_EQ(addon.frame()->curModeIndex, 0);
}

TEST(AutoLoginAddonTest, DebugModeLogsTheScriptsWithSecretsMasked)
{
    TestServices core;
    core.writeConfig("[varnel]\ndebug=1\n");
    const LogTail mainLog(core, "varnel.log");
    // The three secrets differ from each other, so a leak in the log can be traced to the login
    // password, the enable password or the key's pass phrase.
    auto data = device(1, 22, "admin", "pw-secret-1", "en-secret-2");
    auto key = std::make_shared<NsSshPrivateKey>();
    key->passwordPhrase = "pp-secret-3";
    data->privateKey(key);
    PuttyTerminal session(core.session(), data, false, 20);
    AutoLoginAddon addon(core.session());
    addon.attach(session);
    addon.onConnected(true, {});
    const QString text = mainLog.text();
    ASSERT_TRUE(mainLog.hasLine("DEBUG", "build login script:")) << text.toStdString();
    // The scripts must really be in the log, otherwise the missing secrets below would prove
    // nothing.
    for (const char* name : {"Preprocess Script Mode", "Non-privilege Mode", "Privilege Mode", "SendStrParsed",
                             "expectStrParsed"})
        EXPECT_TRUE(text.contains(name)) << name;
    for (const char* secret : {"pw-secret-1", "en-secret-2", "pp-secret-3"})
        EXPECT_FALSE(text.contains(secret)) << secret;
}

// Sessions over our plink and the loopback device rig; nothing is typed into a login session. The
// SSH host-key question is the user's, so a setup session answers it once per port beforehand.
class AutoLoginAddonRigTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        rig = DeviceRig::get();
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
    }

    void TearDown() override
    {
        // The session goes first, while the other members still exist. connects is declared after
        // session, so it would be destroyed earlier, although the probe inside the session refers
        // to it.
        close(session);
    }

    static void close(std::unique_ptr<PuttyTerminal>& terminal)
    {
        // waitFor blocks until the disconnect has finished, so the terminal is not destroyed in
        // the middle of it. A null pointer is accepted, as when a test ends before it opened a
        // session.
        if (terminal && terminal->isConnected())
            QCoro::waitFor(terminal->disconnect());
        terminal.reset();
    }

    void cacheHostKey(int port)
    {
        // The probe session gets no auto-login add-on, so the host-key question stays open until
        // it is answered here.
        auto probe = std::make_unique<PuttyTerminal>(core.session(), device(1, port, rig->user(), {}, {}), false, 20);
        probe->onResize(100, 30);
        ASSERT_TRUE(waitUntil([&] { return screenText(probe->terminal()).contains("Store key in cache?"); }, loginMs));
        probe->onInputData("y\r");
        // The password prompt comes after the host-key question, so seeing it means that the
        // answer was taken. The probe is closed without logging in.
        ASSERT_TRUE(waitUntil([&] { return screenText(probe->terminal()).contains("password:"); }, loginMs));
        close(probe);
    }

    void open(std::shared_ptr<ConnectionData> data)
    {
        session = std::make_unique<PuttyTerminal>(core.session(), std::move(data), false, 20);
        // Both add-ons are in place before onResize, so neither can miss the connect result.
        session->use(std::make_unique<AutoLoginAddon>(core.session()));
        session->use(std::make_unique<ConnectProbe>(connects));
        session->onResize(100, 30);
    }

    QString text() { return screenText(session->terminal()); }
    bool ends(const QString& prompt, int ms = loginMs)
    {
        // The trim drops the empty rows below the cursor and the blank after a prompt, so the last
        // visible text is what counts: "R1>enable", "Password:", "R1#" ends with "R1#".
        return waitUntil([&] { return text().trimmed().endsWith(prompt); }, ms);
    }

    const DeviceRig* rig = nullptr;
    PuttyHome home;
    std::unique_ptr<PuttyTerminal> session;
    QStringList connects;
};

TEST_F(AutoLoginAddonRigTest, SshDeviceWithPasswordAndEnableEndsPrivileged)
{
    const LogTail puttyLog(core);
    cacheHostKey(rig->sshPort());
    open(device(1, rig->sshPort(), rig->user(), rig->password(), rig->enablePassword()));
    ASSERT_TRUE(ends("R1#")) << text().toStdString();
    // One result only: the session that cached the host key had no probe add-on.
    EXPECT_EQ(connects, QStringList{"ok"});
    const QString shown = text();
    // The prompt followed by the command shows that the script passed through the non-privileged
    // mode and typed "enable" there.
    EXPECT_TRUE(shown.contains("R1>enable"));
    EXPECT_FALSE(shown.contains(rig->password()));
    EXPECT_FALSE(shown.contains(rig->enablePassword()));
    EXPECT_FALSE(puttyLog.text().contains(rig->password()));
    EXPECT_FALSE(puttyLog.text().contains(rig->enablePassword()));
}

TEST_F(AutoLoginAddonRigTest, KeyWithPassPhraseLogsIn)
{
    cacheHostKey(rig->sshPort());
    // The password is left empty, so the login depends on the key and its pass phrase; the enable
    // password is still needed to reach "R1#".
    auto data = device(1, rig->sshPort(), rig->user(), {}, rig->enablePassword());
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "key-pp";
    key->keyContent = QString::fromUtf8(TempDir::read(rig->passphraseKeyFile()));
    key->passwordPhrase = rig->keyPassphrase();
    data->privateKey(key);
    open(data);
    ASSERT_TRUE(ends("R1#")) << text().toStdString();
    EXPECT_TRUE(text().contains("Passphrase for key"));
    EXPECT_FALSE(text().contains(rig->keyPassphrase()));
}

TEST_F(AutoLoginAddonRigTest, TelnetDeviceAnswersItsOwnPrompts)
{
    // Telnet has no host key, so nothing is cached beforehand.
    open(device(0, rig->telnetPort(), rig->user(), rig->password(), rig->enablePassword()));
    ASSERT_TRUE(ends("R1#")) << text().toStdString();
    const QString shown = text();
    // The device echoes the user name, which shows that it was typed at its prompt; the password
    // typed after it must not show.
    EXPECT_TRUE(shown.contains("Username: " + rig->user()));
    EXPECT_FALSE(shown.contains(rig->password()));
}

TEST_F(AutoLoginAddonRigTest, ChallengeIsAnsweredDuringTheLoginOnly)
{
    // The challenge device listens on its own port, so its host key needs an answer of its own.
    cacheHostKey(rig->sshPort("challenge"));
    auto data = device(1, rig->sshPort("challenge"), rig->user(), rig->password(), rig->enablePassword());
    data->stDeviceSetting.cliSetting.decodeChallengeEnable = true;
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "challenge-key";
    key->keyContent = QString::fromUtf8(TempDir::read(rig->challengeKeyFile()));
    data->decodeChallengePrivateKey(key);
    // In the rule the first placeholder marks where the enciphered text stands in the prompt, and
    // the second is replaced by the decoded code in the answer.
    data->globalCliSetting.decodeChallengeRule.append(
        DecodeChallengeRule{"Challenge: $(challenge text) Response:", "$(challenge code)"});
    const LogTail puttyLog(core);
    open(data);
    ASSERT_TRUE(ends("R1#")) << text().toStdString();
    EXPECT_TRUE(text().contains("Challenge: "));
    EXPECT_FALSE(text().contains("% Challenge failed"));
    EXPECT_EQ(puttyLog.text().count("challenge response valid"), 1);

    // The same kind of text after the login is the device's output, not a question for us.
    session->onInputData("challenge\r");
    ASSERT_TRUE(ends("Response:")) << text().toStdString();
    // The wait is expected to run out: for 1.5 seconds the prompt must stay last on the screen,
    // since an answer from the add-on would move the text on.
    EXPECT_FALSE(waitUntil([&] { return !text().trimmed().endsWith("Response:"); }, 1500)) << text().toStdString();
    EXPECT_EQ(puttyLog.text().count("challenge response valid"), 1);
    session->onInputData("no\r");
    ASSERT_TRUE(ends("R1#")) << text().toStdString();
    // The device judged the "no" typed by hand and turned it down. With no "accepted" line either,
    // no valid answer went out besides it.
    EXPECT_TRUE(text().contains("% Challenge failed"));
    EXPECT_FALSE(text().contains("% Challenge accepted"));
}

TEST_F(AutoLoginAddonRigTest, JumpboxByTelnetReachesTheNestedDeviceBySsh)
{
    auto data = device(1, 22, rig->user(), rig->password(), rig->enablePassword());
    // This address is meant for the jumpbox and not for the test machine: the session goes to the
    // jumpbox on loopback, and the jumpbox is told to connect here.
    data->stDeviceSetting.manageIp = "10.0.0.2";
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->ipAddr = "127.0.0.1";
    jumpbox->port = rig->telnetPort("jump");
    jumpbox->mode = 0;
    jumpbox->userName = rig->user();
    jumpbox->password = rig->password();
    jumpbox->loginPrompt = "Username:";
    jumpbox->passwordPrompt = "Password:";
    jumpbox->commandPrompt = "jump$";
    jumpbox->SSHCommand = "ssh -l $(USERNAME) -p $(PORT) $(IP)";
    jumpbox->telnetCommand = "telnet $(IP) $(PORT)";
    data->jumpbox(jumpbox);
    open(data);
    // "R2#" is the nested device's prompt, so the login did not stop at the jumpbox.
    ASSERT_TRUE(ends("R2#")) << text().toStdString();
    EXPECT_TRUE(text().contains("jump$ ssh -l " + rig->user() + " -p 22 10.0.0.2"));
    EXPECT_FALSE(text().contains(rig->password()));
}

TEST_F(AutoLoginAddonRigTest, NotSendCommandIsNeverTyped)
{
    // The entry is in capitals while the device's enable command is in small letters, so it must
    // match regardless of case.
    core.writeConfig("[autocommand]\nnotsend=[\"ENABLE\"]\n");
    open(device(0, rig->telnetPort(), rig->user(), rig->password(), rig->enablePassword()));
    ASSERT_TRUE(ends("R1>")) << text().toStdString();
    // Being stuck at "R1>" can only be shown by waiting: neither the command nor the privileged
    // prompt may turn up in this time.
    EXPECT_FALSE(waitUntil([&] { return text().contains("enable") || text().contains("R1#"); }, 1500))
        << text().toStdString();
}

TEST_F(AutoLoginAddonRigTest, BrokenScriptIsReportedAndTheChainGoesOn)
{
    const LogTail mainLog(core, "varnel.log");
    auto data = device(0, rig->telnetPort(), rig->user(), rig->password(), rig->enablePassword());
    data->devSetting = "{not json";
    open(data);
    ASSERT_TRUE(waitUntil([&] { return text().contains("Failed to Build autologin script,will not send any "
                                                       "autologin command."); },
                          loginMs))
        << text().toStdString();
    // The probe comes after the auto-login add-on, so its "ok" shows that the failed build did not
    // stop the connect result from being passed on.
    EXPECT_EQ(connects, QStringList{"ok"});
    EXPECT_TRUE(mainLog.hasLine("ERROR", "Failed to Build autologin script,will not send any autologin command,Error: "));
    // The connection itself stays usable: the device's prompt still arrives, but no user name is
    // typed into it.
    ASSERT_TRUE(waitUntil([&] { return text().contains("Username:"); }, loginMs));
    EXPECT_FALSE(waitUntil([&] { return text().contains("Username: " + rig->user()); }, 1000));
}

} // namespace
