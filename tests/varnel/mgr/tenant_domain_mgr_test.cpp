/*
 * Loads the tenant and domain list from a test server through the web client and checks what the
 * manager keeps and how it looks things up. The fixture supplies the server, its editable data and
 * the client; a test changes the data, calls load and then queries the manager. The standard data
 * has tenant T1 with domains D1 and D2, and T2 with D3. Lookups work on the list of the last
 * successful load, so the order of load and query matters.
 */
#include "varnel/mgr/tenant_domain_mgr.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/captured_log.h"
#include "tests/support/server_data_fixture.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

using json = nlohmann::ordered_json;

class TenantDomainMgrTest : public ServerDataFixture {
protected:
    void SetUp() override
    {
        ServerDataFixture::SetUp();
        // Each test gets a new manager, so no list, selection or last used domain carries over
        // from another test.
        mgr = std::make_unique<TenantDomainMgr>(core.log);
    }

    // A failed load comes out of here as an exception, which the failure test catches.
    void load() { run(mgr->loadTenants(*web)); }

    // Turns a null result into "none", so found and missing domains can be compared in the same
    // way.
    QString domainOf(const QString& tenant, const QString& domain) const
    {
        const auto info = mgr->getDomainInfo(tenant, domain);
        return info ? info->guid : QStringLiteral("none");
    }

    std::unique_ptr<TenantDomainMgr> mgr;
};

TEST_F(TenantDomainMgrTest, ALoginLoadsTheTenantsWithTheirDomainsAndTheSelection)
{
    data.systemConf = json::parse(R"({"selectedTenantGuid": "T2", "selectedDomainGuids": ["D3", "D1"]})");
    // The client is given a scope on purpose. The headers missing from the request and the empty
    // ids at the end then show the load's effect, not a client that never had a scope.
    web->setTenantDomain("T1", "D1");
    load();

    const TenantList& list = mgr->tenantList();
    ASSERT_EQ(list.tenants.size(), 2);
    EXPECT_EQ(list.tenants[0]->id, "T1");
    EXPECT_EQ(list.tenants[0]->name, "Tenant One");
    ASSERT_EQ(list.tenants[0]->domains.size(), 2);
    EXPECT_EQ(list.tenants[0]->domains[1]->guid, "D2");
    EXPECT_EQ(list.tenants[0]->domains[1]->name, "Domain Two");
    EXPECT_EQ(list.tenants[0]->domains[1]->tenantId, "T1");
    EXPECT_EQ(list.tenants[0]->domains[1]->tenantName, "Tenant One");
    EXPECT_EQ(list.tenants[1]->domains[0]->tenantName, "Tenant Two");
    EXPECT_EQ(list.selectedTenantGuid, "T2");
    // The server sends a list of selected domains, here D3 and D1, and the first one becomes the
    // selection.
    EXPECT_EQ(list.selectedDomainGuid, "D3");
    // The ids follow the tenants in order and then the domains in each: D1 and D2 from T1, then D3
    // from T2.
    EXPECT_EQ(mgr->getAllDomainIds(), QStringList({"D1", "D2", "D3"}));
    ASSERT_EQ(mgr->getAllDomainInfo().size(), 3);
    EXPECT_EQ(mgr->getAllDomainInfo()[2]->guid, "D3");

    // The request carried the token and no scope, and the client keeps no scope afterwards.
    const HubdeckRequest request = only("/Admin/User/GetUserInfo/mainUI/");
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer ") + kToken);
    EXPECT_FALSE(request.hasHeader("TenantGuid"));
    EXPECT_FALSE(request.hasHeader("DomainGuid"));
    EXPECT_TRUE(web->tenantGuid().isEmpty());
    EXPECT_TRUE(web->domainGuid().isEmpty());
}

TEST_F(TenantDomainMgrTest, SelectionsAreTakenOnlyWithTenantsAndASystemConf)
{
    struct Case {
        const char* name;
        bool withTenants;
        json systemConf;
        const char* tenant;
        const char* domain;
    };
    // A selection needs a tenant list beside it, so the first case ends with both fields empty
    // although the server names T2 and D3. In the last case the domain key is absent, which is
    // accepted and leaves the domain empty; an empty array there makes the load fail, as the next
    // test shows.
    const Case cases[] = {
        {"no tenants", false, json::parse(R"({"selectedTenantGuid": "T2", "selectedDomainGuids": ["D3"]})"), "", ""},
        {"null systemConf", true, json(), "", ""},
        {"empty systemConf", true, json::object(), "", ""},
        {"tenant only", true, json::parse(R"({"selectedTenantGuid": "T2"})"), "T2", ""},
    };
    // The full list is copied first because the loop overwrites data.tenants.
    const auto allTenants = data.tenants;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.tenants = c.withTenants ? allTenants : QList<HubdeckData::Tenant>();
        data.systemConf = c.systemConf;
        load();
        EXPECT_EQ(mgr->tenantList().tenants.size(), c.withTenants ? 2 : 0);
        EXPECT_EQ(mgr->tenantList().selectedTenantGuid, c.tenant);
        EXPECT_EQ(mgr->tenantList().selectedDomainGuid, c.domain);
    }
}

TEST_F(TenantDomainMgrTest, AFailedLoadKeepsTheListAndPassesTheException)
{
    load();
    // The entries are pointers, so comparing with this copy asks for the same objects and not just
    // for equal content.
    const auto before = mgr->tenantList().tenants;

    struct Case {
        const char* name;
        HubdeckReply reply;
        const char* message;
    };
    // The last two replies carry a readable tenant T9 and fail on a later part. T9 must not show
    // up in the list, so the manager may replace its list only after the whole reply has been
    // read. A null message means that the exact text is left open and just has to be non-empty.
    const Case cases[] = {
        {"server error", HubdeckReply::fail(5, "Session expired"), "Session expired"},
        {"no data", HubdeckReply::okNoData(), "No data."},
        {"empty selection", HubdeckReply::ok(json::parse(R"({"tenant": [{"ID": "T9", "name": "N", "domains": []}],
                                                             "systemConf": {"selectedDomainGuids": []}})")),
         nullptr},
        {"domain name not a text", HubdeckReply::ok(json::parse(R"({"tenant": [{"ID": "T9", "name": "N",
                                                                    "domains": [{"guid": "D9", "name": 4}]}]})")),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->route("GET", "/Admin/User/GetUserInfo/mainUI", [&c](const HubdeckRequest&) { return c.reply; });
        try {
            load();
            // Reached only when the load returns normally, so a reply that is wrongly accepted
            // fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const WebExeption& error) {
            EXPECT_EQ(error.description(), "Failed to load the Domain information.");
            if (c.message)
                EXPECT_EQ(error.message(), c.message);
            else
                EXPECT_FALSE(error.message().isEmpty());
        }
        EXPECT_EQ(mgr->tenantList().tenants, before);
    }
}

TEST_F(TenantDomainMgrTest, LookupsFollowTheirRules)
{
    data.systemConf = json::parse(R"({"selectedDomainGuids": ["D2"]})");
    load();

    // Both empty: the server's selection; otherwise the tenant first, then its domain by guid or name.
    EXPECT_EQ(domainOf("", ""), "D2");
    // A tenant without a domain gives that tenant's first domain, D3 for T2.
    EXPECT_EQ(domainOf("T2", ""), "D3");
    EXPECT_EQ(domainOf("", "D3"), "none"); // an empty tenant means the first tenant only
    EXPECT_EQ(domainOf("", "D2"), "D2");
    EXPECT_EQ(domainOf("Tenant Two", "Domain Three"), "D3");
    EXPECT_EQ(domainOf("T1", "Domain Two"), "D2");
    EXPECT_EQ(domainOf("T9", ""), "none");
    // The domain is searched only inside the named tenant, and D3 belongs to T2.
    EXPECT_EQ(domainOf("T1", "D3"), "none");

    // A last used domain that names no kept domain gives none, without falling back.
    mgr->setLastUseDomainId("D3");
    // A last used domain that exists goes before the server's selection, so D3 is given and not
    // D2.
    EXPECT_EQ(domainOf("", ""), "D3");
    mgr->setLastUseDomainId("gone");
    EXPECT_EQ(mgr->getLastUseDomainInfo(), nullptr);
    // With a last used id that matches nothing, the lookup with both arguments empty gives D1, the
    // first domain of the first tenant. The server's selection D2 is not used in that case.
    EXPECT_EQ(domainOf("", ""), "D1");

    EXPECT_EQ(mgr->getTenant("Tenant Two")->id, "T2");
    EXPECT_EQ(mgr->getTenant("")->id, "T1");
    // An unknown id gives an empty object here, while getDomainInfo gives null. Callers of this
    // one have to test the guid instead of the pointer.
    const auto missing = mgr->getDomainInfoById("gone");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->guid.isEmpty() && missing->name.isEmpty() && missing->tenantId.isEmpty()
                && missing->tenantName.isEmpty());
    EXPECT_EQ(mgr->getDomainInfoById("D3")->tenantName, "Tenant Two");
    EXPECT_EQ(mgr->findTenantIndex("T2"), 1);
    // The index is found by id alone, unlike getTenant, which also takes a name and treats an
    // empty text as the first tenant.
    EXPECT_EQ(mgr->findTenantIndex("Tenant Two"), std::nullopt);
    EXPECT_EQ(mgr->findTenantIndex(""), std::nullopt);
}

TEST_F(TenantDomainMgrTest, ALoadLogsItsStartAndItsCount)
{
    CapturedLog log;
    // A second manager is needed because the fixture's own one writes to the fixture's log, not to
    // the captured one.
    TenantDomainMgr logged(log.log());
    run(logged.loadTenants(*web));
    EXPECT_TRUE(log.contains("load all tenants"));
    EXPECT_TRUE(log.contains("finish load 2 tenants"));
}

TEST_F(TenantDomainMgrTest, WithoutTenantsEveryLookupIsEmpty)
{
    // Nothing has been loaded yet, so even the empty arguments that otherwise mean the first
    // tenant find nothing.
    EXPECT_EQ(mgr->getDomainInfo("", ""), nullptr);
    EXPECT_EQ(mgr->getTenant(""), nullptr);
    EXPECT_TRUE(mgr->getAllDomainIds().isEmpty());
    EXPECT_TRUE(mgr->getDomainInfoById("D1")->guid.isEmpty());
}

} // namespace
