#include "varnel/net/web_client.h"

#include "varnel/util/loger.h"

namespace {

QString text(const WebClient::json& map, const char* key)
{
    return JsonUtil::getRequiredString(map, key);
}

} // namespace

QCoro::Task<TenantList> WebClient::getDomainInfo()
{
    return dataService<TenantList>("Failed to load the Domain information.", [this](TenantList& rsp) -> QCoro::Task<> {
        // The user's whole list belongs to no tenant; later calls carry none until a caller sets one.
        setTenantDomain({}, {});
        addHeader();
        const HttpReply reply = co_await get("/Admin/User/GetUserInfo/mainUI/");
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = reply.json->at("data");
        for (const json& entry : JsonUtil::getRequiredArray(data, "tenant")) {
            auto tenant = std::make_shared<TenantInfo>();
            tenant->id = text(entry, "ID");
            tenant->name = text(entry, "name");
            for (const json& item : JsonUtil::getRequiredArray(entry, "domains")) {
                auto domain = std::make_shared<DomainInfo>();
                domain->guid = text(item, "guid");
                domain->name = text(item, "name");
                domain->tenantId = tenant->id;
                domain->tenantName = tenant->name;
                tenant->domains.append(std::move(domain));
            }
            rsp.tenants.append(std::move(tenant));

            const auto conf = data.find("systemConf");
            if (conf == data.end() || conf->is_null())
                continue;
            if (conf->contains("selectedTenantGuid"))
                rsp.selectedTenantGuid = text(*conf, "selectedTenantGuid");
            if (conf->contains("selectedDomainGuids")) {
                const json& selected = JsonUtil::getRequiredArray(*conf, "selectedDomainGuids");
                if (selected.empty() || !selected.front().is_string())
                    throw JsonError("JSON key \"selectedDomainGuids\": expected a list of texts");
                rsp.selectedDomainGuid = QString::fromStdString(selected.front().get<std::string>());
            }
        }
    });
}

QCoro::Task<DomainOptionRsp> WebClient::getDomainOption()
{
    DomainOptionRsp rsp;
    m_log.info(Logs::web, "request domain option");
    co_await guard(
        rsp,
        [this, &rsp]() -> QCoro::Task<> {
            addHeader();
            const HttpReply reply = co_await get("Admin/DomainOptions");
            m_log.info(Logs::web, "domain option response: " + overview(reply));
            if (handleResponseError(reply, rsp))
                co_return;
            const json& data = reply.json->at("data");
            const auto setting = data.find("globalCliSetting");
            if (setting == data.end() || setting->is_null())
                co_return;
            for (const json& rule : JsonUtil::getArrayValue(*setting, "decodeChallengeRule")) {
                rsp.globalCliSetting.decodeChallengeRule.append(
                    {text(rule, "challengeFormat"), text(rule, "challengeResponse")});
            }
        },
        QStringLiteral("domain option response: "));
    co_return rsp;
}

QCoro::Task<SearchDeviceResponse> WebClient::searchDevice(QString keyword, QStringList& domainIds)
{
    return dataService<SearchDeviceResponse>(
        "Failed to search device(s).", [this, keyword, &domainIds](SearchDeviceResponse& rsp) -> QCoro::Task<> {
            if (domainIds.isEmpty()) {
                const TenantList tenants = co_await getDomainInfo();
                for (const auto& tenant : tenants.tenants) {
                    for (const auto& domain : tenant->domains) {
                        domainIds.append(domain->guid);
                        if (m_domainGuid.isEmpty())
                            setTenantDomain(tenant->id, domain->guid);
                    }
                }
            }
            addHeader();
            json ids = json::array();
            for (const QString& id : domainIds)
                ids.push_back(id.toStdString());
            json body = json::object();
            body["pageSize"] = 100;
            body["pageNumber"] = 0;
            body["filterContent"] = keyword.toStdString();
            body["domainIds"] = std::move(ids);
            body["maxCount"] = 100;
            body["clientAppId"] = "Varnel";
            const HttpReply reply = co_await post("/Varnel/Search", body);
            if (handleResponseError(reply, rsp))
                co_return;
            const json& data = reply.json->at("data");
            if (!data.is_array())
                throw JsonError("JSON key \"data\": expected an array");
            SearchDeviceResponse found = SearchDeviceResponse::fromJson(data);
            found.formatIpAddr();
            found.clearDuplicate();
            found.sortDeviceList();
            rsp = std::move(found);
        });
}
