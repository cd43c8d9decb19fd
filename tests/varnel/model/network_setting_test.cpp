/*
 * Checks how jumpboxes and SSH private keys are written as one JSON object and read back into two
 * lists in which a jumpbox points at its key. Links are shared pointers, so the tests compare the
 * objects themselves where an equal id would not tell two keys apart. Loading reads the jumpboxes
 * before the keys and links them by SSHKeyId, while adjustJumpboxSshKey leaves a link that is
 * already set alone.
 */
#include "varnel/model/network_setting.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<NsSshPrivateKey> makeKey(const QString& id)
{
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = id;
    return key;
}

std::shared_ptr<Jumpbox> makeJumpbox(const QString& id, std::shared_ptr<NsSshPrivateKey> linked = nullptr)
{
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->ID = id;
    if (linked) {
        // The id is copied first, because the move on the next line leaves linked null.
        jumpbox->SSHKeyId = linked->ID;
        jumpbox->linkedKey(std::move(linked));
    }
    return jumpbox;
}

// Keeps order and duplicates, so comparing the result shows both a key written twice and a key in
// the wrong place.
std::vector<std::string> keyIds(const QString& text)
{
    std::vector<std::string> ids;
    const Json map = JsonUtil::parseObject(text);
    for (const Json& key : map.at("sshPrivateKey"))
        ids.push_back(key.at("ID").get<std::string>());
    return ids;
}

TEST(NetworkSettingTest, GetJsonStringWritesEachKeyOnceByTheRules)
{
    const auto jumpKey = makeKey("k-jump");
    const auto deviceKey = makeKey("k-dev");
    struct Case {
        const char* name;
        std::shared_ptr<Jumpbox> jumpbox;
        std::shared_ptr<NsSshPrivateKey> device;
        std::shared_ptr<NsSshPrivateKey> challenge;
        std::vector<std::string> ids;
    };
    // Keys go out as jumpbox key, device key, challenge key. The device key is left out when it is
    // the very object linked to the jumpbox; another object with the same id is still written. The
    // challenge key is left out when its id equals the device key's, and is not held against the
    // jumpbox's: with jumpKey in both places and k-dev between, the result is k-jump, k-dev,
    // k-jump.
    const std::vector<Case> cases = {
        {"nothing", nullptr, nullptr, nullptr, {}},
        {"all three", makeJumpbox("jb", jumpKey), deviceKey, makeKey("k-chal"), {"k-jump", "k-dev", "k-chal"}},
        {"device key is the jumpbox's object", makeJumpbox("jb", jumpKey), jumpKey, nullptr, {"k-jump"}},
        {"device key only equal by id", makeJumpbox("jb", jumpKey), makeKey("k-jump"), nullptr, {"k-jump", "k-jump"}},
        {"challenge has the device key's id", nullptr, deviceKey, makeKey("k-dev"), {"k-dev"}},
        {"challenge key alone", nullptr, nullptr, makeKey("k-chal"), {"k-chal"}},
        {"challenge is the jumpbox's key", makeJumpbox("jb", jumpKey), deviceKey, jumpKey, {"k-jump", "k-dev", "k-jump"}},
        {"jumpbox without key", makeJumpbox("jb"), nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = NetworkSetting::getJsonString(c.jumpbox, c.device, c.challenge);
        const Json map = JsonUtil::parseObject(text);
        EXPECT_EQ(map.begin().key(), "jumpbox");
        // A null jumpbox gives an empty array, not an array holding null.
        EXPECT_EQ(map.at("jumpbox").size(), c.jumpbox ? 1u : 0u);
        EXPECT_EQ(keyIds(text), c.ids);
    }
    EXPECT_EQ(NetworkSetting::getJsonString(nullptr, nullptr, nullptr), R"({"jumpbox":[],"sshPrivateKey":[]})");
}

TEST(NetworkSettingTest, LoadFromJsonReplacesTheListsAndLinksKeys)
{
    NetworkSetting setting;
    // The lists may sit inside "data" or at the top level. Both keys with the id k-1 are kept, and
    // the link and the lookup take the first. The jumpbox jb-2 names a key that is not in the list
    // and jb-3 names none, so both stay unlinked.
    setting.loadFromJson(JsonUtil::parseObject(R"({"data": {
        "jumpbox": [{"ID": "jb-1", "SSHKeyId": "k-1"}, {"ID": "jb-2", "SSHKeyId": "k-none"}, {"ID": "jb-3"}],
        "sshPrivateKey": [{"ID": "k-1", "alias": "first"}, {"ID": "k-1", "alias": "second"}]}})"));
    ASSERT_EQ(setting.jumpboxes.size(), 3);
    ASSERT_EQ(setting.privateKeys.size(), 2);
    EXPECT_EQ(setting.jumpboxes[0]->linkedKey(), setting.privateKeys[0]);
    EXPECT_EQ(setting.jumpboxes[1]->linkedKey(), nullptr);
    EXPECT_EQ(setting.jumpboxes[2]->linkedKey(), nullptr);
    EXPECT_EQ(setting.getSshPrivateKeyById("k-1")->alias, "first");
    EXPECT_EQ(setting.getJumpboxById(QString("jb-2")), setting.jumpboxes[1]);
    EXPECT_EQ(setting.getJumpboxById(QString("jb-9")), nullptr);
    EXPECT_EQ(setting.getJumpboxById(std::nullopt), nullptr);

    // Loading again into the same object shows that old entries are dropped, not added to. Further
    // down, a null list reads as an empty one.
    setting.loadFromJson(JsonUtil::parseObject(R"({"data": {"jumpbox": [], "sshPrivateKey": []}})"));
    EXPECT_TRUE(setting.jumpboxes.isEmpty());
    EXPECT_TRUE(setting.privateKeys.isEmpty());

    setting.loadFromJson(JsonUtil::parseObject(R"({"jumpbox": null, "sshPrivateKey": [{"ID": "k"}]})"));
    EXPECT_TRUE(setting.jumpboxes.isEmpty());
    EXPECT_EQ(setting.privateKeys.size(), 1);
}

TEST(NetworkSettingTest, EmptyIdFindsTheFirstObjectWithAnEmptyId)
{
    NetworkSetting setting;
    // A record without an ID gets an empty one, so an empty id passes over jb-1 and finds the
    // second jumpbox. That differs from std::nullopt, which finds nothing.
    setting.loadFromJson(JsonUtil::parseObject(R"({"jumpbox": [{"ID": "jb-1"}, {"alias": "no id"}]})"));
    EXPECT_EQ(setting.getJumpboxById(QString())->alias, "no id");
    setting.loadFromJson(JsonUtil::parseObject(R"({"jumpbox": [{"ID": "jb-1"}]})"));
    EXPECT_EQ(setting.getJumpboxById(QString()), nullptr);
}

TEST(NetworkSettingTest, AdjustLinksLateKeysAndKeepsLinksAlreadySet)
{
    NetworkSetting setting;
    setting.loadFromJson(JsonUtil::parseObject(R"({"jumpbox": [{"ID": "jb-1", "SSHKeyId": "k-1"}]})"));
    const auto jumpbox = setting.jumpboxes[0];
    EXPECT_EQ(jumpbox->linkedKey(), nullptr);

    const auto other = makeKey("k-other");
    jumpbox->linkedKey(other);
    setting.adjustJumpboxSshKey();
    EXPECT_EQ(jumpbox->linkedKey(), other) << "a key already linked stays, even with another id";

    // The link to k-other does not outlive a new load: the fresh jumpbox is linked by its id to
    // the key that came with it.
    setting.loadFromJson(JsonUtil::parseObject(
        R"({"jumpbox": [{"ID": "jb-1", "SSHKeyId": "k-1"}], "sshPrivateKey": [{"ID": "k-1"}]})"));
    EXPECT_EQ(setting.jumpboxes[0]->linkedKey(), setting.privateKeys[0]);
}

TEST(NetworkSettingTest, WrongShapeFailsWithTheListsFilledUpToIt)
{
    for (const char* text : {R"({"jumpbox": "x"})", R"({"jumpbox": [1]})", R"({"data": []})", R"({"data": null})",
                             R"({"sshPrivateKey": {"ID": "k"}})"}) {
        SCOPED_TRACE(text);
        NetworkSetting setting;
        EXPECT_THROW(setting.loadFromJson(JsonUtil::parseObject(text)), JsonError);
    }
    NetworkSetting setting;
    // The second jumpbox has a numeric ID. By then the first is already in the list, and the keys
    // have not been reached, so the object is left with one jumpbox and no keys.
    EXPECT_THROW(setting.loadFromJson(JsonUtil::parseObject(
                     R"({"jumpbox": [{"ID": "jb-1"}, {"ID": 2}], "sshPrivateKey": [{"ID": "k"}]})")),
                 JsonError);
    ASSERT_EQ(setting.jumpboxes.size(), 1);
    EXPECT_EQ(setting.jumpboxes[0]->ID, "jb-1");
    EXPECT_TRUE(setting.privateKeys.isEmpty());
}

TEST(NetworkSettingTest, GetJsonObjectWritesEachRecordInListOrder)
{
    const Json map = NetworkSetting::getJsonObject({makeJumpbox("jb-2"), makeJumpbox("jb-1")}, {makeKey("k")});
    EXPECT_EQ(map["jumpbox"][0]["ID"], "jb-2");
    EXPECT_EQ(map["jumpbox"][1]["ID"], "jb-1");
    // Neither helper sets isChangePassword, so true is what a newly built record writes.
    EXPECT_EQ(map["jumpbox"][0]["isChangePassword"], true);
    EXPECT_EQ(map["sshPrivateKey"][0]["isChangePassword"], true);
}

} // namespace
