#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/connection_data.h"
#include "varnel/model/search_device_info.h"
#include "varnel/model/shared_device_setting.h"
#include "varnel/net/web_call.h"

class Loger;
class TenantDomainMgr;
class WebClient;

// Turns a server device into a complete connection from what the server keeps for it, and stores
// a connection's login choice back. It keeps nothing between calls. Every server call is made in
// the connection's own scope, whatever another screen set while an earlier one was awaited.
class ConnectionDataMgr {
public:
    static constexpr const char* kCustomizedProfile = "DEVICE_CUSTOMIZED_PROFILE";

    ConnectionDataMgr(WebClient& web, TenantDomainMgr& domains, Loger& log, std::function<QString()> currentUserId);

    // A WebExeption of the templates, jumpboxes or keys passes; every other failure is absorbed.
    QCoro::Task<std::unique_ptr<ConnectionData>> loadConnection(SearchDeviceInfo device);
    // The connections below must outlive their tasks.
    QCoro::Task<> loadConnSharedNetworkSetting(ConnectionData& connection);
    QCoro::Task<std::optional<SharedDeviceSetting>> loadSharedDeviceSetting(QString deviceId, WebScope scope);
    QCoro::Task<QString> loadNetworkSetting(ConnectionData& connection);
    // Refreshes a saved server connection from the server; a local one stays as it is.
    QCoro::Task<> loadDeviceSetting(ConnectionData& connection);
    // Never reports a server failure: the web log holds it.
    QCoro::Task<> updateSession(ConnectionData& connection);

private:
    static WebScope scopeOf(const ConnectionData& connection);

    WebClient& m_web;
    TenantDomainMgr& m_domains;
    Loger& m_log;
    std::function<QString()> m_currentUserId;
};
