/*
 * Drives LoginProfileMgr against a test server that holds login templates per domain. A load
 * fetches the list of one domain and remembers that domain, so that later loads of it send
 * nothing; saves and deletes go to the server first and change the held list only when it agrees.
 * Passwords are plain in the manager's objects and in the server's data, but enciphered on the
 * way. Failures arrive as WebExeption, whose description comes from the manager and whose message
 * can come from the server.
 */
#include "varnel/mgr/login_profile_mgr.h"

#include <gtest/gtest.h>

#include "tests/support/server_data_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class LoginProfileMgrTest : public ServerDataFixture {
protected:
    // The base class must run first, since it prepares the data and the client used here. P1 and
    // P3 share the name "Core" on purpose, so that a lookup by name has two candidates.
    void SetUp() override
    {
        ServerDataFixture::SetUp();
        json& d1 = data.domain("D1").profiles;
        d1.push_back(HubdeckData::profile("P1", "Core", "admin", "core-pw"));
        d1.push_back(HubdeckData::profile("P2", "Edge", "ops", "edge-pw"));
        d1.push_back(HubdeckData::profile("P3", "Core", "other", "x"));
        data.domain("D3").profiles.push_back(HubdeckData::profile("P9", "Far", "far", "far-pw"));
        mgr = std::make_unique<LoginProfileMgr>(*web);
    }

    void load(const QString& domain, const QString& tenant) { run(mgr->loadAllLoginProfiles(domain, tenant)); }
    // Counts the list calls made so far, which tells a load answered from memory from one that
    // went to the server.
    qsizetype listRequests() const { return server->requestsTo("/Varnel/Profile/list").size(); }

    std::unique_ptr<LoginProfileMgr> mgr;
};

TEST_F(LoginProfileMgrTest, TemplatesArriveInPlainTextOncePerDomain)
{
    load("D1", "T1");
    // The manager already holds D1, so this second load must not reach the server.
    load("D1", "T1");
    ASSERT_EQ(mgr->profiles().size(), 3);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(scopeOf(only("/Varnel/Profile/list")), "T1/D1");
    const CliSetting& cli = mgr->profiles()[0]->connectionTemplete;
    EXPECT_EQ(cli.UserName, "admin");
    EXPECT_EQ(cli.UserPassword, "core-pw");
    EXPECT_EQ(cli.EnablePassword, "core-pw-enable");
    EXPECT_EQ(mgr->getFirstProfile()->id, "P1");

    // Another domain replaces the held list instead of adding to it: one template afterwards, not
    // four.
    load("D3", "T2");
    EXPECT_EQ(listRequests(), 2);
    ASSERT_EQ(mgr->profiles().size(), 1);
    EXPECT_EQ(mgr->profiles()[0]->connectionTemplete.UserPassword, "far-pw");
}

// Nothing is sent for an empty domain, and on an empty list getFirstProfile gives null, which
// callers have to expect.
TEST_F(LoginProfileMgrTest, ANewManagerAskedForNoDomainSendsNothing)
{
    load("", "");
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(mgr->profiles().isEmpty());
    EXPECT_EQ(mgr->getFirstProfile(), nullptr);
}

TEST_F(LoginProfileMgrTest, AFailedLoadKeepsTheOldDomainSoTheNextCallTriesAgain)
{
    load("D1", "T1");
    // A copy of the list of shared pointers, so the comparison after the failure proves that the
    // very same objects are still held, not equal new ones.
    const auto before = mgr->profiles();
    // An entry that cannot be read fails the whole list.
    data.domain("D3").profiles.push_back(json::parse(R"({"id": "bad", "userId": "u", "name": 5, "connectionTemplete": {}})"));
    try {
        load("D3", "T2");
        // Reached only if the load did not throw. FAIL records the failure and leaves the test at
        // once.
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.description(), "Failed to load Login Template(s).");
    }
    EXPECT_EQ(mgr->profiles(), before);
    EXPECT_EQ(mgr->domainId(), "D1");
    EXPECT_EQ(mgr->tenantId(), "T1");

    // Index 1 is the unreadable entry, as P9 from SetUp stands at 0.
    data.domain("D3").profiles.erase(1);
    load("D3", "T2");
    // Three list calls: D1, the failed D3 and this one. Had the failed load already recorded D3 as
    // held, the retry would have sent nothing.
    EXPECT_EQ(listRequests(), 3);
    EXPECT_EQ(mgr->profiles().size(), 1);

    // Cleared, the manager loads even the domain it had.
    mgr->clear();
    EXPECT_TRUE(mgr->profiles().isEmpty());
    EXPECT_TRUE(mgr->domainId().isEmpty());
    load("D3", "T2");
    EXPECT_EQ(listRequests(), 4);
    EXPECT_EQ(mgr->profiles().size(), 1);
}

// A template without its connection setting is not filled with defaults; it makes the whole load
// fail, as an unreadable name does.
TEST_F(LoginProfileMgrTest, AListedTemplateWithoutItsSettingFailsTheList)
{
    json& d3 = data.domain("D3").profiles;
    d3.at(0).erase("connectionTemplete");
    try {
        load("D3", "T2");
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.description(), "Failed to load Login Template(s).");
    }
}

TEST_F(LoginProfileMgrTest, SavesSendEncipheredPasswordsAndPlaceTheCallersObject)
{
    load("D1", "T1");
    auto fresh = std::make_shared<LoginProfile>();
    fresh->userId = "user-1";
    fresh->name = "Lab";
    fresh->connectionTemplete.UserPassword = "lab-pw";
    fresh->connectionTemplete.EnablePassword = "lab-enable";
    // The profile has no id yet. saveProfile gives it one, sends it and returns the same object.
    const auto answered = run(mgr->saveProfile(fresh));

    EXPECT_EQ(answered, fresh);
    EXPECT_FALSE(fresh->id.isEmpty());
    EXPECT_EQ(fresh->connectionTemplete.UserPassword, "lab-pw");
    ASSERT_EQ(mgr->profiles().size(), 4);
    EXPECT_EQ(mgr->profiles().last(), fresh);
    // Read here, before the second save below adds another request to this path.
    const json body = only("/Varnel/Profile/save").bodyJson();
    EXPECT_EQ(body.at("id").get<std::string>(), fresh->id.toStdString());
    // The sent password has 512 characters while the caller's object still says "lab-pw", so the
    // enciphering must not touch that object.
    EXPECT_EQ(body.at("connectionTemplete").at("UserPassword").get<std::string>().size(), 512u);
    const json& stored = data.domain("D1").profiles.back().at("connectionTemplete");
    EXPECT_EQ(stored.at("UserPassword").get<std::string>(), "lab-pw");
    EXPECT_EQ(stored.at("EnablePassword").get<std::string>(), "lab-enable");

    // A kept id is replaced where it stands.
    auto edited = std::make_shared<LoginProfile>(mgr->profiles()[1]->clone());
    // The clone keeps the id P2, so the save has to put this object at index 1 and leave the count
    // at 4.
    edited->name = "Edge 2";
    run(mgr->saveProfile(edited));
    EXPECT_EQ(mgr->profiles()[1], edited);
    EXPECT_EQ(mgr->profiles().size(), 4);
}

// The server's refusal must reach the caller with its own text, and the unsaved profile must not
// join the three already held.
TEST_F(LoginProfileMgrTest, AFailedSaveLeavesTheList)
{
    load("D1", "T1");
    server->route("POST", "/Varnel/Profile/save", [](const HubdeckRequest&) { return HubdeckReply::fail(2, "Name taken"); });
    try {
        run(mgr->saveProfile(std::make_shared<LoginProfile>()));
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.description(), "Failed to save Login Template(s).");
        EXPECT_EQ(error.message(), "Name taken");
    }
    EXPECT_EQ(mgr->profiles().size(), 3);
}

TEST_F(LoginProfileMgrTest, DeletesAndNames)
{
    load("D1", "T1");
    // Both P1 at 0 and P3 at 2 are called "Core"; the first one wins. Names are compared with
    // their case, and a miss gives -1 or null.
    EXPECT_EQ(mgr->getProfileIndexByName("Core"), 0);
    EXPECT_EQ(mgr->getProfileByName("Edge")->id, "P2");
    EXPECT_EQ(mgr->getProfileIndexByName("core"), -1);
    EXPECT_EQ(mgr->getProfileByName("Lab"), nullptr);

    EXPECT_TRUE(run(mgr->deleteProfile("P1")));
    // With P1 gone the others move up, so "Core" is now P3 at index 1.
    EXPECT_EQ(mgr->getProfileIndexByName("Core"), 1);
    EXPECT_EQ(scopeOf(only("/Varnel/Profile/remove/P1")), "T1/D1");
    EXPECT_EQ(data.domain("D1").profiles.size(), 2u);

    // The {id} route answers for whatever id is removed, so the delete of P2 now fails and both
    // remaining profiles must stay.
    server->route("POST", "/Varnel/Profile/remove/{id}", [](const HubdeckRequest&) { return HubdeckReply::fail(2, "In use"); });
    try {
        run(mgr->deleteProfile("P2"));
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.description(), "Failed to delete Login Template(s).");
    }
    EXPECT_EQ(mgr->profiles().size(), 2);
}

} // namespace
