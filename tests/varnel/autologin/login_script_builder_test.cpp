#include <gtest/gtest.h>

#include <QStringList>

#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "varnel/autologin/login_script_builder.h"
#include "varnel/model/connection_data.h"

namespace {

struct ItemView {
    ItemView(QString e, QString s, bool h = false, QList<int> d = {})
        : expect(std::move(e)), send(std::move(s)), hide(h), dependencies(std::move(d))
    {
    }

    QString expect;
    QString send;
    bool hide = false;
    QList<int> dependencies;

    bool operator==(const ItemView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ItemView& item)
{
    return out << item.expect.toStdString() << " -> " << item.send.toStdString() << (item.hide ? " (hidden)" : "");
}

std::vector<ItemView> itemsOf(const LoginScript& script)
{
    std::vector<ItemView> items;
    for (const auto& item : script.expectItems)
        items.push_back({item->ExpectStr, item->SendStr, item->Hide, item->Dependencies});
    return items;
}

QStringList namesOf(const AutoLoginFrame& frame)
{
    QStringList names;
    for (const auto& script : frame.loginScripts)
        names.append(script->name);
    return names;
}

class LoginScriptBuilderTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        shared.EnableCmd = "enable";
        shared.CliSetting.LoginPrompt = "Username:";
        shared.CliSetting.PasswordPrompt = "Password:";
        shared.CliSetting.NonprivilegePrompt = ">";
        shared.CliSetting.EnablePasswordPrompt = "Password:";
        shared.CliSetting.PrivilegePrompt = "#";
        CliSetting& cli = connection.stDeviceSetting.cliSetting;
        cli.UserName = "admin";
        cli.UserPassword = "pw-1";
        cli.EnableUsername = "boss";
        cli.EnablePassword = "en-1";
        cli.AccessMethod = 1;
        cli.SSHPort = 22;
        cli.TelnetPort = 2323;
        connection.stDeviceSetting.manageIp = "10.1.1.1";
        connection.stDeviceSetting.hostname = "R1";
    }

    std::unique_ptr<AutoLoginFrame> build()
    {
        Json map = Json::object();
        shared.saveToJson(map);
        connection.devSetting = JsonUtil::toText(map);
        auto frame = LoginScriptBuilder::buildLoginScript(core.log, connection);
        frame->outputCallback = [this](const QString& command, const LoginContext&) {
            sent.append(command);
            return true;
        };
        return frame;
    }

    static std::shared_ptr<Jumpbox> jumpbox()
    {
        auto box = std::make_shared<Jumpbox>();
        box->loginPrompt = "login:";
        box->userName = "jumper";
        box->passwordPrompt = "Password:";
        box->password = "jump-pw";
        box->yesNoPrompt = "(yes/no)?";
        box->commandPrompt = "jump$";
        box->SSHCommand = "ssh -l $(USERNAME) -p $(PORT) $(IP)";
        box->telnetCommand = "telnet $(IP) $(PORT)";
        box->quitCmd = "exit";
        return box;
    }

    SharedDeviceSetting shared;
    ConnectionData connection;
    QStringList sent;
};

TEST_F(LoginScriptBuilderTest, ModesFromThePrompts)
{
    for (const bool enableUser : {false, true}) {
        SCOPED_TRACE(enableUser);
        shared.CliSetting.EnableUsernameprompt = enableUser ? "User:" : "";
        const auto frame = build();
        ASSERT_TRUE(frame->preProcessScript);
        EXPECT_EQ(frame->preProcessScript->name, "Preprocess Script Mode");
        EXPECT_TRUE(frame->preProcessScript->expectItems.empty());
        EXPECT_EQ(namesOf(*frame), (QStringList{"Non-privilege Mode", "Privilege Mode"}));
        EXPECT_EQ(itemsOf(*frame->loginScripts[0]),
                  (std::vector<ItemView>{{"Username:", "admin"}, {"Password:", "pw-1", true}, {">", ""}}));
        std::vector<ItemView> privileged{{">", "enable"}};
        if (enableUser)
            privileged.push_back({"User:", "boss"});
        privileged.push_back({"Password:", "en-1", true});
        privileged.push_back({"#", ""});
        EXPECT_EQ(itemsOf(*frame->loginScripts[1]), privileged);
    }
}

TEST_F(LoginScriptBuilderTest, FrameAnswersEachPromptAndMovesThroughTheModes)
{
    const auto frame = build();
    EXPECT_TRUE(frame->input("Username: "));
    EXPECT_TRUE(frame->input("Password: "));
    // The user prompt ends the first mode and is answered by the second in the same call.
    EXPECT_TRUE(frame->input("R1>"));
    EXPECT_EQ(frame->curModeIndex, 1);
    EXPECT_TRUE(frame->input("Password: "));
    EXPECT_TRUE(frame->input("R1#"));
    EXPECT_EQ(frame->curModeIndex, 2);
    EXPECT_FALSE(frame->input("R1>"));
    EXPECT_FALSE(frame->input(""));
    EXPECT_EQ(frame->lastInput, "R1>");
    EXPECT_EQ(sent, (QStringList{"admin\r", "pw-1\r", "enable\r", "en-1\r"}));
}

TEST_F(LoginScriptBuilderTest, PassphraseScriptAnswersBesideEveryMode)
{
    auto key = std::make_shared<NsSshPrivateKey>();
    key->passwordPhrase = "pp-1";
    connection.privateKey(key);
    const auto frame = build();
    ASSERT_EQ(frame->preProcessScript->expectItems.size(), 1u);
    EXPECT_EQ(itemsOf(*frame->preProcessScript)[0],
              (ItemView{"regex:Passphrase for key [^\\:]*\\:\\s*", "pp-1", true}));
    frame->curModeIndex = 5;
    // The pass phrase goes out once; as the last item of a script without modes it does not count
    // as having acted, so the line goes on to the current mode.
    frame->input("Passphrase for key \"rig-key-pp\": ");
    frame->input("Passphrase for key \"rig-key-pp\": ");
    EXPECT_EQ(sent, QStringList{"pp-1\r"});

    // Through a jumpbox the jumpbox's own key counts, not the connection's.
    auto box = jumpbox();
    connection.jumpbox(box);
    EXPECT_TRUE(build()->preProcessScript->expectItems.empty());
    auto boxKey = std::make_shared<NsSshPrivateKey>();
    boxKey->passwordPhrase = "box-pp";
    box->linkedKey(boxKey);
    EXPECT_EQ(build()->preProcessScript->expectItems[0]->SendStr, "box-pp");
}

TEST_F(LoginScriptBuilderTest, JumpCommands)
{
    struct Case {
        int access;
        QString user;
        QString command;
    };
    const std::vector<Case> cases = {
        {1, "admin", "ssh -l admin -p 22 10.1.1.1"},
        {2, "admin", "ssh -l admin -p 22 10.1.1.1"},
        {1, "", "ssh   -p 22 10.1.1.1"},
        {0, "admin", "telnet 10.1.1.1 2323"},
    };
    const auto box = jumpbox();
    for (const Case& c : cases) {
        connection.stDeviceSetting.cliSetting.AccessMethod = c.access;
        connection.stDeviceSetting.cliSetting.UserName = c.user;
        EXPECT_EQ(LoginScriptBuilder(core.log, connection).getJumpboxCmd(*box), c.command);
    }
}

TEST_F(LoginScriptBuilderTest, JumpboxModeComesFirstByTelnetAndBySsh)
{
    connection.jumpbox(jumpbox());
    connection.stDeviceSetting.cliSetting.AccessMethod = 0;
    auto frame = build();
    EXPECT_EQ(namesOf(*frame), (QStringList{"Corvane Jumpbox Mode", "Non-privilege Mode", "Privilege Mode"}));
    EXPECT_EQ(itemsOf(*frame->loginScripts[0]),
              (std::vector<ItemView>{{"login:", "jumper"},
                                     {"Password:", "jump-pw", true},
                                     {"(yes/no)?", "y"},
                                     {"jump$", "telnet 10.1.1.1 2323"}}));
    EXPECT_TRUE(frame->input("login:"));
    EXPECT_TRUE(frame->input("Password:"));
    EXPECT_TRUE(frame->input("jump$ "));
    EXPECT_EQ(frame->curModeIndex, 1);
    EXPECT_TRUE(frame->input("Username:"));
    EXPECT_EQ(sent, (QStringList{"jumper\r", "jump-pw\r", "telnet 10.1.1.1 2323\r", "admin\r"}));

    connection.stDeviceSetting.cliSetting.AccessMethod = 1;
    frame = build();
    EXPECT_EQ(frame->loginScripts[0]->expectItems.back()->SendStr, "ssh -l admin -p 22 10.1.1.1");
}

TEST_F(LoginScriptBuilderTest, JumpboxEnablePath)
{
    auto box = jumpbox();
    box->enableCmd = "sudo -i";
    // Without an enable prompt the command prompt gets the jump command directly.
    EXPECT_EQ(itemsOf(*LoginScriptBuilder::buildJumpboxScript(core.log, *box, "go")).back(), (ItemView{"jump$", "go"}));

    box->enablePrompt = "root#";
    box->enablePasswordPrompt = "[sudo] password";
    box->enablePassword = "root-pw";
    const auto script = LoginScriptBuilder::buildJumpboxScript(core.log, *box, "go");
    EXPECT_EQ(itemsOf(*script), (std::vector<ItemView>{{"login:", "jumper"},
                                                       {"Password:", "jump-pw", true},
                                                       {"(yes/no)?", "y"},
                                                       {"jump$", "sudo -i"},
                                                       {"[sudo] password", "root-pw", true, {3}},
                                                       {"root#", "go", false, {3}}}));

    Jumpbox bare;
    bare.enableCmd = "en";
    bare.enablePrompt = "#";
    const auto lonely = LoginScriptBuilder::buildJumpboxScript(core.log, bare, "go");
    EXPECT_EQ(itemsOf(*lonely), (std::vector<ItemView>{{"#", "go", false, {-1}}}));
    int sends = 0;
    lonely->outputCallback = [&sends](const QString&, const LoginContext&) { return ++sends > 0; };
    EXPECT_FALSE(lonely->input("R#"));
    EXPECT_EQ(sends, 0);
}

TEST_F(LoginScriptBuilderTest, ServerScriptsWithPlaceHolders)
{
    shared.CliSetting.UserPassword = "shared-pw";
    LoginScriptData& data = shared.CliSetting.LoginScript;
    data.UseLoginScript = true;
    data.NonePrivate = Json::parse(R"J({"name":"odd","content":{"ExpectItems":[
        {"ExpectStr":"$(hostname) login:","SendStr":"$(username)"},
        {"ExpectStr":"Passcode:","SendStr":"$(password)"},
        {"ExpectStr":">","SendStr":""}]}})J");
    data.Private = Json::parse(R"J({"ExpectItems":[{"ExpectStr":"Password:","SendStr":"$(privilege password)"},
        {"ExpectStr":"#","SendStr":"$(privilege username)"}]})J");
    auto frame = build();
    EXPECT_EQ(namesOf(*frame), (QStringList{"Non-privilege Mode", "Privilege Mode"}));
    EXPECT_EQ(itemsOf(*frame->loginScripts[0]),
              (std::vector<ItemView>{{"R1 login:", "admin"}, {"Passcode:", "pw-1"}, {">", ""}}));
    EXPECT_TRUE(frame->loginScripts[0]->expectItems[1]->carriesSecret);
    EXPECT_EQ(itemsOf(*frame->loginScripts[1]), (std::vector<ItemView>{{"Password:", "en-1"}, {"#", "boss"}}));

    // cliModes win, keep their own names (bare content: none), and may replace the pass-phrase script.
    auto key = std::make_shared<NsSshPrivateKey>();
    key->passwordPhrase = "pp-1";
    connection.privateKey(key);
    data.cliModes = Json::parse(R"J([
        {"name":"Preprocess Script Mode","content":{"ExpectItems":[{"ExpectStr":"Token:","SendStr":"t"}]}},
        {"name":"Custom","content":{"ExpectItems":[{"ExpectStr":"a","SendStr":"b"}]}},
        {"ExpectItems":[]}])J");
    frame = build();
    EXPECT_EQ(namesOf(*frame), (QStringList{"Custom", ""}));
    EXPECT_EQ(itemsOf(*frame->preProcessScript), (std::vector<ItemView>{{"Token:", "t"}}));
}

TEST_F(LoginScriptBuilderTest, MissingAndBrokenRecords)
{
    connection.devSetting.clear();
    const auto frame = LoginScriptBuilder::buildLoginScript(core.log, connection);
    EXPECT_EQ(namesOf(*frame), (QStringList{"Non-privilege Mode", "Privilege Mode"}));
    EXPECT_TRUE(frame->loginScripts[0]->expectItems.empty());
    EXPECT_TRUE(frame->loginScripts[1]->expectItems.empty());

    connection.devSetting = "not json";
    EXPECT_THROW(LoginScriptBuilder::buildLoginScript(core.log, connection), JsonError);
}

TEST_F(LoginScriptBuilderTest, JumpboxTestLogin)
{
    auto box = jumpbox();
    auto frame = LoginScriptBuilder::buildLoginScriptByJumpbox(core.log, *box);
    EXPECT_FALSE(frame->connectionData);
    EXPECT_FALSE(frame->preProcessScript);
    EXPECT_EQ(namesOf(*frame), QStringList{"Corvane Jumpbox Mode"});
    EXPECT_EQ(frame->loginScripts[0]->expectItems.back()->SendStr, "exit");

    auto key = std::make_shared<NsSshPrivateKey>();
    key->passwordPhrase = "box-pp";
    box->linkedKey(key);
    frame = LoginScriptBuilder::buildLoginScriptByJumpbox(core.log, *box);
    EXPECT_EQ(namesOf(*frame), (QStringList{"SSH Key Password", "Corvane Jumpbox Mode"}));
    EXPECT_FALSE(LoginScriptBuilder::buildSshKeyPasswordLoginScript(core.log, ""));
}

} // namespace
