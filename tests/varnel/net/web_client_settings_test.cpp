/*
 * Runs the client's jumpbox, key, login template and device group operations against a test server
 * and checks what was sent as well as what came back. Each test sets a tenant and domain, fills
 * the server's `data` or replaces a route, then runs the operation's task to its end. A failed
 * operation throws a WebExeption whose description names the operation and whose message gives the
 * cause. `data` is what the server answers from and saves into, so a save can be checked there
 * too.
 */
#include <gtest/gtest.h>

#include "tests/support/server_data_fixture.h"

namespace {

using json = nlohmann::ordered_json;

// Jumpboxes, keys, templates and device groups on the server, through the client alone.
class WebClientSettingsTest : public ServerDataFixture {
protected:
    // Runs the task to its end and hands back the exception it threw, so a test can check its
    // texts in one expression. If nothing is thrown it records a test failure and returns an empty
    // exception, so the caller's own checks still run.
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
};

TEST_F(WebClientSettingsTest, AnOperationKeepsTheScopeItWasCalledInWhileItEnciphers)
{
    // No key is held yet, so each save first waits for the key; a screen sets another scope meanwhile.
    web->setTenantDomain("T1", "D1");
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->password = "secret";
    // The task starts at once and runs up to its first wait before the call returns, so the next
    // scope change lands in the middle of the save.
    QCoro::Task<BoolWebRsp> save = web->saveJumpbox(jumpbox);
    web->setTenantDomain("T2", "D3");
    EXPECT_TRUE(run(std::move(save)).ok);
    EXPECT_EQ(scopeOf(only("/Varnel/Jumpbox/save")), "T1/D1");
    EXPECT_EQ(data.domain("D1").jumpboxes.size(), 1u);
    EXPECT_TRUE(data.domain("D3").jumpboxes.empty());

    // Lists take their scope the same way, both of them.
    HubdeckServer::Handler slowKey = [](const HubdeckRequest&) {
        // The reply holds a working key, exponent before modulus, so only its lateness matters: 50
        // ms keep the fetch open while the scope is changed.
        HubdeckReply reply = HubdeckReply::ok({HubdeckServer::rsaKey().exponentHex().toStdString(),
                                               HubdeckServer::rsaKey().modulusHex().toStdString()});
        reply.delayMs = 50;
        return reply;
    };
    server->route("POST", "/admin/getPublicKey", slowKey, HubdeckServer::Access::open);
    // A new client holds no key from the save above, so its lists have to wait for the slow route.
    WebClient fresh(core.config, core.log, core.fileSys);
    fresh.setApiServerUrl(server->baseUrl());
    fresh.setAccessToken(kToken);
    fresh.setTenantDomain("T1", "D1");
    QCoro::Task<NetworkSettingRsp> lists = fresh.getNetworkSetting();
    fresh.setTenantDomain("T2", "D3");
    // The one jumpbox is the one saved into D1 above. D3 is still empty, so a list read in the
    // later scope would give 0.
    EXPECT_EQ(run(std::move(lists)).jumpboxes.size(), 1);
    EXPECT_EQ(scopeOf(server->requestsTo("/Varnel/Jumpbox/list").last()), "T1/D1");
    EXPECT_EQ(scopeOf(server->requestsTo("/Varnel/SSHPrivateKey/list").last()), "T1/D1");
}

TEST_F(WebClientSettingsTest, AFailedEncipheringIsTheSavesExceptionAndSendsNothing)
{
    // The key fetch carries no token, so the route that replaces it has to be open; otherwise the
    // refusal would come from the access check and not from this reply.
    server->route(
        "POST", "/admin/getPublicKey", [](const HubdeckRequest&) { return HubdeckReply::fail(1, "No key"); },
        HubdeckServer::Access::open);
    web->setTenantDomain("T1", "D1");
    auto key = std::make_shared<NsSshPrivateKey>();
    key->passwordPhrase = "phrase";
    const WebExeption error = failure(web->savePrivateKey(key));
    // The request that failed was the key fetch, yet the description is that of the save the
    // caller asked for.
    EXPECT_EQ(error.description(), "Failed to save the Private Key.");
    EXPECT_FALSE(key->ID.isEmpty());
    EXPECT_TRUE(server->requestsTo("/Varnel/SSHPrivateKey/save").isEmpty());

    // A default-built template also fails here, so its save depends on the key as well.
    auto profile = std::make_shared<LoginProfile>();
    EXPECT_EQ(failure(web->saveLoginProfile(profile)).description(), "Failed to save Login Template(s).");
    EXPECT_TRUE(server->requestsTo("/Varnel/Profile/save").isEmpty());
}

TEST_F(WebClientSettingsTest, ListsWithoutTheirKeyOrWithBadEntriesFail)
{
    web->setTenantDomain("T1", "D1");
    // The entry is a JSON object, but its port is text. One bad entry fails the whole list; it is
    // not skipped.
    data.domain("D1").jumpboxes.push_back(json::parse(R"({"ID": "J1", "port": "22"})"));
    WebExeption error = failure(web->getAllJumpboxs());
    EXPECT_EQ(error.description(), "Failed to load the Jumpbox.");

    data.domain("D1").privateKeys = json::parse(R"([5])");
    web->setTenantDomain("T1", "D1");
    EXPECT_EQ(failure(web->getAllSshPrivateKey()).description(), "Failed to load SSH Private Key.");

    // Another tenant's domain is no scope of this user's: the server refuses it.
    web->setTenantDomain("T2", "D1");
    // The message is the server's own text, so the request did reach it with T2 and D1 and was
    // refused there.
    error = failure(web->getAllLoginProfiles());
    EXPECT_EQ(error.message(), "No domain D1 in tenant T2.");
}

TEST_F(WebClientSettingsTest, ApplyingATemplateSendsItAsHeld)
{
    web->setTenantDomain("T1", "D2");
    ApplyProfileInfoReq request;
    request.applyGroup = true;
    request.deviceGroupIds = {"G1", "G2"};
    request.profile.id = "P1";
    request.profile.name = "Core";
    // Readable passwords make it visible that applying sends the template's fields without
    // enciphering them.
    request.profile.connectionTemplete.UserPassword = "plain-pw";
    request.profile.connectionTemplete.EnablePassword = "plain-enable";
    EXPECT_FALSE(run(web->applyProfile(request)).hasError());

    const json body = only("/Varnel/Profile/apply").bodyJson();
    EXPECT_EQ(scopeOf(only("/Varnel/Profile/apply")), "T1/D2");
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    // The ordered JSON type keeps the names as they came over the wire, so this checks their order
    // as well as their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"applyAll", "applyGroup", "profile", "deviceGroupIds"}));
    // The request never set this field, and it still goes out, as false.
    EXPECT_EQ(body.at("applyAll"), false);
    EXPECT_EQ(body.at("applyGroup"), true);
    EXPECT_EQ(body.at("deviceGroupIds"), json::parse(R"(["G1", "G2"])"));
    EXPECT_EQ(body.at("profile").at("id"), "P1");
    EXPECT_EQ(body.at("profile").at("connectionTemplete").at("UserPassword"), "plain-pw");
    EXPECT_EQ(body.at("profile").at("connectionTemplete").at("EnablePassword"), "plain-enable");

    // The reply reports success but has no data. Applying requires data, so this counts as a
    // failure.
    server->route("POST", "/Varnel/Profile/apply", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    const WebExeption error = failure(web->applyProfile(request));
    EXPECT_EQ(error.description(), "Failed to apply the Profile.");
    EXPECT_EQ(error.message(), "No data.");
}

TEST_F(WebClientSettingsTest, TheDeviceGroupTreeDropsNamelessNodesWithTheirSubtrees)
{
    web->setTenantDomain("T1", "D1");
    // g3 has no name, so it goes and takes the named g4 with it; the null name of g6 counts as
    // none. What remains is the root g1 with g2 and g5, in that order.
    data.deviceGroups = json::parse(R"([
        {"ID": "g1", "Name": "Sites", "isFolder": true, "children": [
            {"ID": "g2", "Name": "Berlin"},
            {"ID": "g3", "children": [{"ID": "g4", "Name": "Hidden"}]},
            {"ID": "g5", "Name": "Paris", "isFolder": null, "children": []}
        ]},
        {"ID": "g6", "Name": null}
    ])");
    const DeviceGroupTreeRes rsp = run(web->getDeviceGroupTree());
    ASSERT_EQ(rsp.nodes.size(), 1);
    const DeviceGroupTree& sites = rsp.nodes[0];
    EXPECT_EQ(sites.group.id, "g1");
    EXPECT_TRUE(sites.group.isFolder);
    ASSERT_EQ(sites.children.size(), 2);
    EXPECT_EQ(sites.children[0].group.name, "Berlin");
    // g2 came without a children field, which reads as an empty list; likewise the null isFolder
    // of g5 reads as false.
    EXPECT_TRUE(sites.children[0].children.isEmpty());
    EXPECT_EQ(sites.children[1].group.name, "Paris");
    EXPECT_FALSE(sites.children[1].group.isFolder);
    const HubdeckRequest request = only("/DeviceGroup/tree");
    EXPECT_EQ(request.target, "/DeviceGroup/tree?excludeTypes=3");

    // A missing or null field is tolerated, but a wrong type fails the whole tree: children that
    // are an object, a child or root entry that is a number, a numeric name, or a root that is not
    // a list.
    for (const char* bad : {R"([{"Name": "A", "children": {}}])", R"([{"Name": "A", "children": [3]}])",
                            R"([{"Name": 1}])", R"({"Name": "A"})", R"([7])"}) {
        SCOPED_TRACE(bad);
        data.deviceGroups = json::parse(bad);
        EXPECT_EQ(failure(web->getDeviceGroupTree()).description(), "Failed to load device group(s).");
    }
}

} // namespace
