/*
 * Serves the tenant and domain data of the test server from JSON kept in memory. install()
 * registers the routes, most of them through scoped(), which finds the Domain named by the
 * request's headers and turns an exception into a failed reply. Stored passwords are plain text:
 * lists encipher them under the request's one-time key, and saves decipher them with the server's
 * RSA key before storing. The handlers hold a pointer to this object, so after install() it must
 * stay at its address for as long as the server may call them.
 */
#include "tests/support/hubdeck_data.h"

#include <optional>
#include <stdexcept>

#include "tests/support/hubdeck_server.h"

namespace {

using json = HubdeckData::json;

// An absent key, a value that is not a string and a map that is not an object all give an empty
// text, so callers need no check of their own.
QString str(const json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Applies change to the text under each key of the object (an absent key counts as empty).
void change(json& map, std::initializer_list<const char*> keys, const std::function<QString(const QString&)>& fn)
{
    // Each key is written back even when it was absent, so fn must cope with an empty text and the
    // object may gain keys.
    for (const char* key : keys)
        map[key] = fn(str(map, key)).toStdString();
}

// Passwords as the list of one request sends them: under its one-time key.
std::function<QString(const QString&)> forClient(const HubdeckRequest& request, const QString& encKey)
{
    // Handlers call this before they go through their records, so a list asked for without a key
    // is refused even when it is empty; scoped() makes the reply from the exception.
    if (encKey.isEmpty())
        throw std::runtime_error("no one-time key in " + request.path.toStdString());
    return [encKey](const QString& plain) { return HubdeckServer::encipherForClient(plain, encKey); };
}

// A saved password is RSA-enciphered with the server's key; anything else is refused.
QString fromClient(const QString& hex)
{
    return QString::fromUtf8(HubdeckServer::rsaKey().decryptHex(hex));
}

// The flags belong to the request and not to the record: if kept, they would come back in the next
// list. The argument is a copy, and erasing an absent key does nothing.
json withoutChangeFlags(json map)
{
    map.erase("isChangePassword");
    map.erase("isChangeEnablePassword");
    return map;
}

// The entry with the same id is replaced, else the record is appended.
void upsert(json& list, const char* idKey, const json& record)
{
    for (json& entry : list) {
        // An absent id compares as empty, so a second record without an id replaces the first
        // instead of being added.
        if (str(entry, idKey) == str(record, idKey)) {
            entry = record;
            return;
        }
    }
    list.push_back(record);
}

void removeId(json& list, const char* idKey, const QString& id)
{
    // Copies what stays instead of erasing during the loop. An unknown id leaves the list as it
    // was, and the remove routes still report success.
    json kept = json::array();
    for (const json& entry : list) {
        if (str(entry, idKey) != id)
            kept.push_back(entry);
    }
    list = kept;
}

// The fault set for the record's id, if any.
std::optional<HubdeckReply> refusalOf(const HubdeckData::Domain& domain, const QString& id)
{
    if (!domain.refusals.contains(id))
        return std::nullopt;
    // Code 101 sets a refusal planted by a test apart from the other failures here, which use 100.
    return HubdeckReply::fail(101, domain.refusals.value(id));
}

HubdeckReply refused(const std::exception& error)
{
    return HubdeckReply::fail(100, QString::fromUtf8(error.what()));
}

} // namespace

HubdeckData HubdeckData::twoTenants()
{
    const auto domain = [](const QString& guid, const QString& name) {
        Domain made;
        made.guid = guid;
        made.name = name;
        return made;
    };
    HubdeckData data;
    // T1 paired with D3 matches nothing, so a test can check that the client sends both headers
    // from the same tenant.
    data.tenants.append(Tenant{"T1", "Tenant One", {domain("D1", "Domain One"), domain("D2", "Domain Two")}});
    data.tenants.append(Tenant{"T2", "Tenant Two", {domain("D3", "Domain Three")}});
    return data;
}

// Searches all tenants and gives the first match, so a guid used twice would hide the later
// domain. The reference may go bad once a tenant or domain is added, so fetch it again after that.
HubdeckData::Domain& HubdeckData::domain(const QString& guid)
{
    for (Tenant& tenant : tenants) {
        for (Domain& domain : tenant.domains) {
            if (domain.guid == guid)
                return domain;
        }
    }
    throw std::invalid_argument("no test domain " + guid.toStdString());
}

void HubdeckData::setSearch(const QString& domainGuid, const QList<SearchDeviceInfo>& devices)
{
    json list = json::array();
    for (const SearchDeviceInfo& device : devices) {
        json entry = json::object();
        // The id goes out with a prefix that the caller leaves off: device "12" is sent as "x_12".
        entry["ID"] = ("x_" + device.id).toStdString();
        entry["name"] = device.name.toStdString();
        entry["IP"] = device.ip.toStdString();
        entry["mainType"] = device.mainType;
        entry["subType"] = device.subType;
        list.push_back(entry);
    }
    json group = json::object();
    group["domainId"] = domainGuid.toStdString();
    group["deviceList"] = list;
    // Replaces the domain's whole search answer, so a second call drops the earlier devices.
    // json::array() makes the single group an array of one, which plain braces do not guarantee.
    domain(domainGuid).searchData = json::array({group});
}

json HubdeckData::jumpbox(const QString& id, const QString& alias, const QString& password, const QString& sshKeyId)
{
    json map = json::object();
    map["ID"] = id.toStdString();
    map["alias"] = alias.toStdString();
    map["ipAddr"] = "10.1.1.1";
    map["port"] = 22;
    map["mode"] = 1;
    map["userName"] = "jump";
    map["password"] = password.toStdString();
    map["enablePassword"] = (password + "-enable").toStdString();
    map["SSHKeyId"] = sshKeyId.toStdString();
    return map;
}

json HubdeckData::privateKey(const QString& id, const QString& alias, const QString& passPhrase)
{
    json map = json::object();
    map["ID"] = id.toStdString();
    map["userId"] = "user-1";
    map["alias"] = alias.toStdString();
    map["keyName"] = (alias + ".pem").toStdString();
    map["passwordPhrase"] = passPhrase.toStdString();
    map["md5KeyContent"] = "md5";
    map["keyContent"] = "-----BEGIN KEY-----";
    return map;
}

json HubdeckData::cliSetting(const QString& user, const QString& password)
{
    json map = json::object();
    map["UserName"] = user.toStdString();
    map["UserPassword"] = password.toStdString();
    map["EnableUsername"] = (user + "-enable").toStdString();
    map["EnablePassword"] = (password + "-enable").toStdString();
    map["AccessMethod"] = 1;
    map["SSHPort"] = 22;
    map["TelnetPort"] = 23;
    return map;
}

json HubdeckData::profile(const QString& id, const QString& name, const QString& user, const QString& password)
{
    json map = json::object();
    map["id"] = id.toStdString();
    map["userId"] = "user-1";
    map["name"] = name.toStdString();
    map["description"] = "";
    map["isDefault"] = false;
    // The spelling must match the list and save routes: the list leaves a record without this very
    // key as it is, and the save throws.
    map["connectionTemplete"] = cliSetting(user, password);
    return map;
}

json HubdeckData::deviceSetting(const QString& id, const QString& deviceId, const QString& user, const QString& password)
{
    json map = json::object();
    map["id"] = id.toStdString();
    map["userId"] = "user-1";
    map["profileId"] = "DEVICE_CUSTOMIZED_PROFILE";
    map["version"] = 3;
    map["devId"] = deviceId.toStdString();
    map["hostname"] = "server-host";
    map["manageIp"] = "10.9.9.9";
    map["cliSetting"] = cliSetting(user, password);
    return map;
}

// The domain is looked up only inside the tenant that the header names, so one that belongs to
// another tenant is not found. The handler gets a reference, so what it changes is there for later
// requests.
void HubdeckData::scoped(HubdeckServer& server, const QByteArray& method, const QString& pattern, ScopedHandler handler)
{
    // The root has to end with a slash, so mid(1) drops the one that starts the pattern: "/api/"
    // and "/DeviceGroup/tree" give "/api/DeviceGroup/tree".
    server.route(method, m_apiRoot + pattern.mid(1), [this, handler](const HubdeckRequest& request) {
        const QString tenantId = QString::fromUtf8(request.header("TenantGuid"));
        const QString domainId = QString::fromUtf8(request.header("DomainGuid"));
        for (Tenant& tenant : tenants) {
            if (tenant.id != tenantId)
                continue;
            for (Domain& domain : tenant.domains) {
                if (domain.guid == domainId) {
                    try {
                        return handler(request, domain);
                    } catch (const std::exception& error) {
                        // A field missing for at(), a missing one-time key or a password that
                        // cannot be deciphered ends here, as a reply with the error's text.
                        return refused(error);
                    }
                }
            }
        }
        return HubdeckReply::fail(100, "No domain " + domainId + " in tenant " + tenantId + ".");
    });
}

HubdeckReply HubdeckData::userInfo() const
{
    json list = json::array();
    for (const Tenant& tenant : tenants) {
        json domains = json::array();
        for (const Domain& domain : tenant.domains) {
            json item = json::object();
            item["guid"] = domain.guid.toStdString();
            item["name"] = domain.name.toStdString();
            domains.push_back(item);
        }
        json entry = json::object();
        entry["ID"] = tenant.id.toStdString();
        entry["name"] = tenant.name.toStdString();
        entry["domains"] = domains;
        list.push_back(entry);
    }
    json data = json::object();
    data["tenant"] = list;
    // While systemConf is null its key is left out altogether, so the client meets an absent key
    // and not a null value.
    if (!systemConf.is_null())
        data["systemConf"] = systemConf;
    return HubdeckReply::ok(data);
}

void HubdeckData::install(HubdeckServer& server, const QString& apiRoot)
{
    m_apiRoot = apiRoot;
    server.route("GET", m_apiRoot + "Admin/User/GetUserInfo/mainUI", [this](const HubdeckRequest& request) {
        // The user's whole list answers for no tenant.
        if (request.hasHeader("TenantGuid") || request.hasHeader("DomainGuid"))
            return HubdeckReply::fail(100, "User info takes no scope.");
        return userInfo();
    });
    scoped(server, "GET", "/Admin/DomainOptions", [](const HubdeckRequest&, Domain& domain) {
        json data = json::object();
        data["globalCliSetting"] = domain.globalCliSetting;
        return HubdeckReply::ok(data);
    });
    scoped(server, "POST", "/Varnel/Search",
           [](const HubdeckRequest&, Domain& domain) { return HubdeckReply::ok(domain.searchData); });

    // Lists, with their passwords under the request's one-time key.
    scoped(server, "GET", "/Varnel/Jumpbox/list", [](const HubdeckRequest& request, Domain& domain) {
        const auto cipher = forClient(request, request.query.queryItemValue("key"));
        // Works on a copy: enciphering the stored list would leave cipher text in the domain and
        // encipher it again for the next request.
        json list = domain.jumpboxes;
        for (json& entry : list)
            change(entry, {"password", "enablePassword"}, cipher);
        return HubdeckReply::ok(list);
    });
    scoped(server, "GET", "/Varnel/SSHPrivateKey/list", [](const HubdeckRequest& request, Domain& domain) {
        const auto cipher = forClient(request, request.query.queryItemValue("key"));
        json list = domain.privateKeys;
        for (json& entry : list)
            change(entry, {"passwordPhrase"}, cipher);
        return HubdeckReply::ok(list);
    });
    scoped(server, "GET", "/Varnel/Profile/list", [](const HubdeckRequest& request, Domain& domain) {
        const auto cipher = forClient(request, request.query.queryItemValue("key"));
        json list = domain.profiles;
        for (json& entry : list) {
            // A profile without a settings object goes out as it is; indexing it without this
            // check would add the key to the answer.
            if (entry.contains("connectionTemplete") && entry["connectionTemplete"].is_object())
                change(entry["connectionTemplete"], {"UserPassword", "EnablePassword"}, cipher);
        }
        return HubdeckReply::ok(list);
    });

    // Saves, which must bring their passwords enciphered with the server's key.
    scoped(server, "POST", "/Varnel/Jumpbox/save", [](const HubdeckRequest& request, Domain& domain) {
        json record = withoutChangeFlags(request.bodyJson());
        // Checked before anything is deciphered or stored, so a refused save leaves the domain as
        // it was.
        if (auto refusal = refusalOf(domain, str(record, "ID")))
            return *refusal;
        // Deciphering comes before the upsert, so when it throws the old record stays.
        change(record, {"password", "enablePassword"}, fromClient);
        upsert(domain.jumpboxes, "ID", record);
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/Varnel/SSHPrivateKey/save", [](const HubdeckRequest& request, Domain& domain) {
        json record = withoutChangeFlags(request.bodyJson());
        if (auto refusal = refusalOf(domain, str(record, "ID")))
            return *refusal;
        change(record, {"passwordPhrase"}, fromClient);
        upsert(domain.privateKeys, "ID", record);
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/Varnel/Profile/save", [](const HubdeckRequest& request, Domain& domain) {
        json record = request.bodyJson();
        // cli refers into record, so the changes below land in what is stored. An absent settings
        // object makes at() throw, and the save fails.
        json& cli = record.at("connectionTemplete");
        cli = withoutChangeFlags(cli);
        change(cli, {"UserPassword", "EnablePassword"}, fromClient);
        upsert(domain.profiles, "id", record);
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/Varnel/Jumpbox/remove/{id}", [](const HubdeckRequest& request, Domain& domain) {
        if (auto refusal = refusalOf(domain, request.params.value("id")))
            return *refusal;
        removeId(domain.jumpboxes, "ID", request.params.value("id"));
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/Varnel/SSHPrivateKey/remove/{id}", [](const HubdeckRequest& request, Domain& domain) {
        if (auto refusal = refusalOf(domain, request.params.value("id")))
            return *refusal;
        removeId(domain.privateKeys, "ID", request.params.value("id"));
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/Varnel/Profile/remove/{id}", [](const HubdeckRequest& request, Domain& domain) {
        removeId(domain.profiles, "id", request.params.value("id"));
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/Varnel/Profile/apply",
           [](const HubdeckRequest&, Domain&) { return HubdeckReply::ok(json::object()); });
    // The tree is the same for every domain, but the headers must still name a known one.
    scoped(server, "GET", "/DeviceGroup/tree",
           [this](const HubdeckRequest&, Domain&) { return HubdeckReply::ok(deviceGroups); });

    // A device's data in the domain.
    scoped(server, "GET", "/Varnel/DeviceProfileRel/getDeviceProfileRel/{devId}",
           [this](const HubdeckRequest& request, Domain& domain) {
               const QString devId = request.params.value("devId");
               json data = domain.relations.value(devId, json::object());
               // A device without a stored relation is answered with an empty id; after
               // updateLastProfile for R1 the id is "rel-R1".
               if (!data.contains("id"))
                   data["id"] = "";
               data["devId"] = devId.toStdString();
               data["userId"] = userId.toStdString();
               return HubdeckReply::ok(data);
           });
    scoped(server, "POST", "/Varnel/DeviceProfileRel/updateLastProfile", [](const HubdeckRequest& request, Domain& domain) {
        const json body = request.bodyJson();
        const QString devId = str(body, "devId");
        // Starts from the stored relation so that its other fields survive; only the id and the
        // last profile are set.
        json relation = domain.relations.value(devId, json::object());
        relation["id"] = ("rel-" + devId).toStdString();
        relation["lastProfileId"] = body.at("profileId");
        domain.relations.insert(devId, relation);
        return HubdeckReply::okNoData();
    });
    scoped(server, "POST", "/VarnelDeviceSetting/getDeviceSetting", [](const HubdeckRequest& request, Domain& domain) {
        const json body = request.bodyJson();
        // The one-time key comes in the body here, while the lists take it from the query.
        const auto cipher = forClient(request, str(body, "encKey"));
        json setting = domain.deviceSettings.value(str(body, "devId"));
        if (setting.is_null()) {
            // The user has no setting of their own: a record with an empty id.
            setting = deviceSetting("", str(body, "devId"), "", "");
        }
        change(setting["cliSetting"], {"UserPassword", "EnablePassword"}, cipher);
        return HubdeckReply::ok(setting);
    });
    scoped(server, "POST", "/VarnelDeviceSetting/updateDeviceSetting", [](const HubdeckRequest& request, Domain& domain) {
        json record = request.bodyJson();
        json& cli = record.at("cliSetting");
        cli = withoutChangeFlags(cli);
        change(cli, {"UserPassword", "EnablePassword"}, fromClient);
        // Replaces the device's earlier setting as a whole; a field that the request leaves out is
        // not carried over.
        domain.deviceSettings.insert(str(record, "devId"), record);
        return HubdeckReply::okNoData();
    });
    scoped(server, "GET", "/DataModel/getSafeDeviceSettingByGuid/{devId}", [](const HubdeckRequest& request, Domain& domain) {
        const QString devId = request.params.value("devId");
        // Without this check value() would give a null json for an unknown device, and that would
        // go out as a success.
        if (!domain.sharedSettings.contains(devId))
            return HubdeckReply::fail(100, "No device " + devId + ".");
        return HubdeckReply::ok(domain.sharedSettings.value(devId));
    });
    // Drivers belong to the whole data object and not to a domain, so an id gives the same driver
    // in each.
    scoped(server, "POST", "/DeviceDriver/getDriverDatabyID", [this](const HubdeckRequest& request, Domain&) {
        const QString id = str(request.bodyJson(), "devDriverId");
        if (!drivers.contains(id))
            return HubdeckReply::fail(100, "No driver " + id + ".");
        json data = json::object();
        data["driver"] = drivers.value(id);
        return HubdeckReply::ok(data);
    });
}
