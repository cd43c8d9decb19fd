#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "varnel/model/device_type.h"

class Loger;
class WebClient;

// The device types of one tenant, for the page that made it.
class DeviceTypeMgr {
public:
    DeviceTypeMgr(WebClient& web, Loger& log);

    const QList<DeviceType>& types() const { return m_types; }

    // True when loaded; false, with the list empty, when the server call failed.
    QCoro::Task<bool> query(QString tenantId);
    QCoro::Task<bool> querySort(QString tenantId);
    void sortByName();
    void clear();

private:
    WebClient& m_web;
    Loger& m_log;
    QList<DeviceType> m_types;
};
