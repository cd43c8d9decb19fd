/*
 * Turns a pending launch into open sessions. addNewConnection() skips devices that already have a
 * tab and opens the others in turn, and only the last of them may ask for credentials. Each
 * opening goes through openDevice(), which loads the record, lets the user edit it if needed,
 * stores it and opens the connection. A server error on that path ends in a message box and a null
 * result, so the caller's loop goes on.
 */
#include "varnel/widget/connection_launcher.h"

#include <optional>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"
#include "varnel/widget/connection_dialogs.h"
#include "varnel/widget/web_msgbox.h"

namespace {

SearchDeviceInfo launchedDevice(const QString& id, const QString& domainId)
{
    SearchDeviceInfo device;
    device.id = id;
    device.domainId = domainId;
    return device;
}

} // namespace

ConnectionLauncher::ConnectionLauncher(Services services)
    : m_services(services)
{
}

QCoro::Task<> ConnectionLauncher::addNewConnection(QWidget* context)
{
    // Kept as a copy, so a launch that arrives during the waits below does not change the ids
    // being opened and can be told apart at the end.
    const std::optional<LaunchInfo> pending = m_services.ipcServer.launchInfo();
    if (!pending)
        co_return;
    const LaunchInfo launch = *pending;
    m_services.log.info(Logs::main, "add new connection with launche info");
    ConnectionMgr& connectionMgr = m_services.connectionMgr;
    // An empty id names no device, and an id named twice gets one tab.
    QStringList named;
    for (const QString& id : QStringList{launch.deviceId} + launch.devices) {
        if (!id.isEmpty() && !named.contains(id))
            named.append(id);
    }
    // With ids a, b, a and an empty one, named holds a and b; if b already has a tab, only a is
    // left to open.
    QStringList toOpen;
    for (const QString& id : named) {
        if (!connectionMgr.findByDevice(launch.domainId, id))
            toOpen.append(id);
    }
    // The widget may be deleted while an opening waits; the guarded pointer then reads as null
    // instead of dangling.
    const QPointer<QWidget> page(context);
    for (qsizetype at = 0; at < toOpen.size(); ++at) {
        const SearchDeviceInfo device = launchedDevice(toOpen[at], launch.domainId);
        // Of three devices to open, the first two skip the credentials dialog and the third may
        // show it.
        auto opening = at + 1 < toOpen.size() ? addNewConnectionByDeviceDirectly(page, device, launch.incidentId)
                                              : addNewConnectionByDevice(page, device, launch.incidentId);
        co_await std::move(opening);
    }
    if (toOpen.isEmpty() && !named.isEmpty()) {
        // The last id that is not empty wins: deviceId "a" with devices "b" and "" selects "b".
        QString last = launch.deviceId;
        for (const QString& id : launch.devices) {
            if (!id.isEmpty())
                last = id;
        }
        connectionMgr.trySelectByDevice(launchedDevice(last, launch.domainId));
    }
    // A launch that arrived meanwhile is still to be opened.
    if (m_services.ipcServer.launchInfo() == launch)
        m_services.ipcServer.clearLaunchInfo();
}

QCoro::Task<Connection*> ConnectionLauncher::addNewConnectionByDevice(QWidget* context, SearchDeviceInfo device,
                                                                      QString incidentId)
{
    return openDevice(context, std::move(device), std::move(incidentId), true);
}

QCoro::Task<Connection*> ConnectionLauncher::addNewConnectionByDeviceDirectly(QWidget* context,
                                                                              SearchDeviceInfo device,
                                                                              QString incidentId)
{
    return openDevice(context, std::move(device), std::move(incidentId), false);
}

// The device and the incident id are taken by value, so they live in the coroutine's frame across
// its waits.
QCoro::Task<Connection*> ConnectionLauncher::openDevice(QWidget* context, SearchDeviceInfo device, QString incidentId,
                                                        bool ask)
{
    const QPointer<QWidget> page(context);
    // Keeps the error for after the handler, because C++ does not allow co_await inside a catch
    // block.
    std::optional<WebExeption> failure;
    try {
        auto loading = m_services.connectionDataMgr.loadConnection(device);
        std::shared_ptr<ConnectionData> data = co_await std::move(loading);
        const DeviceSetting& setting = data->stDeviceSetting;
        const QString hostName = setting.hostname + "(" + setting.manageIp + ")";
        // A record with a user name takes the built name, such as "core(x)" for host "core" and
        // address "x", even over a name it had. One without a user name keeps its own name unless
        // that is empty.
        if (data->name.isEmpty() || !setting.cliSetting.UserName.isEmpty())
            data->name = hostName;
        if (setting.cliSetting.UserName.isEmpty() && ask) {
            auto asking = m_services.dialogs.connectionDialog(page, data, ConnectionDlgType::EDIT_DEVICE_INFO);
            std::shared_ptr<ConnectionData> edited = co_await std::move(asking);
            if (!edited)
                co_return static_cast<Connection*>(nullptr);
            m_services.log.info(Logs::main, "load connection data,open session:" + data->name);
            // From here on setting must not be read: it refers into the loaded record, which this
            // assignment may free.
            data = std::move(edited);
        }
        // Set after the dialog, whose record replaces the loaded one; an empty id leaves the
        // record's own in place.
        if (!incidentId.isEmpty())
            data->incidentId = incidentId;
        auto updating = m_services.connectionDataMgr.updateSession(*data);
        // Awaited before opening, so an error while storing the record means that no connection is
        // opened.
        co_await std::move(updating);
        auto opening = m_services.connectionMgr.openConnection(data);
        Connection* opened = co_await std::move(opening);
        co_return opened;
    } catch (const WebExeption& error) {
        failure = error;
    }
    // If the widget is gone, the error is not shown and the caller just gets null.
    if (page) {
        auto shown = UtilWidgets::webExeptionMsgbox(page, QString(), *failure);
        co_await std::move(shown);
    }
    co_return static_cast<Connection*>(nullptr);
}
