/*
 * Loads the tenants and domains open to the user, reads a domain's command line options and
 * searches for devices. Each reader turns the "data" part of a reply into a response record, and
 * relies on call() having delivered parsed JSON. searchDevice needs domain IDs: given none, it
 * loads the domains first, hands their GUIDs back through its argument and sets the client's
 * tenant and domain, which scope() then supplies for the search.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_readers.h"

namespace {

QString text(const WebClient::json& map, const char* key)
{
    return JsonUtil::getRequiredString(map, key);
}

} // namespace

void WebReaders::domainInfo(const HttpReply& reply, TenantList& rsp)
{
    const Json& data = reply.json->at("data");
    for (const Json& entry : JsonUtil::getRequiredArray(data, "tenant")) {
        auto tenant = std::make_shared<TenantInfo>();
        tenant->id = text(entry, "ID");
        tenant->name = text(entry, "name");
        for (const Json& item : JsonUtil::getRequiredArray(entry, "domains")) {
            auto domain = std::make_shared<DomainInfo>();
            domain->guid = text(item, "guid");
            domain->name = text(item, "name");
            domain->tenantId = tenant->id;
            domain->tenantName = tenant->name;
            tenant->domains.append(std::move(domain));
        }
        // tenant is empty after this move; the rest of the pass reads data and writes rsp.
        rsp.tenants.append(std::move(tenant));

        // systemConf sits beside the tenant array in data. Absent or null, it leaves both
        // selections untouched.
        const auto conf = data.find("systemConf");
        if (conf == data.end() || conf->is_null())
            continue;
        if (conf->contains("selectedTenantGuid"))
            rsp.selectedTenantGuid = text(*conf, "selectedTenantGuid");
        if (conf->contains("selectedDomainGuids")) {
            const Json& selected = JsonUtil::getRequiredArray(*conf, "selectedDomainGuids");
            // front() needs a non-empty array. Of several GUIDs the first is kept: ["a", "b"]
            // selects a.
            if (selected.empty() || !selected.front().is_string())
                throw JsonError("JSON key \"selectedDomainGuids\": expected a list of texts");
            rsp.selectedDomainGuid = QString::fromStdString(selected.front().get<std::string>());
        }
    }
}

void WebReaders::domainOption(const HttpReply& reply, DomainOptionRsp& rsp)
{
    const Json& data = reply.json->at("data");
    const auto setting = data.find("globalCliSetting");
    if (setting == data.end() || setting->is_null())
        return;
    for (const Json& rule : JsonUtil::getArrayValue(*setting, "decodeChallengeRule"))
        rsp.globalCliSetting.decodeChallengeRule.append({text(rule, "challengeFormat"), text(rule, "challengeResponse")});
}

void WebReaders::searchDevices(const HttpReply& reply, SearchDeviceResponse& rsp)
{
    const Json& data = reply.json->at("data");
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    // The steps work on a local record, so an exception in one of them leaves rsp as it was.
    SearchDeviceResponse found = SearchDeviceResponse::fromJson(data);
    found.formatIpAddr();
    found.clearDuplicate();
    found.sortDeviceList();
    // The new record carries none of the raw reply.
    rsp = std::move(found);
}

// The scope is cleared when the call is made, before any reply, so a failed load leaves no tenant
// or domain set either.
QCoro::Task<TenantList> WebClient::getDomainInfo()
{
    // The user's whole list belongs to no tenant; later calls carry none until a caller sets one.
    setTenantDomain({}, {});
    return call(WebCall<TenantList>::get("/Admin/User/GetUserInfo/mainUI/", {})
                    .dataService("Failed to load the Domain information.")
                    .reading(WebReaders::domainInfo));
}

QCoro::Task<DomainOptionRsp> WebClient::getDomainOption(std::optional<WebScope> callScope)
{
    return call(WebCall<DomainOptionRsp>::get("Admin/DomainOptions", scope(callScope))
                    .logged(WebLogLines::named("domain option"))
                    .reading(WebReaders::domainOption));
}

// domainIds is both input and output and is used after a co_await, so it must outlive the task.
// Once filled, passing it again skips the load.
QCoro::Task<SearchDeviceResponse> WebClient::searchDevice(QString keyword, QStringList& domainIds)
{
    if (domainIds.isEmpty()) {
        QCoro::Task<TenantList> loading = getDomainInfo();
        const TenantList tenants = co_await std::move(loading);
        for (const auto& tenant : tenants.tenants) {
            for (const auto& domain : tenant->domains) {
                domainIds.append(domain->guid);
                // The first domain met becomes the current one if none is set. Tenant T1 with D1
                // and D2, then T2 with D3, gives the scope T1/D1 and the list D1, D2, D3.
                if (m_domainGuid.isEmpty())
                    setTenantDomain(tenant->id, domain->guid);
            }
        }
    }
    json ids = json::array();
    for (const QString& id : domainIds)
        ids.push_back(id.toStdString());
    json body = json::object();
    // One page is asked for, page 0 with up to 100 devices; no further page is requested here.
    body["pageSize"] = 100;
    body["pageNumber"] = 0;
    body["filterContent"] = keyword.toStdString();
    body["domainIds"] = std::move(ids);
    body["maxCount"] = 100;
    body["clientAppId"] = "Varnel";
    QCoro::Task<SearchDeviceResponse> found = call(WebCall<SearchDeviceResponse>::post("/Varnel/Search", body, scope())
                                                       .dataService("Failed to search device(s).")
                                                       .reading(WebReaders::searchDevices));
    SearchDeviceResponse rsp = co_await std::move(found);
    co_return rsp;
}
