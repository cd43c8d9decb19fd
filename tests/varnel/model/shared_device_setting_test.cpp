/*
 * Checks how a shared device, its CLI settings and its login script are read from JSON and written
 * back, and how a driver reads a script of the same type. The failure cases usually take valid
 * JSON and change or remove one key in a copy, so a missing exception points at that key. Loading
 * reports wrong shapes by throwing JsonError; a false result from loadFromJsonString stands for
 * empty text.
 */
#include "varnel/model/shared_device_setting.h"

#include <gtest/gtest.h>

#include "tests/varnel/model/json_keys.h"
#include "varnel/model/driver.h"

namespace {

// The round-trip test compares key order as well as values, so a key added here has to stand where
// the record saves it. The mixed number, fraction and text in "steps" show that script contents
// pass through unchanged.
const Json sharedJson = Json::parse(R"({
    "ID": "sds-1", "HostName": "edge-1", "ManageIp": "10.1.1.1", "DriverId": "drv-1", "EnableCmd": "enable",
    "SubType": 2001,
    "CliSetting": {
        "UserName": "", "UserPassword": "", "EnableUsername": "", "EnablePassword": "",
        "LoginPrompt": "Username:", "PasswordPrompt": "Password:", "EnableUsernameprompt": "User:",
        "EnablePasswordPrompt": "Password:", "NonprivilegePrompt": ">", "PrivilegePrompt": "#",
        "AccessMethod": 1, "TelnetPort": 23, "SSHPort": 22, "SSHKeyId": "k1", "TelnetProxyIdForVarnel": "jb-1",
        "LoginScript": {"UseLoginScript": true, "Private": {"steps": [1, 2.5, "x"]},
                        "NonePrivate": [{"expect": "login:"}], "cliModes": []}
    }
})");

TEST(SharedDeviceSettingTest, RoundTripKeepsEveryFieldAndTheKeyOrder)
{
    SharedDeviceSetting setting;
    setting.loadFromJson(sharedJson);
    EXPECT_EQ(setting.SubType, 2001);
    EXPECT_EQ(setting.CliSetting.PrivilegePrompt, "#");
    EXPECT_TRUE(setting.CliSetting.LoginScript.UseLoginScript);

    Json map = Json::object();
    setting.saveToJson(map);
    EXPECT_EQ(map, sharedJson) << "the fixture is written in the order the record saves";
    EXPECT_EQ(keysOf(map), keysOf(sharedJson));
    EXPECT_EQ(keysOf(map["CliSetting"]), keysOf(sharedJson["CliSetting"]));
    EXPECT_EQ(map["CliSetting"]["LoginScript"]["Private"]["steps"][1], 2.5);
}

TEST(SharedDeviceSettingTest, NullFieldsReadAsDefaults)
{
    SharedDeviceSetting setting;
    // Null is accepted for these two fields: SubType falls back to -1 and ID to the empty string,
    // and the remaining fields still load.
    setting.loadFromJson(with(with(sharedJson, "SubType", nullptr), "ID", nullptr));
    EXPECT_EQ(setting.SubType, -1);
    EXPECT_EQ(setting.ID, "");
    EXPECT_EQ(setting.HostName, "edge-1");
}

TEST(SharedDeviceSettingTest, LoadFromJsonStringTakesAServerReplyOrTheObjectItself)
{
    SharedDeviceSetting untouched;
    untouched.HostName = "kept";
    // Empty text is no error: the call returns false and leaves the record as it was.
    EXPECT_FALSE(untouched.loadFromJsonString(""));
    EXPECT_EQ(untouched.HostName, "kept");

    // A server reply carries the record under "data"; the plain object further down has no such
    // wrapper and is read directly.
    const Json reply = {{"operationResult", {{"ResultCode", 0}}}, {"data", sharedJson}};
    SharedDeviceSetting fromReply;
    EXPECT_TRUE(fromReply.loadFromJsonString(JsonUtil::toText(reply)));
    EXPECT_EQ(fromReply.ID, "sds-1");

    SharedDeviceSetting plain;
    EXPECT_TRUE(plain.loadFromJsonString(JsonUtil::toText(sharedJson)));
    EXPECT_EQ(plain.EnableCmd, "enable");

    // Text that is no JSON, an array at the top, a "data" that is null or a string, and an object
    // without CliSetting all throw instead of returning false.
    for (const char* text : {"x", "[1]", R"({"data": null})", R"({"data": "text"})", R"({"ID": "no cli setting"})"}) {
        SCOPED_TRACE(text);
        SharedDeviceSetting bad;
        EXPECT_THROW(bad.loadFromJsonString(text), JsonError);
    }
}

TEST(SharedCliSettingTest, AccessAndPortsAreRequiredAndLoginScriptMustBeAnObjectWhenPresent)
{
    const Json& cliJson = sharedJson["CliSetting"];
    // For these three numbers null is as bad as a missing key, unlike SubType, which has a default
    // to fall back on.
    for (const char* key : {"AccessMethod", "TelnetPort", "SSHPort"}) {
        SCOPED_TRACE(key);
        SharedCliSetting missing;
        EXPECT_THROW(missing.loadFromJson(without(cliJson, key)), JsonError);
        SharedCliSetting null;
        EXPECT_THROW(null.loadFromJson(with(cliJson, key, nullptr)), JsonError);
    }
    // LoginScript may be absent but not null, so leaving the key out is the one way to say that
    // there is no script.
    SharedCliSetting nullScript;
    EXPECT_THROW(nullScript.loadFromJson(with(cliJson, "LoginScript", nullptr)), JsonError);
    SharedCliSetting textPrompt;
    EXPECT_THROW(textPrompt.loadFromJson(with(cliJson, "LoginPrompt", 1)), JsonError);

    SharedCliSetting noScript;
    noScript.loadFromJson(without(cliJson, "LoginScript"));
    EXPECT_FALSE(noScript.LoginScript.UseLoginScript);
    EXPECT_FALSE(noScript.LoginScript.Private.has_value());
    EXPECT_EQ(noScript.LoginPrompt, "Username:");
}

TEST(LoginScriptDataTest, WritesOnlyTheScriptsItHas)
{
    LoginScriptData empty;
    // A null script reads as no script, so saving writes UseLoginScript alone, with its default of
    // false.
    empty.loadFromJson(Json{{"Private", nullptr}});
    Json map = Json::object();
    empty.saveToJson(map);
    EXPECT_EQ(map, (Json{{"UseLoginScript", false}}));

    LoginScriptData partial;
    // The nested braces build an array holding one object, {"name": "enable"}. The input names
    // cliModes first, yet UseLoginScript is saved first: the order comes from the record, not from
    // what was read.
    partial.loadFromJson(Json{{"cliModes", {{{"name", "enable"}}}}, {"UseLoginScript", true}});
    Json saved = Json::object();
    partial.saveToJson(saved);
    EXPECT_EQ(keysOf(saved), (std::vector<std::string>{"UseLoginScript", "cliModes"}));
    EXPECT_EQ(saved["cliModes"][0]["name"], "enable");
    EXPECT_THROW(partial.loadFromJson(Json{{"UseLoginScript", "yes"}}), JsonError);
}

TEST(DriverTest, ReadsTheCliParametersOfTheDriverObject)
{
    // Both the enable command and the script lie under cliParam, not at the top level like the ID.
    const Json driverJson = {{"ID", "drv-1"},
                             {"cliParam", {{"EnableCmd", "enable"}, {"LoginScript", {{"UseLoginScript", true}}}}}};
    Driver driver;
    driver.loadFromJson(driverJson);
    EXPECT_EQ(driver.enableCmd, "enable");
    EXPECT_TRUE(driver.loginScript.UseLoginScript);

    // Each entry spoils one spot of the valid driver above. The last two rebuild cliParam as a
    // whole, because the removed key lies one level down.
    const std::vector<std::pair<const char*, Json>> bad = {
        {"no ID", without(driverJson, "ID")},
        {"numeric ID", with(driverJson, "ID", 7)},
        {"cliParam not an object", with(driverJson, "cliParam", "x")},
        {"no EnableCmd", with(driverJson, "cliParam", without(driverJson["cliParam"], "EnableCmd"))},
        {"no LoginScript", with(driverJson, "cliParam", without(driverJson["cliParam"], "LoginScript"))},
    };
    for (const auto& [name, json] : bad) {
        SCOPED_TRACE(name);
        Driver d;
        EXPECT_THROW(d.loadFromJson(json), JsonError);
    }
}

} // namespace
