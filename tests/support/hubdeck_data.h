#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include <QList>
#include <QMap>
#include <QString>

#include "tests/support/hubdeck_http.h"
#include "varnel/model/search_device_info.h"

class HubdeckServer;

// What the Hubdeck test server keeps for its one user, and the routes that serve it: tenants
// with their domains, and per domain the jumpboxes, SSH keys, login templates and device data.
// Passwords are kept in plain text. Lists send them enciphered under the request's one-time key;
// saves must bring them RSA-enciphered, and are refused otherwise. Every route needs a token the
// server accepted; scoped routes answer only for the domain that the TenantGuid and DomainGuid
// headers name together.
class HubdeckData {
public:
    using json = nlohmann::ordered_json;

    struct Domain {
        QString guid;
        QString name;
        json jumpboxes = json::array();
        json privateKeys = json::array();
        json profiles = json::array();
        json globalCliSetting; // data.globalCliSetting of the domain options; null for none
        QMap<QString, json> relations;      // device id -> relation data
        QMap<QString, json> deviceSettings; // device id -> the user's own setting
        QMap<QString, json> sharedSettings; // device id -> the shared setting, passwords included
        json searchData = json::array();    // the data of a device search in this scope
        // Jumpbox or key id -> the message with which its saves and removals fail.
        QMap<QString, QString> refusals;
    };
    struct Tenant {
        QString id;
        QString name;
        QList<Domain> domains;
    };

    QList<Tenant> tenants;
    json systemConf;     // null: the reply has none
    QString userId = QStringLiteral("user-1");
    QMap<QString, json> drivers; // driver id -> the driver object
    json deviceGroups = json::array();

    // Two tenants: T1 with domains D1 and D2, T2 with D3.
    static HubdeckData twoTenants();
    Domain& domain(const QString& guid);
    // What a device search of any text answers in the domain: one group of the devices, their
    // ids written as the server writes them.
    void setSearch(const QString& domainGuid, const QList<SearchDeviceInfo>& devices);

    // Adds the routes under apiRoot to the server; this object must outlive it.
    void install(HubdeckServer& server, const QString& apiRoot = QStringLiteral("/"));

    // Builders of stored records, passwords in plain text.
    static json jumpbox(const QString& id, const QString& alias, const QString& password,
                        const QString& sshKeyId = {});
    static json privateKey(const QString& id, const QString& alias, const QString& passPhrase);
    static json profile(const QString& id, const QString& name, const QString& user, const QString& password);
    static json deviceSetting(const QString& id, const QString& deviceId, const QString& user,
                              const QString& password);
    static json cliSetting(const QString& user, const QString& password);

private:
    using ScopedHandler = std::function<HubdeckReply(const HubdeckRequest&, Domain&)>;
    void scoped(HubdeckServer& server, const QByteArray& method, const QString& pattern, ScopedHandler handler);
    HubdeckReply userInfo() const;

    QString m_apiRoot = QStringLiteral("/");
};
