#include <gtest/gtest.h>

#include <QStringList>

#include "tests/varnel/autologin/log_tail.h"
#include "varnel/autologin/auto_login_exception.h"
#include "varnel/autologin/login_script.h"

namespace {

// A script whose sends and mode changes are recorded; each callback may be told to refuse.
class LoginScriptTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        script.outputCallback = [this](const QString& command, const LoginContext&) {
            sent.append(command);
            return acceptOutput;
        };
        script.changeModeCallback = [this](const QString& target, const LoginContext&) {
            EXPECT_TRUE(target.isEmpty());
            ++modeChanges;
            return true;
        };
    }

    LoginScript script{core.log};
    QStringList sent;
    int modeChanges = 0;
    bool acceptOutput = true;
};

TEST_F(LoginScriptTest, MaximumCountLimitsMatches)
{
    for (const auto& [count, fires] : std::vector<std::pair<int, int>>{{0, 5}, {-1, 5}, {1, 1}, {3, 3}}) {
        LoginScript counted(core.log);
        int times = 0;
        counted.outputCallback = [&times](const QString&, const LoginContext&) {
            ++times;
            return true;
        };
        counted.addExpectItem("Username:", "admin")->MaxExcuteCount = count;
        counted.reCompileExpectItems();
        counted.addExpectItem("never", "");
        for (int i = 0; i < 5; ++i)
            counted.input("Username:");
        EXPECT_EQ(times, fires) << count;
        EXPECT_EQ(counted.actions[0].excutedCount, fires);
    }
}

TEST_F(LoginScriptTest, ARunawayPatternGivesUpAndTheLoginGoesOn)
{
    const LogTail log(core);
    script.addExpectItem("regex:(a+)+$", "never");
    script.addExpectItem("Username:", "admin");
    script.addExpectItem("never", "");
    EXPECT_FALSE(script.input(QString(5000, 'a') + "!"));
    EXPECT_TRUE(log.hasLine("WARN", "regex match gave up, pattern:'(a+)+$', text length:5001")) << log.text().toStdString();
    EXPECT_TRUE(script.input("Username: "));
    EXPECT_EQ(sent, QStringList{"admin\r"});
}

TEST_F(LoginScriptTest, LastItemSendsThenChangesModeAndEmptySendStillMovesOn)
{
    script.addExpectItem("Username:", "admin");
    script.addExpectItem(">", "");
    EXPECT_TRUE(script.input("Username: "));
    EXPECT_EQ(sent, QStringList{"admin\r"});
    EXPECT_EQ(modeChanges, 0);
    EXPECT_TRUE(script.input("R1>"));
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(script.executedItems, (std::set<int>{0, 1}));
}

TEST_F(LoginScriptTest, CommandModeScriptSendsButNeverCompletesItsLastItem)
{
    script.couldEnterCmMode = true;
    script.addExpectItem(">", "terminal length 0");
    script.addExpectItem("#", "show version")->MaxExcuteCount = 0;
    script.reCompileExpectItems();
    EXPECT_TRUE(script.input("R1>"));
    EXPECT_FALSE(script.input("R1#"));
    EXPECT_EQ(sent, (QStringList{"terminal length 0\r", "show version\r"}));
    EXPECT_EQ(modeChanges, 0);
    EXPECT_EQ(script.executedItems, std::set<int>{0});
}

TEST_F(LoginScriptTest, DependenciesAvoidedItemsAndEmptySends)
{
    // Item 0 matches but sends nothing, so it never completes and item 1 never fires.
    script.addExpectItem("Banner", "");
    script.addExpectItem("Username:", "admin")->Dependencies = {0};
    script.addExpectItem("Username:||Login:", "guest")->AvoidItems = {3};
    script.addExpectItem("Password:", "pw", true);
    script.addExpectItem("Password:", "other")->Dependencies = {7};
    script.addExpectItem("#", "");
    EXPECT_FALSE(script.input("Banner"));
    EXPECT_EQ(script.actions[0].excutedCount, 1);
    EXPECT_TRUE(script.input("Username:"));
    EXPECT_EQ(sent, QStringList{"guest\r"});
    EXPECT_TRUE(script.input("Password:"));
    // Item 2 is now avoided; item 4 names no item and never fires.
    EXPECT_FALSE(script.input("Login:"));
    EXPECT_FALSE(script.input("Password:"));
    EXPECT_EQ(sent, (QStringList{"guest\r", "pw\r"}));
    EXPECT_EQ(script.executedItems, (std::set<int>{2, 3}));
}

TEST_F(LoginScriptTest, RefusedOutputUsesACountButDoesNotComplete)
{
    script.addExpectItem("Username:", "admin")->MaxExcuteCount = 2;
    script.reCompileExpectItems();
    script.addExpectItem("Username:", "second");
    script.addExpectItem("#", "");
    acceptOutput = false;
    EXPECT_FALSE(script.input("Username:"));
    // Of two matching items both ran, neither completed.
    EXPECT_EQ(sent, (QStringList{"admin\r", "second\r"}));
    acceptOutput = true;
    EXPECT_TRUE(script.input("Username:"));
    EXPECT_EQ(sent.last(), "admin\r");
    EXPECT_EQ(script.executedItems, std::set<int>{0});
}

TEST_F(LoginScriptTest, JsonRoundTripAndDefaults)
{
    LoginScript read(core.log);
    read.loadFromJson(Json::parse(R"J({"name":"A","content":{"ExpectItems":[]}})J"));
    EXPECT_EQ(read.name, "A");
    EXPECT_TRUE(read.expectItems.empty());
    EXPECT_FALSE(read.couldEnterCmMode);

    ExpectItem plain;
    EXPECT_EQ(plain.toJson().dump(), R"J({"Hide":false,"ExpectStr":"","SendStr":"","Type":"","cliMode":0})J");

    const Json server = Json::parse(R"J({"name":"Non-privilege Mode","content":{"couldEnterCmMode":true,"ExpectItems":[
        {"Hide":false,"ExpectStr":"Username:||login:","SendStr":"$(username)","Type":"t","cliMode":2},
        {"Hide":true,"ExpectStr":"Password:","SendStr":"$(password)","Type":"","cliMode":0,"MaxExcuteCount":3},
        {"Hide":null,"ExpectStr":"regex:[\\w.-]+>","SendStr":"","Dependencies":[1],"AvoidItems":[0,4]}]}})J");
    LoginScript loaded(core.log);
    loaded.name = "kept?";
    loaded.loadFromJson(server);
    ASSERT_EQ(loaded.expectItems.size(), 3u);
    ASSERT_EQ(loaded.actions.size(), 3u);
    EXPECT_EQ(loaded.name, "Non-privilege Mode");
    EXPECT_TRUE(loaded.couldEnterCmMode);
    EXPECT_EQ(loaded.actions[1].maxExcuteCount, 3);
    Json written = Json::object();
    loaded.saveToJson(written);
    EXPECT_EQ(written.dump(), Json::parse(R"J({"name":"Non-privilege Mode","content":{"couldEnterCmMode":true,"ExpectItems":[
        {"Hide":false,"ExpectStr":"Username:||login:","SendStr":"$(username)","Type":"t","cliMode":2},
        {"Hide":true,"ExpectStr":"Password:","SendStr":"$(password)","Type":"","cliMode":0,"MaxExcuteCount":3},
        {"Hide":false,"ExpectStr":"regex:[\\w.-]+>","SendStr":"","Type":"","cliMode":0,"Dependencies":[1],"AvoidItems":[0,4]}]}})J").dump());

    // A bare content object keeps the name the script had.
    LoginScript bare(core.log);
    bare.name = "kept";
    bare.loadFromJson(server["content"]);
    EXPECT_EQ(bare.name, "kept");
    EXPECT_EQ(bare.expectItems.size(), 3u);
}

TEST_F(LoginScriptTest, WrongShapesAreJsonErrorsAndBadPatternsCompileErrors)
{
    for (const char* text : {R"J({"ExpectItems":[{"ExpectStr":"a"}]})J", R"J({"ExpectItems":[{"ExpectStr":1,"SendStr":""}]})J",
                             R"J({"ExpectItems":[{"ExpectStr":"a","SendStr":"","Dependencies":["x"]}]})J",
                             R"J({"ExpectItems":{}})J"}) {
        LoginScript bad(core.log);
        EXPECT_THROW(bad.loadFromJson(Json::parse(text)), JsonError) << text;
    }
    LoginScript bad(core.log);
    EXPECT_THROW(bad.addExpectItem("regex:[", "x"), AutoLoginException);
    EXPECT_EQ(bad.expectItems.size(), 1u);
    EXPECT_TRUE(bad.actions.empty());
}

TEST_F(LoginScriptTest, PlaceHoldersAreLiteralAndRecompile)
{
    script.addExpectItem("$(hostname)>", "$(username)");
    script.input("x");
    script.processPlaceHolder({{"$(hostname)", "R(1)$", false}, {"$(username)", "a$(b)", false}});
    EXPECT_EQ(script.expectItems[0]->ExpectStr, "R(1)$>");
    EXPECT_EQ(script.actions[0].excutedCount, 0);
    EXPECT_TRUE(script.input("R(1)$>"));
    EXPECT_EQ(sent, QStringList{"a$(b)\r"});
}

TEST_F(LoginScriptTest, SecretsNeverReachTheLogs)
{
    const LogTail log(core);
    script.addExpectItem("Passcode:", "$(password)");
    script.addExpectItem("Enable secret:", "plain-visible");
    script.addExpectItem("Key:", "hidden-one", true);
    script.processPlaceHolder({{"$(password)", "s3cr3t-pw", true}});
    EXPECT_TRUE(script.expectItems[0]->carriesSecret);
    EXPECT_FALSE(script.expectItems[0]->Hide);

    Json debug = Json::object();
    script.saveToJson(debug, true);
    const Json& items = debug["content"]["ExpectItems"];
    EXPECT_EQ(items[0]["SendStr"], "*********");
    EXPECT_FALSE(items[0].contains("SendStrParsed"));
    EXPECT_EQ(items[0]["expectStrParsed"], "(Passcode\\:)\\s*$");
    EXPECT_EQ(items[1]["SendStrParsed"], "plain-visible\r");
    EXPECT_EQ(items[2]["SendStr"], "**********");
    // The server's form keeps its flags.
    Json stored = Json::object();
    script.saveToJson(stored);
    EXPECT_EQ(stored["content"]["ExpectItems"][0]["Hide"], false);

    const QString text = log.text();
    EXPECT_TRUE(text.contains("add login script: Passcode: ***")) << text.toStdString();
    EXPECT_TRUE(text.contains("add login script: Enable secret: plain-visible"));
    EXPECT_FALSE(text.contains("s3cr3t-pw"));
    EXPECT_FALSE(text.contains("hidden-one"));
}

} // namespace
