/*
 * Pins the JSON form of a device's settings and of a login profile, both of which hold a nested
 * block of connection settings. The tests load an object, save it and compare key order and
 * content, then leave out or spoil single keys to see which ones are required. They also fix what
 * a failed load leaves behind and that copies of a profile share no nested state.
 */
#include "varnel/model/device_setting.h"

#include <gtest/gtest.h>

#include "tests/varnel/model/json_keys.h"
#include "varnel/model/login_profile.h"

namespace {

// The version is larger than 2147483647, so a reader that used 32 bits would not give it back.
const Json deviceJson = Json::parse(R"({
    "id": "ds-1", "userId": "u-1", "profileId": "DEVICE_CUSTOMIZED_PROFILE", "version": 1712345678901,
    "devId": "dev-1", "hostname": "core-sw", "manageIp": "10.0.0.1",
    "cliSetting": {"UserName": "admin", "UserPassword": "secret", "AccessMethod": 1}
})");

TEST(DeviceSettingTest, SavesInWireOrderAndRoundTrips)
{
    DeviceSetting setting;
    setting.loadFromJson(deviceJson);
    EXPECT_EQ(setting.version, 1712345678901LL);
    EXPECT_EQ(setting.cliSetting.UserPassword, "secret");

    Json map = Json::object();
    setting.saveToJson(map);
    // The key lists are compared as sequences, so a changed order of writing fails here even when
    // the content is right.
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"id", "userId", "profileId", "version", "devId", "hostname",
                                                      "manageIp", "cliSetting"}));
    DeviceSetting again;
    again.loadFromJson(map);
    Json second = Json::object();
    again.saveToJson(second);
    EXPECT_EQ(second, map);
}

TEST(DeviceSettingTest, OptionalKeysDefaultAndRequiredKeysFail)
{
    // The empty userId is deliberate: a required key has to be present and not null, but its text
    // may be empty.
    const Json minimal = {{"id", "ds-1"}, {"userId", ""}, {"profileId", "p"}, {"cliSetting", Json::object()}};
    DeviceSetting setting;
    // The values set beforehand show that a load resets optional keys the object lacks, so a
    // reused instance keeps no old devId or version.
    setting.devId = "stale";
    setting.version = 9;
    setting.loadFromJson(minimal);
    EXPECT_EQ(setting.devId, "");
    EXPECT_EQ(setting.version, 0);
    EXPECT_EQ(setting.cliSetting.TelnetPort, 23);

    for (const char* key : {"id", "userId", "profileId", "cliSetting"}) {
        SCOPED_TRACE(key);
        DeviceSetting missing;
        EXPECT_THROW(missing.loadFromJson(without(minimal, key)), JsonError);
        DeviceSetting null;
        EXPECT_THROW(null.loadFromJson(with(minimal, key, nullptr)), JsonError);
    }
    DeviceSetting wrong;
    // Neither value is converted: 1.5 is a number but no integer, and "{}" is text rather than an
    // object.
    EXPECT_THROW(wrong.loadFromJson(with(minimal, "version", 1.5)), JsonError);
    EXPECT_THROW(wrong.loadFromJson(with(minimal, "cliSetting", "{}")), JsonError);
}

TEST(DeviceSettingTest, FailedLoadKeepsTheKeysReadBeforeTheBadOne)
{
    DeviceSetting setting;
    // Keys are read in wire order and assigned as they are read. The bad hostname comes after
    // devId and before cliSetting, so id and devId are already set while cliSetting is still
    // untouched. A caller that catches the error holds a half-filled setting.
    EXPECT_THROW(setting.loadFromJson(with(deviceJson, "hostname", 7)), JsonError);
    EXPECT_EQ(setting.id, "ds-1");
    EXPECT_EQ(setting.devId, "dev-1");
    EXPECT_EQ(setting.hostname, "");
    EXPECT_EQ(setting.cliSetting.UserName, "");
}

TEST(LoginProfileTest, SavesTheTemplateUnderConnectionTempleteAndRoundTrips)
{
    const Json profileJson = {{"id", "p-1"}, {"userId", "u-1"}, {"name", "Lab"}, {"description", "lab routers"},
                              {"isDefault", true}, {"connectionTemplete", deviceJson["cliSetting"]}};
    LoginProfile profile;
    profile.loadFromJson(profileJson);
    EXPECT_EQ(profile.connectionTemplete.UserName, "admin");
    EXPECT_EQ(profile.connectionTemplete.AccessMethod, 1);

    Json map = Json::object();
    profile.saveToJson(map);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"id", "userId", "name", "description", "isDefault",
                                                      "connectionTemplete"}));
    LoginProfile again;
    again.loadFromJson(map);
    Json second = Json::object();
    again.saveToJson(second);
    EXPECT_EQ(second, map);
}

TEST(LoginProfileTest, DefaultsAndRequiredKeys)
{
    // The id may be missing here, whereas a device setting requires it.
    const Json minimal = {{"userId", "u-1"}, {"name", "Lab"}, {"connectionTemplete", Json::object()}};
    LoginProfile profile;
    profile.loadFromJson(minimal);
    EXPECT_EQ(profile.id, "");
    EXPECT_EQ(profile.description, "");
    EXPECT_FALSE(profile.isDefault);
    for (const char* key : {"userId", "name", "connectionTemplete"}) {
        SCOPED_TRACE(key);
        LoginProfile missing;
        EXPECT_THROW(missing.loadFromJson(without(minimal, key)), JsonError);
    }
    EXPECT_THROW(profile.loadFromJson(with(minimal, "isDefault", "true")), JsonError);
}

TEST(LoginProfileTest, CloneAndCopyAreIndependent)
{
    LoginProfile profile;
    profile.name = "Lab";
    profile.connectionTemplete.UserPassword = "secret";
    LoginProfile clone = profile.clone();
    // Changing the nested block, not just a plain field, shows that the clone has its own
    // connection settings.
    clone.connectionTemplete.UserPassword = "changed";
    EXPECT_EQ(profile.connectionTemplete.UserPassword, "secret");

    LoginProfile target;
    target.copy(clone);
    EXPECT_EQ(target.name, "Lab");
    EXPECT_EQ(target.connectionTemplete.UserPassword, "changed");
    target.connectionTemplete.UserName = "other";
    EXPECT_EQ(clone.connectionTemplete.UserName, "");
}

} // namespace
