#pragma once

#include <functional>
#include <memory>

#include <QString>

class ConnectionData;
class DeviceIconMgr;
class FullCmdMgr;
class LimitCmdMgr;
class Loger;
class ToastNotification;
class WebClient;

// What the schedule pages use, handed in by whoever opens them.
struct ScheduleServices {
    WebClient& web;
    const FullCmdMgr& fullCmdMgr;
    const LimitCmdMgr& limitCmdMgr;
    const DeviceIconMgr& deviceIconMgr;
    ToastNotification& toast;
    Loger& log;
    // The open session whose record has this unique id; none once its tab has closed.
    std::function<std::shared_ptr<const ConnectionData>(const QString& uniqueId)> findSession;
};
