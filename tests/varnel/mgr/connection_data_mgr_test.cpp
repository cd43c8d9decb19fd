/*
 * Tests how ConnectionDataMgr puts a connection together from several server requests and writes
 * the user's choice back. A load asks for the device's last profile first, which decides between a
 * template and the user's own setting. The shared setting with its driver follows, then jumpbox
 * and key lists where the setting names them, and finally the domain's rules. The fixture fills
 * domain D2 with matching records, and load() clears the recorded requests before it runs, so
 * calls() shows one load alone. Update tests work on a connection loaded before.
 */
#include "varnel/mgr/connection_data_mgr.h"

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/server_data_fixture.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/login_status.h"
#include "varnel/model/shared_device_setting.h"

namespace {

using json = nlohmann::ordered_json;

// Stands in the profile id where a device uses the user's own setting instead of a template.
constexpr const char* kCustomized = "DEVICE_CUSTOMIZED_PROFILE";

// Makes a shared setting whose values show where the loaded ones came from: the "Private" text
// names the script that won, and EnableCmd is empty, so a command found later must come from the
// driver. ownScript says whether the setting uses its own login script.
json sharedSetting(const QString& driverId, bool ownScript)
{
    json script = json::object();
    script["UseLoginScript"] = ownScript;
    script["Private"] = ownScript ? "own-private" : "shared-private";
    json cli = HubdeckData::cliSetting("shared-user", "shared-pw");
    cli["LoginScript"] = script;
    json map = json::object();
    map["ID"] = "S1";
    map["HostName"] = "shared-host";
    map["ManageIp"] = "10.5.5.5";
    map["DriverId"] = driverId.toStdString();
    map["EnableCmd"] = "";
    map["SubType"] = 12;
    map["CliSetting"] = cli;
    return map;
}

class ConnectionDataMgrTest : public ServerDataFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the data, core and web used below belong to it.
        ServerDataFixture::SetUp();
        HubdeckData::Domain& d2 = data.domain("D2");
        d2.profiles.push_back(HubdeckData::profile("P1", "Core", "tpl-user", "tpl-pw"));
        // The jumpbox is linked to K1 and the device below uses K2, so the two keys cannot be
        // mistaken for each other in the checks.
        d2.jumpboxes.push_back(HubdeckData::jumpbox("J1", "JB", "jump-pw", "K1"));
        d2.privateKeys.push_back(HubdeckData::privateKey("K1", "Jump key", "jump-phrase"));
        d2.privateKeys.push_back(HubdeckData::privateKey("K2", "Device key", "dev-phrase"));
        // The delimiter j is needed because the text contains )" after "challenge code", which
        // would end a plain raw string too early.
        d2.globalCliSetting = json::parse(R"j({"decodeChallengeRule": [{"challengeFormat": "Challenge:", "challengeResponse": "$(challenge code)"}]})j");
        json driver = json::parse(R"({"ID": "DRV1", "cliParam": {"EnableCmd": "enable", "LoginScript": {"UseLoginScript": true, "Private": "driver-private"}}})");
        data.drivers.insert("DRV1", driver);

        // A device with the user's own setting that names a jumpbox, a key and a challenge key.
        json own = HubdeckData::deviceSetting("S-own", "dev/own 1", "own-user", "own-pw");
        own["cliSetting"]["TelnetProxyIdForVarnel"] = "J1";
        own["cliSetting"]["SSHKeyId"] = "K2";
        own["cliSetting"]["decodeChallengePrivateKeyID"] = "K2";
        own["cliSetting"]["decodeChallengeEnable"] = true;
        // The slash and the space in the id matter: unencoded, the slash would split the id into
        // two path segments.
        d2.deviceSettings.insert("dev/own 1", own);
        d2.sharedSettings.insert("dev/own 1", sharedSetting("DRV1", false));

        // A device whose user last used template P1; its shared setting keeps its own script.
        json rel = json::object();
        rel["id"] = "R1";
        rel["lastProfileId"] = "P1";
        rel["lastIncidentId"] = "I7";
        d2.relations.insert("dev-tpl", rel);
        d2.sharedSettings.insert("dev-tpl", sharedSetting("DRV1", true));

        // The tenants have to be loaded before any connection, since a searched device names only
        // its domain and its tenant is looked up from that.
        domains = std::make_unique<TenantDomainMgr>(core.log);
        run(domains->loadTenants(*web));
        // The last argument supplies the current user's id, which ends up in settings that do not
        // come from the server.
        mgr = std::make_unique<ConnectionDataMgr>(*web, *domains, core.log, [] { return QStringLiteral("user-1"); });
    }

    static SearchDeviceInfo device(const QString& id, int subType = -1)
    {
        SearchDeviceInfo info;
        info.id = id;
        info.name = "searched-" + id;
        info.ip = "10.0.0.1";
        info.mainType = 2;
        info.subType = subType;
        info.domainId = "D2";
        return info;
    }

    std::unique_ptr<ConnectionData> load(const SearchDeviceInfo& info)
    {
        server->clearRequests();
        return run(mgr->loadConnection(info));
    }

    // Declared before mgr, which is built on it, so that it is destroyed after mgr.
    std::unique_ptr<TenantDomainMgr> domains;
    std::unique_ptr<ConnectionDataMgr> mgr;
};

TEST_F(ConnectionDataMgrTest, ADeviceWithItsOwnSettingJumpboxKeysAndRules)
{
    // The client's current scope is moved away on purpose. The requests must still go out as
    // T1/D2, the scope of the device and not the one selected at the moment.
    web->setTenantDomain("T2", "D3");
    const auto conn = load(device("dev/own 1", 0));

    // With no last profile the own setting is asked for and the profile list is not. The jumpbox
    // and key lists appear because this setting names J1 and K2.
    EXPECT_EQ(calls(), QStringList({"GET /Varnel/DeviceProfileRel/getDeviceProfileRel/dev/own 1",
                                    "POST /VarnelDeviceSetting/getDeviceSetting",
                                    "GET /DataModel/getSafeDeviceSettingByGuid/dev/own 1",
                                    "POST /DeviceDriver/getDriverDatabyID", "GET /Varnel/Jumpbox/list",
                                    "GET /Varnel/SSHPrivateKey/list", "GET /Admin/DomainOptions"}));
    for (const HubdeckRequest& request : server->requests())
        EXPECT_EQ(scopeOf(request), "T1/D2") << request.path.toStdString();
    // The id travels as one encoded segment.
    EXPECT_EQ(server->requests().at(0).target, "/Varnel/DeviceProfileRel/getDeviceProfileRel/dev%2Fown%201");
    const json body = only("/DeviceDriver/getDriverDatabyID").bodyJson();
    // ordered_json keeps the order of the keys, so comparing the dump checks their order as well
    // as their values.
    EXPECT_EQ(body.dump(), R"({"devDriverId":"DRV1","saveAs":false})");

    // None of these names, nor the tenant id, is in the searched record; they were found through
    // domain D2.
    EXPECT_EQ(conn->tenantId, "T1");
    EXPECT_EQ(conn->tenantName, "Tenant One");
    EXPECT_EQ(conn->domainId, "D2");
    EXPECT_EQ(conn->domainName, "Domain Two");
    const DeviceSetting& setting = conn->stDeviceSetting;
    EXPECT_EQ(setting.id, "S-own"); // the server's record replaced the searched one whole
    EXPECT_EQ(setting.hostname, "server-host");
    EXPECT_EQ(setting.profileId, kCustomized);
    EXPECT_EQ(setting.cliSetting.UserName, "own-user");
    EXPECT_EQ(setting.cliSetting.UserPassword, "own-pw");
    EXPECT_EQ(setting.cliSetting.EnablePassword, "own-pw-enable");

    // Shared setting: the driver's command and script, no passwords, and its sub type for 0.
    SharedDeviceSetting shared;
    ASSERT_TRUE(shared.loadFromJsonString(conn->devSetting));
    EXPECT_EQ(shared.EnableCmd, "enable");
    // The shared setting does not use its own script, so the driver's replaces it. In the template
    // test the flag is true and "own-private" stays.
    EXPECT_EQ(shared.CliSetting.LoginScript.Private, json("driver-private"));
    EXPECT_TRUE(shared.CliSetting.UserPassword.isEmpty());
    EXPECT_TRUE(shared.CliSetting.EnablePassword.isEmpty());
    // Searches the raw text, so the password would be found under whatever key it stood.
    EXPECT_FALSE(conn->devSetting.contains("shared-pw"));
    EXPECT_EQ(conn->subType, 12);

    ASSERT_NE(conn->jumpbox(), nullptr);
    EXPECT_EQ(conn->jumpbox()->ID, "J1");
    EXPECT_EQ(conn->jumpbox()->password, "jump-pw");
    ASSERT_NE(conn->jumpbox()->linkedKey(), nullptr);
    EXPECT_EQ(conn->jumpbox()->linkedKey()->passwordPhrase, "jump-phrase");
    ASSERT_NE(conn->privateKey(), nullptr);
    EXPECT_EQ(conn->privateKey()->passwordPhrase, "dev-phrase");
    // K2 serves as both the SSH key and the challenge key, yet the network setting below must list
    // it once: K1 and K2 make two entries, not three.
    EXPECT_EQ(conn->decodeChallengePrivateKey()->ID, "K2");
    const Json network = JsonUtil::parseObject(conn->netwokSetting);
    EXPECT_EQ(network.at("jumpbox").size(), 1u);
    EXPECT_EQ(network.at("sshPrivateKey").size(), 2u); // the jumpbox's key, then the device key once

    // Stops the test before the element access below if the rule is missing.
    ASSERT_EQ(conn->globalCliSetting.decodeChallengeRule.size(), 1);
    EXPECT_EQ(conn->globalCliSetting.decodeChallengeRule[0].challengeFormat, "Challenge:");
}

TEST_F(ConnectionDataMgrTest, ADeviceWithATemplate)
{
    const auto conn = load(device("dev-tpl", 5));

    // A last profile that names a template leads to the profile list instead of the own setting.
    // No jumpbox or key list is requested, and netwokSetting stays empty.
    EXPECT_EQ(calls(), QStringList({"GET /Varnel/DeviceProfileRel/getDeviceProfileRel/dev-tpl",
                                    "GET /Varnel/Profile/list", "GET /DataModel/getSafeDeviceSettingByGuid/dev-tpl",
                                    "POST /DeviceDriver/getDriverDatabyID", "GET /Admin/DomainOptions"}));
    const DeviceSetting& setting = conn->stDeviceSetting;
    EXPECT_EQ(setting.profileId, "P1");
    // Here no server record replaces the searched device: id, name and address come from the
    // search, the login from template P1 and the user id from the callback.
    EXPECT_EQ(setting.devId, "dev-tpl");
    EXPECT_EQ(setting.hostname, "searched-dev-tpl");
    EXPECT_EQ(setting.manageIp, "10.0.0.1");
    EXPECT_EQ(setting.userId, "user-1");
    EXPECT_EQ(setting.cliSetting.UserName, "tpl-user");
    EXPECT_EQ(setting.cliSetting.UserPassword, "tpl-pw");
    // The searched sub type is kept when it is a real one; the shared setting's 12 took over only
    // for 0.
    EXPECT_EQ(conn->subType, 5);
    EXPECT_EQ(conn->mainType, 2);
    SharedDeviceSetting shared;
    ASSERT_TRUE(shared.loadFromJsonString(conn->devSetting));
    EXPECT_EQ(shared.CliSetting.LoginScript.Private, json("own-private"));
    EXPECT_TRUE(conn->netwokSetting.isEmpty());
}

TEST_F(ConnectionDataMgrTest, MissingServerDataIsAbsorbed)
{
    // No relation, no own setting, no shared setting; a template that is gone; failing rules.
    auto conn = load(device("dev-none"));
    // There is no driver request, because without a shared setting no driver id is known.
    EXPECT_EQ(calls(), QStringList({"GET /Varnel/DeviceProfileRel/getDeviceProfileRel/dev-none",
                                    "POST /VarnelDeviceSetting/getDeviceSetting",
                                    "GET /DataModel/getSafeDeviceSettingByGuid/dev-none", "GET /Admin/DomainOptions"}));
    EXPECT_EQ(conn->stDeviceSetting.profileId, kCustomized);
    EXPECT_EQ(conn->stDeviceSetting.hostname, "searched-dev-none");
    EXPECT_EQ(conn->stDeviceSetting.userId, "user-1");
    EXPECT_TRUE(conn->stDeviceSetting.cliSetting.UserName.isEmpty());
    EXPECT_TRUE(conn->devSetting.isEmpty());
    // No shared setting could supply a sub type, so the searched -1 is still there.
    EXPECT_EQ(conn->subType, -1);

    json rel = json::object();
    rel["lastProfileId"] = "P-gone";
    data.domain("D2").relations.insert("dev-none", rel);
    // Replaces the normal answer with an error. Failing rules must only leave the rule list empty
    // and not stop the load.
    server->route("GET", "/Admin/DomainOptions", [](const HubdeckRequest&) { return HubdeckReply::fail(1, "Off"); });
    data.drivers.clear();
    data.domain("D2").sharedSettings.insert("dev-none", sharedSetting("DRV1", false));
    conn = load(device("dev-none"));
    // The id of the missing template is kept as the choice, though there is no login to go with
    // it.
    EXPECT_EQ(conn->stDeviceSetting.profileId, "P-gone");
    EXPECT_TRUE(conn->stDeviceSetting.cliSetting.UserName.isEmpty());
    EXPECT_TRUE(conn->globalCliSetting.decodeChallengeRule.isEmpty());
    SharedDeviceSetting shared;
    ASSERT_TRUE(shared.loadFromJsonString(conn->devSetting));
    EXPECT_TRUE(shared.EnableCmd.isEmpty()); // no driver: the setting as the server sent it
    EXPECT_EQ(conn->stDeviceSetting.manageIp, "10.0.0.1");
}

TEST_F(ConnectionDataMgrTest, AJumpboxListErrorSurfaces)
{
    // Unlike failing rules, an error here ends the load: this device depends on jumpbox J1.
    server->route("GET", "/Varnel/Jumpbox/list", [](const HubdeckRequest&) { return HubdeckReply::fail(8, "Jumpbox store down"); });
    try {
        load(device("dev/own 1"));
        // Reached only if the load returned normally, which would mean the error had been
        // swallowed.
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        // The description names the step that failed, while the message is the text the server
        // sent.
        EXPECT_EQ(error.description(), "Failed to load the Jumpbox.");
        EXPECT_EQ(error.message(), "Jumpbox store down");
    }
}

TEST_F(ConnectionDataMgrTest, UpdateSessionStoresTheChoiceOfAServerDevice)
{
    // The server has no record of this device, so the load gives a customized setting with an
    // empty login, which the next lines fill as a user would.
    auto conn = load(device("dev-new"));
    conn->stDeviceSetting.cliSetting.UserName = "typed-user";
    conn->stDeviceSetting.cliSetting.UserPassword = "typed-pw";
    conn->stDeviceSetting.cliSetting.EnablePassword = "typed-enable";
    server->clearRequests();
    // As in the load test, the current scope differs from the connection's, and the update has to
    // use the connection's.
    web->setTenantDomain("T2", "D3");
    run(mgr->updateSession(*conn));

    // The choice of profile is stored first and the setting second; a failure of the first keeps
    // the second from being sent.
    EXPECT_EQ(calls(), QStringList({"POST /Varnel/DeviceProfileRel/updateLastProfile",
                                    "POST /VarnelDeviceSetting/updateDeviceSetting"}));
    for (const HubdeckRequest& request : server->requests())
        EXPECT_EQ(scopeOf(request), "T1/D2");
    EXPECT_EQ(only("/Varnel/DeviceProfileRel/updateLastProfile").bodyJson().dump(),
              R"({"devId":"dev-new","profileId":"DEVICE_CUSTOMIZED_PROFILE"})");
    // The caller's setting got its id and keeps the plain passwords; the server deciphered them.
    EXPECT_FALSE(conn->stDeviceSetting.id.isEmpty());
    EXPECT_EQ(conn->stDeviceSetting.cliSetting.UserPassword, "typed-pw");
    const json sent = only("/VarnelDeviceSetting/updateDeviceSetting").bodyJson();
    // The id in the request is the one the caller's setting received, so both sides know the
    // record by the same id.
    EXPECT_EQ(sent.at("id").get<std::string>(), conn->stDeviceSetting.id.toStdString());
    // Only the length is checked: the typed password has 8 characters, the value sent has 512.
    EXPECT_EQ(sent.at("cliSetting").at("UserPassword").get<std::string>().size(), 512u);
    const json stored = data.domain("D2").deviceSettings.value("dev-new");
    EXPECT_EQ(stored.at("cliSetting").at("UserPassword"), "typed-pw");
    EXPECT_EQ(stored.at("cliSetting").at("EnablePassword"), "typed-enable");

    // Loaded again, the device comes back with what was stored.
    const auto again = load(device("dev-new"));
    // The stored record is found again under the id given at the first save, so a later update
    // goes to the same record.
    EXPECT_EQ(again->stDeviceSetting.id, conn->stDeviceSetting.id);
    EXPECT_EQ(again->stDeviceSetting.cliSetting.UserPassword, "typed-pw");
}

TEST_F(ConnectionDataMgrTest, UpdateSessionSendsOnlyWhatItShould)
{
    // A template choice: the relation only.
    auto conn = load(device("dev-tpl"));
    server->clearRequests();
    run(mgr->updateSession(*conn));
    // The login belongs to the template, so there is no own setting to save.
    EXPECT_EQ(calls(), QStringList({"POST /Varnel/DeviceProfileRel/updateLastProfile"}));

    // A failed relation update: no save, and nothing reaches the caller but a warning on the log.
    conn->stDeviceSetting.profileId.clear();
    server->clearRequests();
    server->route("POST", "/Varnel/DeviceProfileRel/updateLastProfile",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(1, "Busy"); });
    CapturedLog captured;
    // A second manager over the same client and domains, made only to have its log captured.
    ConnectionDataMgr logged(*web, *domains, captured.log(), [] { return QStringLiteral("user-1"); });
    run(logged.updateSession(*conn));
    // A customized choice would normally send the setting next, as in the test before; the failed
    // first request prevents it.
    EXPECT_EQ(calls(), QStringList({"POST /Varnel/DeviceProfileRel/updateLastProfile"}));
    // The id that was cleared above comes back as the customized one, even though the request
    // failed.
    EXPECT_EQ(conn->stDeviceSetting.profileId, kCustomized);
    // The logger writes on its own thread.
    EXPECT_TRUE(waitUntil([&] { return captured.contains("[WARN]") && captured.contains("update session failed,err:"); },
                          5000))
        << captured.text().toStdString();

    // A local connection or one without its scope: nothing.
    server->clearRequests();
    // The two conditions are tried one at a time: the flag is reset before the tenant is cleared,
    // so each run is held back by a single reason. The requests were cleared before both runs, so
    // the final check covers the two.
    conn->isLocal = true;
    run(mgr->updateSession(*conn));
    conn->isLocal = false;
    conn->tenantId.clear();
    run(mgr->updateSession(*conn));
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(ConnectionDataMgrTest, LoadDeviceSettingRefreshesAServerConnectionInPlace)
{
    ConnectionData local;
    local.isLocal = true;
    // The device id is one the server knows, so the missing requests are due to isLocal and not to
    // an empty id.
    local.stDeviceSetting.devId = "dev/own 1";
    server->clearRequests();
    run(mgr->loadDeviceSetting(local));
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(local.devSetting.isEmpty());

    // Looks like a connection taken from storage: it has its scope, its own name and a sub type,
    // but none of the server's settings yet.
    ConnectionData saved;
    saved.name = "My router";
    saved.domainId = "D2";
    saved.tenantId = "T1";
    saved.subType = 3;
    saved.stDeviceSetting.devId = "dev/own 1";
    // Read before the refresh, because the connection must keep its identity while its settings
    // are replaced.
    const QString uniqueId = saved.uniqueId();
    run(mgr->loadDeviceSetting(saved));
    EXPECT_EQ(saved.name, "My router");
    EXPECT_EQ(saved.uniqueId(), uniqueId);
    // The shared setting says 12, but a sub type that is already set is left as it is.
    EXPECT_EQ(saved.subType, 3);
    EXPECT_EQ(saved.stDeviceSetting.id, "S-own");
    EXPECT_EQ(saved.stDeviceSetting.cliSetting.UserPassword, "own-pw");
    ASSERT_NE(saved.jumpbox(), nullptr);
    EXPECT_EQ(saved.stDeviceSetting.cliSetting.TelnetProxyIdForVarnel, "J1");
    EXPECT_EQ(saved.privateKey()->ID, "K2");
    EXPECT_FALSE(saved.netwokSetting.isEmpty());
    EXPECT_FALSE(saved.devSetting.isEmpty());
    EXPECT_EQ(saved.globalCliSetting.decodeChallengeRule.size(), 1);
}

} // namespace
