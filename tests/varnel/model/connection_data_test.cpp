/*
 * Checks a connection record through saving, loading and cloning, together with the jumpbox and
 * keys attached to it. Those objects travel as JSON text in netwokSetting, while the CLI setting
 * holds just their ids; loading parses the text and links the objects by id. Most tests start from
 * one filled device, save it to a map and then alter a single key. Setting an object updates its
 * id, but the text follows only when the record is saved or saveNetworkSettingInfo is called.
 */
#include "varnel/model/connection_data.h"

#include <set>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/varnel/model/json_keys.h"

namespace {

// The phrase differs for each key of the test device, so a key linked to the wrong place is
// noticed.
std::shared_ptr<NsSshPrivateKey> makeKey(const QString& id, const QString& phrase)
{
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = id;
    key->passwordPhrase = phrase;
    key->keyContent = "-----BEGIN " + id + "-----";
    return key;
}

// A server device with a jumpbox (logging in with its own key), a device key and a challenge key.
std::unique_ptr<ConnectionData> serverDevice()
{
    auto data = std::make_unique<ConnectionData>();
    data->name = "core-sw(10.0.0.1)";
    data->tenantId = "t-1";
    data->tenantName = "Tenant";
    data->domainId = "d-1";
    data->domainName = "Domain";
    data->hostname("core-sw");
    data->mgmtIp("10.0.0.1");
    data->devId("dev-1");
    data->userId("u-1");
    data->profileId("DEVICE_CUSTOMIZED_PROFILE");
    data->stDeviceSetting.cliSetting.UserPassword = "secret";
    data->stDeviceSetting.cliSetting.AccessMethod = 2;
    data->devSetting = R"({"ID":"sds-1"})";
    data->mainType = 2;
    data->subType = 2001;
    data->intfName = "Gi0/1";
    data->profileName = "Lab";

    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->ID = "jb-1";
    jumpbox->password = "jump-secret";
    jumpbox->SSHKeyId = "k-jump";
    // The id and the pointer are both set: the id is what a later load uses to find the key again,
    // and the pointer is what the save takes the key from.
    jumpbox->linkedKey(makeKey("k-jump", "jump-phrase"));
    data->jumpbox(jumpbox);
    data->privateKey(makeKey("k-dev", "dev-phrase"));
    data->decodeChallengePrivateKey(makeKey("k-chal", "chal-phrase"));
    return data;
}

// The objects attached at this moment end up in the saved text, with no need to call
// saveNetworkSettingInfo first.
Json saved(ConnectionData& data)
{
    Json map = Json::object();
    data.saveToJson(map);
    return map;
}

TEST(ConnectionDataTest, NewRecordDefaults)
{
    ConnectionData data;
    EXPECT_FALSE(data.isLocal);
    EXPECT_EQ(data.mainType, -1);
    EXPECT_EQ(data.subType, -1);
    EXPECT_EQ(data.jumpbox(), nullptr);
    EXPECT_EQ(data.privateKey(), nullptr);
    EXPECT_EQ(data.decodeChallengePrivateKey(), nullptr);
    EXPECT_FALSE(data.incidentId.has_value());
    EXPECT_TRUE(data.globalCliSetting.decodeChallengeRule.isEmpty());
    // A new record uses Telnet, hence port 23.
    EXPECT_EQ(data.port(), 23);
}

TEST(ConnectionDataTest, UniqueIdsAreDecimalDigitsAndDistinct)
{
    // Nineteen digits are enough for the largest signed 64-bit number.
    static const QRegularExpression digits("^[0-9]{1,19}$");
    std::set<QString> ids;
    for (int i = 0; i < 2000; ++i) {
        // Each record is gone before the next one is made, so ids taken from the object's address
        // would repeat and fail the count.
        ConnectionData data;
        EXPECT_TRUE(digits.match(data.uniqueId()).hasMatch()) << data.uniqueId().toStdString();
        ids.insert(data.uniqueId());
    }
    EXPECT_EQ(ids.size(), 2000u);
}

TEST(ConnectionDataTest, SavesInWireOrderAndRoundTripsWithItsObjects)
{
    auto source = serverDevice();
    const Json map = saved(*source);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{
                               "isLocal", "name", "tenantId", "tenantName", "domainId", "domainName",
                               "stDeviceSetting", "netwokSetting", "devSetting", "driver", "mainType", "subType",
                               "intfName", "profileName"}));

    ConnectionData loaded;
    loaded.loadFromJson(map);
    // The unique id is not among the saved keys, so a loaded record has its own.
    EXPECT_NE(loaded.uniqueId(), source->uniqueId());
    EXPECT_EQ(loaded.stDeviceSetting.cliSetting.UserPassword, "secret");
    ASSERT_NE(loaded.jumpbox(), nullptr);
    EXPECT_EQ(loaded.jumpbox()->password, "jump-secret");
    ASSERT_NE(loaded.jumpbox()->linkedKey(), nullptr);
    EXPECT_EQ(loaded.jumpbox()->linkedKey()->passwordPhrase, "jump-phrase");
    ASSERT_NE(loaded.privateKey(), nullptr);
    EXPECT_EQ(loaded.privateKey()->passwordPhrase, "dev-phrase");
    ASSERT_NE(loaded.decodeChallengePrivateKey(), nullptr);
    EXPECT_EQ(loaded.decodeChallengePrivateKey()->ID, "k-chal");
    // Saving the loaded record has to give the same map, which also covers the fields not checked
    // one by one above.
    EXPECT_EQ(saved(loaded), map);
}

TEST(ConnectionDataTest, OptionalAndRequiredKeys)
{
    auto source = serverDevice();
    const Json map = saved(*source);

    ConnectionData old;
    // Just these two keys may be absent, and they then load as empty text.
    old.loadFromJson(without(without(map, "intfName"), "profileName"));
    EXPECT_EQ(old.intfName, "");
    EXPECT_EQ(old.profileName, "");

    for (const char* key : {"isLocal", "name", "tenantId", "tenantName", "domainId", "domainName", "stDeviceSetting",
                            "netwokSetting", "devSetting", "driver", "mainType", "subType"}) {
        SCOPED_TRACE(key);
        ConnectionData missing;
        EXPECT_THROW(missing.loadFromJson(without(map, key)), JsonError);
        ConnectionData null;
        // A required key that is present but null fails in the same way as a missing one.
        EXPECT_THROW(null.loadFromJson(with(map, key, nullptr)), JsonError);
    }
    // Optional keys still have to be of the right type when present. The two settings differ in
    // form: stDeviceSetting is an object and refuses a text, while netwokSetting is a text and
    // refuses an object.
    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"isLocal", "false"}, {"mainType", 2.0}, {"intfName", 1}, {"profileName", false},
             {"stDeviceSetting", "{}"}, {"netwokSetting", Json::object()}}) {
        SCOPED_TRACE(key);
        ConnectionData wrong;
        EXPECT_THROW(wrong.loadFromJson(with(map, key, value)), JsonError);
    }
}

TEST(ConnectionDataTest, FailedLoadKeepsTheKeysReadBeforeTheBadOne)
{
    auto source = serverDevice();
    ConnectionData data;
    // Loading assigns key by key and undoes nothing. With mainType missing, all that comes before
    // it is already in place, the jumpbox included, while mainType and subType keep -1. After a
    // JsonError the record is a mixture of old and new values.
    EXPECT_THROW(data.loadFromJson(without(saved(*source), "mainType")), JsonError);
    EXPECT_EQ(data.name, "core-sw(10.0.0.1)");
    EXPECT_EQ(data.driver, "");
    EXPECT_EQ(data.devSetting, R"({"ID":"sds-1"})");
    EXPECT_NE(data.jumpbox(), nullptr);
    EXPECT_EQ(data.mainType, -1);
    EXPECT_EQ(data.subType, -1);
}

TEST(ConnectionDataTest, NetworkSettingThatIsNotAnObjectFailsLoadAndClone)
{
    // The four texts fail at different depths: no JSON at all, an array at the top, a jumpbox
    // entry that is no array, and an array element that is no object.
    for (const char* text : {"x", "[1]", R"({"jumpbox": "x"})", R"({"jumpbox": [1]})"}) {
        SCOPED_TRACE(text);
        auto source = serverDevice();
        ConnectionData loaded;
        EXPECT_THROW(loaded.loadFromJson(with(saved(*source), "netwokSetting", text)), JsonError);
        // The attached objects are still intact here, so the failure shows that clone reads the
        // text and not the objects.
        source->netwokSetting = text;
        EXPECT_THROW(source->clone(), JsonError);
    }
}

TEST(ConnectionDataTest, CloneCopiesStoredFieldsIntoNewObjects)
{
    auto source = serverDevice();
    // clone rebuilds the jumpbox and keys from the netwokSetting text, so the attached objects
    // have to be written into it first.
    source->saveNetworkSettingInfo();
    source->rememberedProfileId = "p-7";
    source->incidentId = "inc-1";
    source->globalCliSetting.decodeChallengeRule.append(DecodeChallengeRule{"Challenge: $(challenge text)", "$(challenge code)"});

    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const auto copy = source->clone(keep);
        // The flag decides whether the copy takes over the unique id; by default it gets a new
        // one, as the call without an argument elsewhere allows.
        EXPECT_EQ(copy->uniqueId() == source->uniqueId(), keep);
        EXPECT_EQ(copy->rememberedProfileId, "p-7");
        // The incident id and the global challenge rules are set on the source but are not passed
        // on, unlike the remembered profile id.
        EXPECT_FALSE(copy->incidentId.has_value());
        EXPECT_TRUE(copy->globalCliSetting.decodeChallengeRule.isEmpty());
        EXPECT_EQ(copy->netwokSetting, source->netwokSetting);
        EXPECT_EQ(saved(*copy), saved(*source));

        // Changes to the copy must not reach the source. The second round of the loop depends on
        // this too, since it clones the same source again.
        copy->stDeviceSetting.cliSetting.UserPassword = "changed";
        copy->stDeviceSetting.hostname = "changed";
        EXPECT_EQ(source->stDeviceSetting.cliSetting.UserPassword, "secret");
        EXPECT_EQ(source->stDeviceSetting.hostname, "core-sw");

        ASSERT_NE(copy->jumpbox(), nullptr);
        // The pointers differ because the objects are read anew from the text; sharing them would
        // let an edit in the copy change the source.
        EXPECT_NE(copy->jumpbox(), source->jumpbox());
        EXPECT_NE(copy->privateKey(), source->privateKey());
        copy->jumpbox()->password = "changed";
        copy->privateKey()->passwordPhrase = "changed";
        EXPECT_EQ(source->jumpbox()->password, "jump-secret");
        EXPECT_EQ(source->privateKey()->passwordPhrase, "dev-phrase");
    }
}

TEST(ConnectionDataTest, SettersWriteThroughToTheDeviceSetting)
{
    auto data = serverDevice();
    // A reference, so it shows the ids after each later setter call as well.
    const CliSetting& cli = data->stDeviceSetting.cliSetting;
    EXPECT_EQ(cli.TelnetProxyIdForVarnel, "jb-1");
    EXPECT_EQ(cli.SSHKeyId, "k-dev");
    EXPECT_EQ(cli.decodeChallengePrivateKeyID, "k-chal");
    EXPECT_EQ(data->stDeviceSetting.manageIp, "10.0.0.1");
    EXPECT_EQ(data->stDeviceSetting.hostname, "core-sw");
    EXPECT_EQ(data->devId(), "dev-1");
    EXPECT_EQ(data->stDeviceSetting.userId, "u-1");
    EXPECT_EQ(data->stDeviceSetting.profileId, "DEVICE_CUSTOMIZED_PROFILE");

    // Passing null also clears the id in the CLI setting; an id left behind would point to an
    // object the record no longer has.
    data->jumpbox(nullptr);
    data->privateKey(nullptr);
    data->decodeChallengePrivateKey(nullptr);
    EXPECT_EQ(cli.TelnetProxyIdForVarnel, "");
    EXPECT_EQ(cli.SSHKeyId, "");
    EXPECT_EQ(cli.decodeChallengePrivateKeyID, "");
    // The setting is JSON text inside a JSON value and has to be parsed a second time. Both arrays
    // are written even when they are empty.
    const Json network = JsonUtil::parseObject(QString::fromStdString(saved(*data)["netwokSetting"].get<std::string>()));
    EXPECT_EQ(network, (Json{{"jumpbox", Json::array()}, {"sshPrivateKey", Json::array()}}));
}

TEST(ConnectionDataTest, LoadResolvesObjectsByTheIdsOfTheCliSetting)
{
    const QString network = R"({"jumpbox": [], "sshPrivateKey": [{"ID": "k1", "passwordPhrase": "p1"}]})";
    struct Case {
        QString keyId;
        bool found;
    };
    for (const Case& c : {Case{"k1", true}, Case{"k2", false}}) {
        SCOPED_TRACE(c.keyId.toStdString());
        ConnectionData data;
        // The id is set directly, without the setter, so the key can come only from the text. k1
        // is in the text and gets linked; k2 is not and gives null.
        data.stDeviceSetting.cliSetting.SSHKeyId = c.keyId;
        data.netwokSetting = network;
        data.loadNetworkSettingInfo();
        EXPECT_EQ(data.privateKey() != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(data.privateKey()->passwordPhrase, "p1");
        }
        // An id that finds no object is kept, so a failed lookup does not lose the reference.
        EXPECT_EQ(data.stDeviceSetting.cliSetting.SSHKeyId, c.keyId);
        EXPECT_EQ(data.jumpbox(), nullptr);
    }

    ConnectionData empty;
    const auto key = makeKey("k9", "p9");
    // This record has no network text, so the load has nothing to read and must not drop the key
    // just attached.
    empty.privateKey(key);
    empty.loadNetworkSettingInfo();
    EXPECT_EQ(empty.privateKey(), key) << "an empty text leaves the objects as they are";
}

TEST(ConnectionDataTest, NetworkSettingLinksTheJumpboxToItsKeyWrittenOnce)
{
    auto data = std::make_unique<ConnectionData>();
    // The jumpbox and the device use one key object, which is the case where it could be written
    // twice.
    auto shared = makeKey("k-1", "phrase");
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->ID = "jb-1";
    jumpbox->SSHKeyId = "k-1";
    jumpbox->linkedKey(shared);
    data->jumpbox(jumpbox);
    data->privateKey(shared);
    data->saveNetworkSettingInfo();

    const Json network = JsonUtil::parseObject(data->netwokSetting);
    // Two uses of the key with id k-1 give one array element.
    ASSERT_EQ(network["sshPrivateKey"].size(), 1u);

    const auto copy = data->clone();
    ASSERT_NE(copy->jumpbox(), nullptr);
    ASSERT_NE(copy->jumpbox()->linkedKey(), nullptr);
    // The copy restores the sharing: both places point to one new key, so a change made through
    // either is seen by the other.
    EXPECT_EQ(copy->jumpbox()->linkedKey(), copy->privateKey()) << "both resolve to the one key read";
    EXPECT_EQ(copy->privateKey()->passwordPhrase, "phrase");
}

} // namespace
