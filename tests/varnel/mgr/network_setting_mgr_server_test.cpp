/*
 * Tests NetworkSettingMgr, which holds the jumpboxes and SSH private keys of one domain, against a
 * test server. A load asks for the jumpboxes, then for the keys, and takes over lists and domain
 * only when both calls succeed. Saves and deletes go to the domain whose lists are held, whatever
 * scope the web client has, and change the lists after the server has agreed. The tests therefore
 * compare the manager's lists, the server's data and the requests sent.
 */
#include "varnel/mgr/network_setting_mgr.h"

#include <gtest/gtest.h>

#include <QUuid>

#include "tests/support/server_data_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class NetworkSettingMgrServerTest : public ServerDataFixture {
protected:
    // J1 points to the existing key K1, while J2 names K9, which no domain here has, so both
    // outcomes of linking a key are covered.
    void SetUp() override
    {
        ServerDataFixture::SetUp();
        HubdeckData::Domain& d1 = data.domain("D1");
        d1.jumpboxes.push_back(HubdeckData::jumpbox("J1", "JB", "jump-pw", "K1"));
        d1.jumpboxes.push_back(HubdeckData::jumpbox("J2", "Other", "pw2", "K9"));
        d1.privateKeys.push_back(HubdeckData::privateKey("K1", "Key one", "phrase-1"));
        d1.privateKeys.push_back(HubdeckData::privateKey("K2", "Key two", "phrase-2"));
        data.domain("D3").jumpboxes.push_back(HubdeckData::jumpbox("J3", "Far", "pw3"));
        mgr = std::make_unique<NetworkSettingMgr>(*web);
    }

    void load(const QString& domain, const QString& tenant) { run(mgr->loadUserNetworkSetting(domain, tenant)); }

    // Awaits a task that has to throw and returns its exception for the checks. If nothing is
    // thrown, ADD_FAILURE marks the test as failed without leaving the function, which must return
    // a value, so callers go on with a blank exception.
    template <typename T>
    static WebExeption failure(QCoro::Task<T>&& task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const WebExeption& error) {
            return error;
        }
        ADD_FAILURE() << "no exception";
        return WebExeption({}, {}, nullptr);
    }

    std::unique_ptr<NetworkSettingMgr> mgr;
};

TEST_F(NetworkSettingMgrServerTest, ListsArriveWithPlainPasswordsAndLinkedKeys)
{
    load("D1", "T1");

    ASSERT_EQ(mgr->setting().jumpboxes.size(), 2);
    ASSERT_EQ(mgr->setting().privateKeys.size(), 2);
    EXPECT_EQ(mgr->setting().jumpboxes[0]->password, "jump-pw");
    EXPECT_EQ(mgr->setting().jumpboxes[0]->enablePassword, "jump-pw-enable");
    EXPECT_EQ(mgr->setting().privateKeys[1]->passwordPhrase, "phrase-2");
    // The link leads to the same object that the key list holds, not to a copy.
    EXPECT_EQ(mgr->setting().jumpboxes[0]->linkedKey(), mgr->setting().privateKeys[0]);
    // A key id that is not in the list gives null instead of failing the load.
    EXPECT_EQ(mgr->setting().jumpboxes[1]->linkedKey(), nullptr);
    EXPECT_EQ(mgr->domainId(), "D1");
    EXPECT_EQ(mgr->tenantId(), "T1");

    EXPECT_EQ(calls(), QStringList({"GET /Varnel/Jumpbox/list", "GET /Varnel/SSHPrivateKey/list"}));
    for (const HubdeckRequest& request : server->requests()) {
        if (request.path.startsWith("/Varnel")) {
            EXPECT_EQ(scopeOf(request), "T1/D1");
            // Each list has a one-time key of its own.
            EXPECT_EQ(request.query.queryItemValue("key").size(), 512);
        }
    }
    // The two lists stand at 1 and 2 because another request comes first, one that calls() does
    // not show and the loop above skips by its path.
    EXPECT_NE(server->requests().at(1).query.queryItemValue("key"), server->requests().at(2).query.queryItemValue("key"));
}

TEST_F(NetworkSettingMgrServerTest, AFailedLoadKeepsTheOldDomainWithItsListsUntilCleared)
{
    load("D1", "T1");
    // Copies the shared pointers, so the later comparison checks that the same objects are still
    // held.
    const auto before = mgr->setting().jumpboxes;
    // Forgets the calls of the first load, so that calls() below shows the failing one alone.
    server->clearRequests();
    server->route("GET", "/Varnel/Jumpbox/list", [](const HubdeckRequest&) { return HubdeckReply::fail(9, "Locked"); });

    const WebExeption error = failure(mgr->loadUserNetworkSetting("D3", "T2"));
    EXPECT_EQ(error.description(), "Failed to load the Jumpbox.");
    EXPECT_EQ(error.message(), "Locked");
    EXPECT_EQ(calls(), QStringList({"GET /Varnel/Jumpbox/list"})); // no key list after it
    EXPECT_EQ(mgr->setting().jumpboxes, before);
    EXPECT_EQ(mgr->domainId(), "D1");
    EXPECT_EQ(mgr->tenantId(), "T1");

    // A save after the failure still goes to the domain whose lists the manager holds, whatever
    // scope the client was left with.
    EXPECT_EQ(web->scope(), (WebScope{"T2", "D3"}));
    // The client was left on T2/D3 by the failed load, so the manager has to set its own scope
    // again before it sends.
    run(mgr->saveJumpbox(std::make_shared<Jumpbox>()));
    EXPECT_EQ(scopeOf(only("/Varnel/Jumpbox/save")), "T1/D1");

    // Cleared, the manager has no rows and reaches no domain.
    mgr->clear();
    EXPECT_TRUE(mgr->setting().jumpboxes.isEmpty());
    EXPECT_TRUE(mgr->setting().privateKeys.isEmpty());
    EXPECT_TRUE(mgr->domainId().isEmpty());
    server->clearRequests();
    // With no domain loaded the manager refuses by itself: the error has the usual description,
    // but no request leaves the client.
    const WebExeption refused = failure(mgr->deleteJumbox("J1"));
    EXPECT_EQ(refused.description(), "Failed to delete the Jumpbox.");
    EXPECT_EQ(refused.message(), "No domain is loaded.");
    EXPECT_EQ(failure(mgr->savePrivateKey(std::make_shared<NsSshPrivateKey>())).description(),
              "Failed to save the Private Key.");
    EXPECT_TRUE(server->requests().isEmpty());
    // The two from SetUp plus the one saved above; the refused delete did not remove J1.
    EXPECT_EQ(data.domain("D1").jumpboxes.size(), 3u);
}

TEST_F(NetworkSettingMgrServerTest, AKeyListErrorSurfacesWithItsOwnDescription)
{
    // A reply that succeeds but carries no data counts as an error for a list.
    server->route("GET", "/Varnel/SSHPrivateKey/list", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    const WebExeption error = failure(mgr->loadUserNetworkSetting("D1", "T1"));
    EXPECT_EQ(error.description(), "Failed to load SSH Private Key.");
    EXPECT_EQ(error.message(), "No data.");
    // The jumpboxes had already arrived when the key list failed, yet they are not kept: the two
    // lists are taken over together or not at all.
    EXPECT_TRUE(mgr->setting().jumpboxes.isEmpty());
}

TEST_F(NetworkSettingMgrServerTest, SavesSendEncipheredPasswordsAndKeepTheCallersObject)
{
    load("D1", "T1");
    auto fresh = std::make_shared<Jumpbox>();
    fresh->alias = "New";
    // The umlaut shows that the text survives enciphering and deciphering beyond plain ASCII.
    fresh->password = "pässwort";
    fresh->enablePassword = "enable-secret";
    run(mgr->saveJumpbox(fresh));

    // The caller's object got a version-4 id and keeps its plain passwords; the list holds it.
    EXPECT_EQ(QUuid::fromString(fresh->ID).version(), QUuid::Random);
    EXPECT_EQ(fresh->password, "pässwort");
    ASSERT_EQ(mgr->setting().jumpboxes.size(), 3);
    EXPECT_EQ(mgr->setting().jumpboxes.last(), fresh);

    // The body carries enciphered passwords, 512 characters each, and two flags that mark both
    // passwords as changed. The caller's object, checked above, was not altered for this.
    const json body = only("/Varnel/Jumpbox/save").bodyJson();
    EXPECT_EQ(body.at("ID").get<std::string>(), fresh->ID.toStdString());
    EXPECT_EQ(body.at("password").get<std::string>().size(), 512u);
    EXPECT_EQ(body.at("isChangePassword"), true);
    EXPECT_EQ(body.at("isChangeEnablePassword"), true);
    // The server deciphered what it was sent.
    const json& stored = data.domain("D1").jumpboxes.back();
    EXPECT_EQ(stored.at("password").get<std::string>(), "pässwort");
    EXPECT_EQ(stored.at("enablePassword").get<std::string>(), "enable-secret");

    // A known id takes the place of its entry.
    auto key = mgr->setting().privateKeys[0]->clone();
    // The clone keeps the id K1, so the save replaces entry 0 in the manager and on the server,
    // and both still count two keys.
    key->passwordPhrase = "new phrase";
    run(mgr->savePrivateKey(key));
    ASSERT_EQ(mgr->setting().privateKeys.size(), 2);
    EXPECT_EQ(mgr->setting().privateKeys[0], key);
    EXPECT_EQ(data.domain("D1").privateKeys.at(0).at("passwordPhrase").get<std::string>(), "new phrase");
    EXPECT_EQ(data.domain("D1").privateKeys.size(), 2u);
}

// saveJumpbox sets the id before it sends, so the id stays on the caller's object even when the
// server refuses. The object itself does not enter the list, which keeps its two entries.
TEST_F(NetworkSettingMgrServerTest, AFailedSaveLeavesTheListButTheNewIdStays)
{
    load("D1", "T1");
    server->route("POST", "/Varnel/Jumpbox/save", [](const HubdeckRequest&) { return HubdeckReply::fail(3, "Quota"); });
    auto fresh = std::make_shared<Jumpbox>();
    const WebExeption error = failure(mgr->saveJumpbox(fresh));
    EXPECT_EQ(error.description(), "Failed to save the Jumpbox.");
    EXPECT_EQ(error.message(), "Quota");
    EXPECT_FALSE(fresh->ID.isEmpty());
    EXPECT_EQ(mgr->setting().jumpboxes.size(), 2);

    server->route("POST", "/Varnel/SSHPrivateKey/save", [](const HubdeckRequest&) { return HubdeckReply::fail(3, "Quota"); });
    EXPECT_EQ(failure(mgr->savePrivateKey(std::make_shared<NsSshPrivateKey>())).description(),
              "Failed to save the Private Key.");
}

TEST_F(NetworkSettingMgrServerTest, DeletesRemoveEveryEntryOfTheIdAfterTheServerDid)
{
    load("D1", "T1");
    run(mgr->deleteJumbox("J1"));
    run(mgr->deletePrivateKey("K2"));
    // An id that is not in the list is still sent to the server, and the lists stay as they are.
    run(mgr->deleteJumbox("unknown"));
    EXPECT_EQ(mgr->setting().jumpboxes.size(), 1);
    EXPECT_EQ(mgr->setting().jumpboxes[0]->ID, "J2");
    EXPECT_EQ(mgr->setting().privateKeys.size(), 1);
    EXPECT_EQ(data.domain("D1").jumpboxes.size(), 1u);

    const HubdeckRequest request = only("/Varnel/Jumpbox/remove/J1");
    // The id travels in the path alone, so the body is empty.
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(scopeOf(request), "T1/D1");
    EXPECT_EQ(server->requestsTo("/Varnel/Jumpbox/remove/unknown").size(), 1);

    // From here the server refuses to remove a key, so K1 must stay in the list: an entry goes
    // only after the server has agreed.
    server->route("POST", "/Varnel/SSHPrivateKey/remove/{id}", [](const HubdeckRequest&) { return HubdeckReply::fail(4, "In use"); });
    const WebExeption error = failure(mgr->deletePrivateKey("K1"));
    EXPECT_EQ(error.description(), "Failed to delete the Private Key.");
    EXPECT_EQ(mgr->setting().privateKeys.size(), 1);
    server->route("POST", "/Varnel/Jumpbox/remove/{id}", [](const HubdeckRequest&) { return HubdeckReply::fail(4, "In use"); });
    EXPECT_EQ(failure(mgr->deleteJumbox("J2")).description(), "Failed to delete the Jumpbox.");
}

// Lookups by name neither fold case nor trim, so "jb" and "JB " both miss "JB". A miss gives null,
// which callers must check.
TEST_F(NetworkSettingMgrServerTest, NamesMatchExactly)
{
    load("D1", "T1");
    EXPECT_EQ(mgr->setting().getJumpboxByName("JB"), mgr->setting().jumpboxes[0]);
    EXPECT_EQ(mgr->setting().getJumpboxByName("jb"), nullptr);
    EXPECT_EQ(mgr->setting().getJumpboxByName("JB "), nullptr);
    EXPECT_EQ(mgr->setting().getSshPrivateKeyByName("Key two"), mgr->setting().privateKeys[1]);
    EXPECT_EQ(mgr->setting().getSshPrivateKeyByName("key two"), nullptr);
}

} // namespace
