/*
 * Checks how CliSetting is read from and written to JSON, and which of its two ports is in force.
 * The tests start from a setting with every wire field changed, so a value that is reset, lost or
 * mixed up becomes visible. The port test goes through ConnectionData, whose port() has to follow
 * edits made to the setting inside it.
 */
#include "varnel/model/cli_setting.h"

#include <gtest/gtest.h>

#include "tests/varnel/model/json_keys.h"
#include "varnel/model/connection_data.h"

namespace {

CliSetting filledCliSetting()
{
    CliSetting cli;
    cli.SSHKeyId = "key-1";
    cli.UserName = "admin";
    cli.UserPassword = "secret";
    cli.decodeChallengeEnable = true;
    cli.decodeChallengePrivateKeyID = "key-2";
    cli.EnableUsername = "root";
    cli.EnablePassword = "enable-secret";
    cli.AccessMethod = 2;
    cli.SSHPort = 2222;
    cli.TelnetPort = 2323;
    cli.TelnetProxyIdForVarnel = "jump-1";
    return cli;
}

TEST(CliSettingTest, EmptyObjectLoadsAsTelnetWithDefaultPorts)
{
    // Loading starts from a filled object, so the defaults seen afterwards come from the load
    // itself: absent keys reset their fields and do not keep the old values.
    CliSetting cli = filledCliSetting();
    cli.loadFromJson(Json::object());
    EXPECT_EQ(cli.AccessMethod, 0);
    EXPECT_EQ(cli.TelnetPort, 23);
    EXPECT_EQ(cli.SSHPort, 22);
    EXPECT_FALSE(cli.decodeChallengeEnable);
    for (const QString& text : {cli.SSHKeyId, cli.UserName, cli.UserPassword, cli.decodeChallengePrivateKeyID,
                                cli.EnableUsername, cli.EnablePassword, cli.TelnetProxyIdForVarnel})
        EXPECT_TRUE(text.isEmpty());
}

TEST(CliSettingTest, RoundTripKeepsElevenFieldsInWireOrderWithChangeFlags)
{
    Json map = Json::object();
    filledCliSetting().saveToJson(map);
    // Thirteen keys are written: the eleven fields and two change flags, which are true here with
    // both passwords filled.
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{
                               "UserName", "UserPassword", "decodeChallengeEnable", "decodeChallengePrivateKeyID",
                               "EnableUsername", "EnablePassword", "AccessMethod", "TelnetPort", "SSHPort",
                               "SSHKeyId", "TelnetProxyIdForVarnel", "isChangePassword", "isChangeEnablePassword"}));
    EXPECT_EQ(map["isChangePassword"], true);
    EXPECT_EQ(map["isChangeEnablePassword"], true);

    CliSetting loaded;
    loaded.loadFromJson(map);
    Json again = Json::object();
    loaded.saveToJson(again);
    // Comparing two saved maps covers all the fields at once, so a field that is saved but not
    // loaded would differ here.
    EXPECT_EQ(again, map);
    EXPECT_EQ(loaded.UserPassword, "secret");
    EXPECT_EQ(loaded.SSHPort, 2222);
}

TEST(CliSettingTest, ValueOfAnotherTypeFailsTheLoad)
{
    // Nothing is converted: the text "23" is no number, 22.0 is refused although it is whole, and
    // true and 1 do not stand for each other.
    const std::vector<std::pair<const char*, Json>> cases = {
        {"TelnetPort", "23"}, {"TelnetPort", 23.5}, {"SSHPort", 22.0}, {"AccessMethod", true},
        {"decodeChallengeEnable", 1}, {"UserName", 5}, {"UserPassword", Json::array()},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(std::string(key) + "=" + value.dump());
        CliSetting cli;
        EXPECT_THROW(cli.loadFromJson(Json{{key, value}}), JsonError);
    }
}

TEST(CliSettingTest, PortFollowsTheAccessMethodInForce)
{
    ConnectionData data;
    // A reference into the record, so data.port() sees each change made through it.
    CliSetting& cli = data.stDeviceSetting.cliSetting;
    // Access method 0 writes the Telnet port and leaves the SSH port at 22.
    cli.port(2323);
    EXPECT_EQ(cli.TelnetPort, 2323);
    EXPECT_EQ(cli.SSHPort, 22);
    EXPECT_EQ(data.port(), 2323);

    cli.AccessMethod = 1;
    EXPECT_EQ(data.port(), 22);
    // Methods 1 and 2 both use the SSH port, so 8022 goes there and the Telnet port stays at 2323.
    cli.AccessMethod = 2;
    cli.port(8022);
    EXPECT_EQ(cli.SSHPort, 8022);
    EXPECT_EQ(cli.TelnetPort, 2323);
    EXPECT_EQ(data.port(), 8022);
}

} // namespace
