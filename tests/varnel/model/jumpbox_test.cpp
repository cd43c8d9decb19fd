/*
 * Fixes the JSON form, defaults and copying of a jump host and of the private key that can be
 * linked to it. Two sets of defaults exist side by side: those the reader puts in for missing keys
 * and those setDefaultPrompt gives a new entry. Saving writes the keys in a fixed order with the
 * change flags last, and copying leaves the linked key object out.
 */
#include "varnel/model/jumpbox.h"

#include <gtest/gtest.h>

#include "tests/varnel/model/json_keys.h"

namespace {

TEST(JumpboxTest, EmptyObjectLoadsTheReaderDefaults)
{
    Jumpbox jumpbox;
    jumpbox.loadFromJson(Json::object());
    // Loading an empty object overwrites the port 23 of a new instance with 0, so a missing port
    // does not fall back to the telnet port.
    EXPECT_EQ(jumpbox.port, 0);
    EXPECT_EQ(jumpbox.mode, 0);
    EXPECT_EQ(jumpbox.loginPrompt, "Username");
    EXPECT_EQ(jumpbox.passwordPrompt, "Password");
    EXPECT_EQ(jumpbox.commandPrompt, ">");
    EXPECT_EQ(jumpbox.yesNoPrompt, "(yes/no)?");
    EXPECT_EQ(jumpbox.quitCmd, "exit");
    EXPECT_EQ(jumpbox.telnetCommand, "");
    EXPECT_EQ(jumpbox.SSHCommand, "");
}

TEST(JumpboxTest, NewJumpboxTakesTheEditorDefaults)
{
    Jumpbox jumpbox;
    EXPECT_EQ(jumpbox.port, 23);
    EXPECT_EQ(jumpbox.loginPrompt, "");
    // The prompts are empty until this call. Its values differ from the reader's, "login:" here
    // against "Username" there, so the two sets cannot replace each other.
    jumpbox.setDefaultPrompt();
    EXPECT_EQ(jumpbox.loginPrompt, "login:");
    EXPECT_EQ(jumpbox.passwordPrompt, "password:");
    EXPECT_EQ(jumpbox.commandPrompt, ">");
    EXPECT_EQ(jumpbox.yesNoPrompt, "(yes/no)?");
    EXPECT_EQ(jumpbox.quitCmd, "exit");
    EXPECT_EQ(jumpbox.telnetCommand, "telnet $(IP) $(PORT)");
    EXPECT_EQ(jumpbox.SSHCommand, "ssh -l $(USERNAME) -p $(PORT) $(IP)");
}

TEST(JumpboxTest, SavesTwentyTwoKeysInOrderThenTheChangeFlags)
{
    Jumpbox jumpbox;
    jumpbox.ID = "jb-1";
    jumpbox.port = 2200;
    jumpbox.password = "secret";
    jumpbox.enablePassword = "enable-secret";
    Json map = Json::object();
    jumpbox.saveToJson(map);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{
                               "ID", "alias", "type", "ipAddr", "port", "mode", "userName", "password", "loginPrompt",
                               "passwordPrompt", "commandPrompt", "yesNoPrompt", "enableCmd", "enablePasswordPrompt",
                               "enablePassword", "enablePrompt", "userId", "quitCmd", "SSHKeyId", "telnetCommand",
                               "SSHCommand", "viaJumpBox", "isChangeEnablePassword", "isChangePassword"}));
    // The test sets neither flag, yet both are written as true.
    EXPECT_EQ(map["isChangeEnablePassword"], true);
    EXPECT_EQ(map["isChangePassword"], true);

    Jumpbox loaded;
    loaded.loadFromJson(map);
    Json again = Json::object();
    loaded.saveToJson(again);
    EXPECT_EQ(again, map);
}

TEST(JumpboxTest, CloneCopiesEveryFieldExactlyButNoLinkedKey)
{
    Jumpbox source;
    source.loadFromJson(Json{{"ID", "jb-1"}, {"port", 2200}, {"password", "secret"}, {"SSHKeyId", "k1"}});
    // Set after the load, because the load has just filled the missing prompt with "Username". A
    // clone made by way of JSON defaults would show that text again.
    source.loginPrompt = "";
    source.linkedKey(std::make_shared<NsSshPrivateKey>());

    const auto clone = source.clone();
    EXPECT_EQ(clone->loginPrompt, "") << "an empty prompt must not turn into the reader default";
    EXPECT_EQ(clone->port, 2200);
    EXPECT_EQ(clone->password, "secret");
    EXPECT_EQ(clone->SSHKeyId, "k1");
    EXPECT_EQ(clone->linkedKey(), nullptr);

    Jumpbox target;
    // The target gets a key of its own to show that copy leaves the link alone, neither taking
    // over the source's key nor clearing the present one.
    const auto targetKey = std::make_shared<NsSshPrivateKey>();
    target.linkedKey(targetKey);
    target.copy(source);
    EXPECT_EQ(target.ID, "jb-1");
    EXPECT_EQ(target.linkedKey(), targetKey);
}

TEST(JumpboxTest, ValueOfAnotherTypeFailsTheLoad)
{
    // The reader converts nothing: "22" is text and 22.0 a floating-point number, so both fail as
    // a port although they look like one.
    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"port", "22"}, {"port", 22.0}, {"type", false}, {"mode", 1.5}, {"password", 1}, {"viaJumpBox", Json::object()}}) {
        SCOPED_TRACE(key);
        Jumpbox jumpbox;
        EXPECT_THROW(jumpbox.loadFromJson(Json{{key, value}}), JsonError);
    }
}

TEST(NsSshPrivateKeyTest, SavesInWireOrderAndCopiesThroughJson)
{
    NsSshPrivateKey key;
    key.loadFromJson(Json{{"ID", "k1"}, {"alias", "lab"}, {"keyName", "id_rsa"}, {"passwordPhrase", "phrase"},
                          {"md5KeyContent", "d41d8"}, {"keyContent", "-----BEGIN-----"}, {"userId", "u-1"},
                          {"isChangePassword", false}});
    Json map = Json::object();
    key.saveToJson(map);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"ID", "alias", "keyName", "passwordPhrase", "md5KeyContent",
                                                      "keyContent", "userId", "isChangePassword"}));
    // The flag was loaded as false and is still saved as true, so the loaded value does not pass
    // through.
    EXPECT_EQ(map["isChangePassword"], true);

    const auto clone = key.clone();
    Json cloned = Json::object();
    clone->saveToJson(cloned);
    EXPECT_EQ(cloned, map);
    clone->passwordPhrase = "changed";
    EXPECT_EQ(key.passwordPhrase, "phrase");
}

TEST(NsSshPrivateKeyTest, MissingOrNullKeysReadEmptyAndOtherTypesFail)
{
    NsSshPrivateKey key;
    key.ID = "stale";
    // Null counts as missing and replaces the old ID with empty text. The number 42 is a value of
    // the wrong type and throws.
    key.loadFromJson(Json{{"ID", nullptr}});
    EXPECT_EQ(key.ID, "");
    EXPECT_EQ(key.keyContent, "");
    EXPECT_THROW(key.loadFromJson(Json{{"keyContent", 42}}), JsonError);
}

} // namespace
