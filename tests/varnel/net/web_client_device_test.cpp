/*
 * Runs the client's device calls against a test server and checks both the requests that went out
 * and the records or exceptions that came back. The fixture sets scope T1/D1 first; replies then
 * come from data seeded for that domain or from a route a test replaces with server->route. run()
 * finishes the coroutine and gives back its result or rethrows, so a failure can be seen as an
 * error record or as a WebExeption. Checks on requests read the server's recorded list, which a
 * test clears when it must start from none.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/server_data_fixture.h"

namespace {

using json = nlohmann::ordered_json;

// A server device's settings, through the client alone.
class WebClientDeviceTest : public ServerDataFixture {
protected:
    // The scope has to name D1, because the tests below seed their relations and settings in
    // data.domain("D1") and expect the client to find them.
    void SetUp() override
    {
        ServerDataFixture::SetUp();
        web->setTenantDomain("T1", "D1");
    }
};

// One table covers two ways of failing. A null description marks a call that must return a record
// with the server's text in errorMessage; any other marks a call that must throw. Both branches
// check which kind of case they are in, so a call that moves from one way to the other fails here.
TEST_F(WebClientDeviceTest, EachOperationFailsInItsOwnWay)
{
    // Every route answers a server error; the reads answer their record, the rest throw.
    const struct {
        const char* route;
        QByteArray method;
        // The client calls return different record types. The lambdas await them and hand back the
        // common WebRsp part, which is enough here since just the error text is compared.
        std::function<QCoro::Task<WebRsp>(WebClient&)> call;
        const char* description; // nullptr: the error text only
    } cases[] = {
        {"/Varnel/DeviceProfileRel/getDeviceProfileRel/{id}", "GET",
         [](WebClient& web) -> QCoro::Task<WebRsp> { co_return co_await web.getDeviceProfileRel("dev-1"); }, nullptr},
        {"/VarnelDeviceSetting/getDeviceSetting", "POST",
         [](WebClient& web) -> QCoro::Task<WebRsp> { co_return co_await web.getVarnelDeviceSetting("dev-1", "x"); }, nullptr},
        {"/Varnel/DeviceProfileRel/updateLastProfile", "POST",
         [](WebClient& web) -> QCoro::Task<WebRsp> { co_return co_await web.updateLastProfile("dev-1", "P1"); },
         "Failed to update the last login template."},
        {"/DataModel/getSafeDeviceSettingByGuid/{id}", "GET",
         [](WebClient& web) -> QCoro::Task<WebRsp> { co_return co_await web.getSharedDeviceSetting("dev-1"); },
         "Failed to load Shared Device Setting."},
        {"/DeviceDriver/getDriverDatabyID", "POST",
         [](WebClient& web) -> QCoro::Task<WebRsp> { co_return co_await web.getDeviceDriver("DRV1"); },
         "Failed to load Driver(s)."},
        {"/VarnelDeviceSetting/updateDeviceSetting", "POST",
         [](WebClient& web) -> QCoro::Task<WebRsp> {
             // Held in the coroutine's own frame, so it stays alive until the awaited save has
             // finished.
             DeviceSetting setting;
             co_return co_await web.saveVarnelDeviceSetting(setting);
         },
         "Failed to save Varnel Device Setting."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        server->route(c.method, c.route, [](const HubdeckRequest&) { return HubdeckReply::fail(6, "Denied"); });
        try {
            const WebRsp rsp = run(c.call(*web));
            EXPECT_EQ(c.description, nullptr) << "no exception";
            EXPECT_EQ(rsp.errorMessage, "Denied");
        } catch (const WebExeption& error) {
            // ASSERT stops the test here, because the comparison below needs a text and must not
            // run with a null pointer.
            ASSERT_NE(c.description, nullptr) << "unexpected exception";
            EXPECT_EQ(error.description(), c.description);
            EXPECT_EQ(error.message(), "Denied");
        }
    }
}

// The second reply does carry lastProfileId P1, yet the record must come back with an error and an
// empty lastProfileId: a reply that lacks a required id leaves no half-read values behind.
TEST_F(WebClientDeviceTest, ARelationNeedsItsIdsAndKeepsTheLastOnes)
{
    json relation = json::object();
    relation["profileId"] = "P0";
    relation["lastProfileId"] = "P1";
    relation["lastIncidentId"] = "I1";
    data.domain("D1").relations.insert("dev-1", relation);
    const DeviceProfileRel rel = run(web->getDeviceProfileRel("dev-1"));
    EXPECT_FALSE(rel.hasError());
    EXPECT_EQ(rel.lastProfileId, "P1");
    EXPECT_EQ(rel.lastIncidentId, "I1");

    server->route("GET", "/Varnel/DeviceProfileRel/getDeviceProfileRel/{id}", [](const HubdeckRequest&) {
        return HubdeckReply::ok(json::parse(R"({"id": "R", "devId": "d", "lastProfileId": "P1"})"));
    });
    const DeviceProfileRel broken = run(web->getDeviceProfileRel("dev-1"));
    EXPECT_TRUE(broken.hasError()); // no userId
    EXPECT_TRUE(broken.lastProfileId.isEmpty());
}

TEST_F(WebClientDeviceTest, IdsTravelAsOneSegmentAndDotsAreNeverSent)
{
    // The slash and the question mark are encoded, so the id cannot add a path level or start a
    // query. The dots may stay as they are, being part of a longer segment.
    run(web->getDeviceProfileRel("a/../b?c"));
    EXPECT_EQ(server->requests().last().target, "/Varnel/DeviceProfileRel/getDeviceProfileRel/a%2F..%2Fb%3Fc");
    // Starts the count from none, so that the empty list after the loop proves these ids were
    // refused before sending.
    server->clearRequests();
    // Encoding cannot protect an id made of dots alone, since URL handling may fold such a segment
    // into its parent path. The profile read reports this as an error record, the other two calls
    // throw.
    for (const char* id : {".", ".."}) {
        EXPECT_TRUE(run(web->getDeviceProfileRel(id)).hasError());
        EXPECT_THROW(run(web->getSharedDeviceSetting(id)), WebExeption);
        EXPECT_THROW(run(web->deleteJumpbox(id)), WebExeption);
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(WebClientDeviceTest, TheOwnSettingArrivesInPlainTextAndAnEmptyIdMeansNone)
{
    data.domain("D1").deviceSettings.insert("dev-1", HubdeckData::deviceSetting("S1", "dev-1", "me", "my-pw"));
    const DeviceSettingRsp own = run(web->getVarnelDeviceSetting("dev-1", "DEVICE_CUSTOMIZED_PROFILE"));
    ASSERT_TRUE(own.deviceSetting.has_value());
    EXPECT_EQ(own.deviceSetting->cliSetting.UserPassword, "my-pw");
    EXPECT_EQ(own.deviceSetting->cliSetting.EnablePassword, "my-pw-enable");
    const json body = only("/VarnelDeviceSetting/getDeviceSetting").bodyJson();
    // ordered_json keeps the keys as they were sent, so this comparison fixes their order as well
    // as their names.
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"profileId", "devId", "encKey"}));

    // No setting was seeded for dev-2. That is an ordinary answer without an error, so a caller
    // has to test has_value() before reading the setting.
    const DeviceSettingRsp none = run(web->getVarnelDeviceSetting("dev-2", "DEVICE_CUSTOMIZED_PROFILE"));
    EXPECT_FALSE(none.hasError());
    EXPECT_FALSE(none.deviceSetting.has_value());
}

} // namespace
