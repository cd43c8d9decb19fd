/*
 * Runs device searches against a test server and checks what becomes of the reply: ids and
 * addresses are shortened, duplicates dropped and devices sorted before the caller sees them. The
 * caller's domain list goes in by reference, and an empty one is first filled by a separate domain
 * query, which also changes the scope of the search. Failures here are thrown as WebExeption, with
 * a fixed description for the user and a message for the cause.
 */
#include <gtest/gtest.h>

#include "tests/support/server_data_fixture.h"
#include "tests/varnel/net/web_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class WebClientSearchTest : public ServerDataFixture {
protected:
    // The list is kept in a member because the search may fill it, and a test can then read it
    // after the call.
    SearchDeviceResponse search(QStringList ids = {"D1", "D2"})
    {
        domainIds = std::move(ids);
        return run(web->searchDevice("core", domainIds));
    }
    void serveSearch(const json& resultData)
    {
        data.domain("D1").searchData = resultData;
    }
    // Returns the exception so that a test can check its texts. A missing one is recorded with
    // ADD_FAILURE, since FAIL can't be used in a function that returns a value.
    WebExeption searchFails()
    {
        try {
            search();
        } catch (const WebExeption& error) {
            return error;
        }
        ADD_FAILURE() << "no exception";
        return WebExeption({}, {}, nullptr);
    }

    QStringList domainIds;
};

// Puts each device on one line in result order, so a single comparison covers values, order and
// count.
QStringList rows(const SearchDeviceResponse& rsp)
{
    QStringList out;
    for (const SearchDeviceResult& result : rsp.results) {
        for (const SearchDeviceInfo& device : result.devices) {
            out.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(device.domainId, device.id, device.name, device.ip)
                           .arg(device.mainType)
                           .arg(device.subType));
        }
    }
    return out;
}

TEST_F(WebClientSearchTest, TheReplyGoesThroughIdsAddressesDuplicatesAndOrder)
{
    // One reply covers several rules. An id loses everything up to its first underscore: pre_r1
    // becomes r1, a_b_c becomes b_c, _x becomes x, and y stays. An address loses its mask, but
    // "/x" has nothing before the slash and is kept whole. The second r1 in D1 is dropped and the
    // first keeps its types 1 and 7, while the r1 in D2 remains because it belongs to another
    // domain.
    web->setTenantDomain("T1", "D1");
    serveSearch(json::parse(R"([
        {"domainId": "D1", "deviceList": [
            {"ID": "pre_r1", "name": "ax", "IP": "10.0.0.1/24", "mainType": 1, "subType": 7, "intfName": "", "source": "s"},
            {"ID": "pre_r1", "name": "ax", "IP": "10.0.0.1"},
            {"ID": "a_b_c", "name": "Bx", "IP": "/x"},
            {"ID": "_x", "name": "c", "IP": "10.0.0.3"},
            {"ID": "y", "name": "B", "IP": "10.0.0.4", "subType": 2}
        ]},
        {"domainId": "D2", "deviceList": [
            {"ID": "r1", "name": "ax", "IP": "10.0.0.1"}
        ]}
    ])"));
    const SearchDeviceResponse rsp = search();

    // Names sort by case within a domain, capitals first: B, Bx, ax, c. A missing type shows as
    // -1.
    EXPECT_EQ(rows(rsp), QStringList({
                             "D1 y B 10.0.0.4 -1 2",
                             "D1 b_c Bx /x -1 -1",
                             "D1 r1 ax 10.0.0.1 1 7",
                             "D1 x c 10.0.0.3 -1 -1",
                             "D2 r1 ax 10.0.0.1 -1 -1",
                         }));
    EXPECT_FALSE(rsp.response.has_value()); // the new record carries none of the raw reply

    const HubdeckRequest request = only("/Varnel/Search");
    EXPECT_EQ(scopeOf(request), "T1/D1");
    EXPECT_EQ(request.bodyJson().dump(), R"({"pageSize":100,"pageNumber":0,"filterContent":"core",)"
                                         R"("domainIds":["D1","D2"],"maxCount":100,"clientAppId":"Varnel"})");
}

TEST_F(WebClientSearchTest, AnEntryOfTheWrongShapeFailsTheWholeSearch)
{
    web->setTenantDomain("T1", "D1");
    // One bad entry is enough to fail the search, with no partial result. Types are strict: a null
    // address is not an absent one, and 2.0 is not accepted as a whole number.
    const struct {
        const char* name;
        const char* reply;
    } cases[] = {
        {"null IP", R"([{"domainId": "D1", "deviceList": [{"ID": "a", "IP": null}]}])"},
        {"real subType", R"([{"domainId": "D1", "deviceList": [{"ID": "a", "subType": 2.0}]}])"},
        {"numeric intfName", R"([{"domainId": "D1", "deviceList": [{"ID": "a", "intfName": 3}]}])"},
        {"no domainId", R"([{"deviceList": []}])"},
        {"deviceList not a list", R"([{"domainId": "D1", "deviceList": {}}])"},
        {"data not a list", R"({"domainId": "D1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveSearch(json::parse(c.reply));
        const WebExeption error = searchFails();
        EXPECT_EQ(error.description(), "Failed to search device(s).");
        // The cause differs from case to case, so only its presence is checked.
        EXPECT_FALSE(error.message().isEmpty());
    }

    server->route("POST", "/Varnel/Search", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    EXPECT_EQ(searchFails().message(), "No data.");
}

TEST_F(WebClientSearchTest, AnEmptyDomainListIsFilledFromTheServerFirst)
{
    // The scope starts at another tenant, so finding T1/D1 on the search below shows that it was
    // really replaced.
    web->setTenantDomain("T2", "D3");
    data.domain("D1").searchData = json::parse(R"([{"domainId": "D1", "deviceList": [{"ID": "r1"}]}])");
    const SearchDeviceResponse rsp = search({});

    EXPECT_EQ(domainIds, QStringList({"D1", "D2", "D3"}));
    EXPECT_EQ(calls(), QStringList({"GET /Admin/User/GetUserInfo/mainUI/", "POST /Varnel/Search"}));
    // The domain query empties the scope, so the first tenant's first domain becomes it.
    EXPECT_EQ(scopeOf(server->requests().at(0)), "/");
    EXPECT_EQ(scopeOf(only("/Varnel/Search")), "T1/D1");
    // The three spaces in a row come from the empty name and address between the separators.
    EXPECT_EQ(rows(rsp), QStringList({"D1 r1   -1 -1"}));
}

TEST_F(WebClientSearchTest, AFailedDomainQueryEndsTheSearchWithItsException)
{
    server->route("GET", "/Admin/User/GetUserInfo/mainUI", [](const HubdeckRequest&) {
        return HubdeckReply::fail(7, "Down for maintenance");
    });
    // The list is empty so that the search has to ask for the domains first, which is the step
    // that fails here.
    QStringList ids;
    try {
        run(web->searchDevice("core", ids));
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.description(), "Failed to load the Domain information.");
    }
    // The search itself must not be sent once the domains could not be loaded.
    EXPECT_TRUE(server->requestsTo("/Varnel/Search").isEmpty());
}

} // namespace
