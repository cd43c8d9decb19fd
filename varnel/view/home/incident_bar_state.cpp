/*
 * Works out what the incident bar shows and carries out what its rows and buttons ask for.
 * tabSelectChange notes the selected session by id, and the captions, menu rows and commands look
 * that session up again through session(). The builders turn the session's incident into plain
 * IncidentMenuRow values whose actions start coroutines with spawnGuarded. Those coroutines go
 * through the services to web calls, screens or browser pages, and those that change the shown
 * incident write it back to the connection. The state is a member of the bar and goes with it, so
 * handlers that wait hold their own QPointer to the bar.
 */
#include "varnel/view/home/incident_bar_state.h"

#include <cstdio>

#include <QWidget>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"
#include "varnel/net/web_path.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/util/string_helper.h"
#include "varnel/view/home/incident_screens.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/util_functions.h"
#include "varnel/widget/web_msgbox.h"

namespace {

// Both limits are compared with QString::size, so they count UTF-16 units, not visible characters.
constexpr qsizetype kNameLength = 25;
constexpr qsizetype kMessageLength = 30;
constexpr qreal kHeaderHeight = 24;
constexpr qreal kLineHeight = 32;
const QString kAddDeviceQuestion = QStringLiteral(
    "The currently connected device does not belong to the associated incident. Are you sure you want to add this device?");

// The flush makes each line appear at once even when stdout is a pipe or file, where it would
// otherwise be buffered.
void trace(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The base of the row builders below: height, rules, icon, check and action keep their defaults
// until a builder sets them.
IncidentMenuRow row(IncidentMenuRow::Kind kind, const QString& text)
{
    IncidentMenuRow made;
    made.kind = kind;
    made.text = text;
    return made;
}

// Height and rules matter for text rows alone; IncidentDropdown gives the other kinds a fixed
// height or a menu separator.
IncidentMenuRow textDivider(const QString& text, qreal height, bool rules, const QString& tooltip = {})
{
    IncidentMenuRow made = row(IncidentMenuRow::Kind::text, text);
    made.height = height;
    made.rules = rules;
    made.tooltip = tooltip;
    return made;
}

IncidentMenuRow header(const QString& text)
{
    return textDivider(text, kHeaderHeight, true);
}

IncidentMenuRow line(const QString& text, const QString& tooltip = {})
{
    return textDivider(text, kLineHeight, false, tooltip);
}

IncidentMenuRow divider()
{
    return row(IncidentMenuRow::Kind::divider, {});
}

// The action starts the command itself and does not pass through onIncidentMenuSelected, unlike
// the device and map rows.
IncidentMenuRow operation(const QString& text, std::function<void()> action)
{
    IncidentMenuRow made = row(IncidentMenuRow::Kind::operation, text);
    made.action = std::move(action);
    return made;
}

// A device, map or runbook: a long name is cut and shown whole in the tooltip.
IncidentMenuRow nameItem(const QString& name, bool checked, std::function<void()> action)
{
    IncidentMenuRow item = row(IncidentMenuRow::Kind::item, StringHelper::ellipses(name, kNameLength));
    if (name.size() >= kNameLength)
        item.tooltip = name;
    item.checked = checked;
    item.action = std::move(action);
    return item;
}

// A task that finishes at once. The co_return is what makes this function a coroutine, and it
// gives openMapUrl a value of the same type as a real message box when the bar is gone.
QCoro::Task<> noBox()
{
    co_return;
}

} // namespace

// The bar is held by QPointer, so it reads as null once the widget is destroyed. rebuild is called
// without a check, so it must not be empty.
IncidentBarState::IncidentBarState(const HomeServices& services, QWidget* bar, std::function<void()> rebuild)
    : m_services(services)
    , m_bar(bar)
    , m_rebuild(std::move(rebuild))
{
}

// Records the incident of a remote session under its domain; a remote session without an incident
// records an empty id, which replaces the earlier one. Local sessions leave the record alone. The
// session id is set before the rebuild because the captions and rows read it through session();
// with nothing selected it becomes empty and the rebuild still runs.
void IncidentBarState::tabSelectChange()
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (selected && !selected->data().isLocal) {
        const std::optional<IncidentInfo>& incident = selected->incident();
        m_services.incidentMgr.setLastUsedIncident(selected->data().domainId, incident ? incident->incidentId : QString());
    }
    m_sessionId = selected ? selected->data().uniqueId() : QString();
    m_rebuild();
}

// Looks the connection up on each call instead of keeping a pointer, and gives null when no
// session is shown or the id is no longer found. A pointer from here holds for the current
// synchronous stretch; after a co_await, call this again.
Connection* IncidentBarState::session() const
{
    return m_sessionId.isEmpty() ? nullptr : m_services.connectionMgr.find(m_sessionId);
}

// False without a session, for a local session and while nobody is logged in.
bool IncidentBarState::canUseIncident() const
{
    const Connection* shown = session();
    return shown && !shown->data().isLocal && m_services.loginStatus.isLogin();
}

QString IncidentBarState::incidentCaption() const
{
    const Connection* shown = session();
    return shown && shown->incident() ? shown->incident()->alias : QStringLiteral("None");
}

// Without a session or incident the count falls back to 0, so the caption reads "0 New Messages".
QString IncidentBarState::messageCaption() const
{
    const Connection* shown = session();
    const int unread = shown && shown->incident() ? shown->incident()->summary.unreadCount : 0;
    return QString::number(unread) + " New Messages";
}

QString IncidentBarState::getTooltipText(const IncidentInfo& incident)
{
    const IncidentSummary& summary = incident.summary;
    return "ID:" + incident.incidentId + "\n" + "Subject:" + incident.name + "\n" + "Description:" + incident.description
        + "\n" + QString::number(summary.messageCount) + " Total Messages," + QString::number(summary.unreadCount)
        + " Unread\n" + QString::number(summary.maps.size()) + " Maps," + QString::number(summary.devices.size())
        + " Devices," + QString::number(summary.userCount) + " Members\n";
}

// Compares the session's device id with the ids in the incident's summary, so the answer is as
// fresh as the last loaded summary. No session or no incident counts as false.
bool IncidentBarState::isDeviceInIncident() const
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        return false;
    const QString& devId = shown->data().devId();
    for (const SearchDeviceInfo& device : shown->incident()->summary.devices) {
        if (device.id == devId)
            return true;
    }
    return false;
}

// Lays the rows out in order: devices, maps, the current runbook, then the commands. Empty
// sections get no header. A session without an incident ends up with the single row "Connect to
// Incident", and so does the case of no session at all.
QList<IncidentMenuRow> IncidentBarState::buildIncidentMenuItems()
{
    QList<IncidentMenuRow> rows;
    const Connection* shown = session();
    // Points into the connection, which is fine while this method runs; the row actions outlive it
    // and therefore capture copies of the device, map or runbook.
    const IncidentInfo* incident = shown && shown->incident() ? &*shown->incident() : nullptr;
    // Wraps an action twice: the outer function is what the row runs, and it hands a MenuItemValue
    // to onIncidentMenuSelected, which then spawns the coroutine. The coroutine is thus created on
    // the click, not while the menu is built.
    const auto run = [this](std::function<QCoro::Task<>()> action) {
        return [this, action] { onIncidentMenuSelected({[action] { spawnGuarded(action()); }}); };
    };
    if (incident && !incident->summary.devices.isEmpty()) {
        rows.append(header(QStringLiteral("Devices")));
        for (const SearchDeviceInfo& device : incident->summary.devices) {
            // The check marks the device that the shown session is connected to.
            IncidentMenuRow item = nameItem(device.name, device.id == shown->data().devId(),
                                           run([this, device] { return onSelectDevice(device); }));
            item.deviceSubType = device.subType;
            rows.append(item);
        }
    }
    if (incident && !incident->summary.maps.isEmpty()) {
        // The chosen map and runbook are kept by the incident manager per incident id, not in the
        // summary, so they are read here and matched against the summary's maps by id.
        const CurSelectedIncidentInfo selection = m_services.incidentMgr.getIncidentInfo(incident->incidentId);
        rows.append(header(QStringLiteral("Maps")));
        const IncidentMapInfo* selectedMap = nullptr;
        for (const IncidentMapInfo& map : incident->summary.maps) {
            const bool chosen = map.id == selection.mapId;
            // The first map with the chosen id supplies the runbooks, even if a later one has the
            // same id.
            if (chosen && !selectedMap)
                selectedMap = &map;
            IncidentMenuRow item = nameItem(map.name, chosen, run([this, map] { return onSelectMap(map); }));
            item.icon = QStringLiteral("map");
            rows.append(item);
        }
        // Without a selected map the loop runs over an empty list, so no runbook section appears.
        // With one, the loop stops at the chosen runbook: of three runbooks with the second
        // chosen, just that one is listed, already checked.
        for (const RunbookInfo& runbook : selectedMap ? selectedMap->runbooks : QList<RunbookInfo>()) {
            if (runbook.id != selection.runbookId)
                continue;
            rows.append(header(QStringLiteral("Current Runbook")));
            IncidentMenuRow item = nameItem(runbook.name, true, [this, runbook] { spawnGuarded(onSelectRunbook(runbook)); });
            item.icon = QStringLiteral("runbook");
            rows.append(item);
            break;
        }
    }
    // Turns a command method into a row action; each click calls the method anew and spawns the
    // task it returns.
    const auto start = [this](QCoro::Task<> (IncidentBarState::*action)()) {
        return [this, action] { spawnGuarded((this->*action)()); };
    };
    if (incident) {
        rows.append(divider());
        // Offered while the session's device is missing from the summary, so the row goes away
        // after a reload that lists the device.
        if (!isDeviceInIncident())
            rows.append(operation(QStringLiteral("Add Device to Incident"), start(&IncidentBarState::onAddDeviceToIncident)));
        rows.append(operation(QStringLiteral("Select Map/Runbook"), start(&IncidentBarState::onSelectMapRunbook)));
    }
    // Stands outside the incident check, since this is how a session without an incident gets one.
    rows.append(operation(QStringLiteral("Connect to Incident"), start(&IncidentBarState::onConnectToIncident)));
    if (incident)
        rows.append(operation(QStringLiteral("Open in Corvane"), start(&IncidentBarState::onOpenInCorvane)));
    return rows;
}

// Without an incident the list is empty, and the drop-down then opens no menu. The second line
// joins name and description with a colon and gets a tooltip above 30 units: a joined text of 30
// has none, one of 31 shows whole in the tooltip.
QList<IncidentMenuRow> IncidentBarState::buildMessageMenuItems()
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        return {};
    const IncidentInfo& incident = *shown->incident();
    const QString about = incident.name + ":" + incident.description;
    return {
        line(QString::number(incident.summary.messageCount) + " Total Messages, "
             + QString::number(incident.summary.unreadCount) + " Unread"),
        divider(),
        line(StringHelper::ellipses(about, kMessageLength), about.size() > kMessageLength ? about : QString()),
        divider(),
        operation(QStringLiteral("Open in Corvane"), [this] { spawnGuarded(onOpenInCorvane()); }),
    };
}

// A value without an action is ignored, as calling an empty std::function would throw.
void IncidentBarState::onIncidentMenuSelected(const MenuItemValue& value)
{
    if (value.action)
        value.action();
}

IncidentBarGroups IncidentBarState::visibleGroups(qreal width) const
{
    return visibleGroups(width, m_incidentWidth, m_messageWidth, m_shareWidth);
}

// Share is part of each sum, so with widths of zero or more the message group never fits without
// the incident group, nor that without Share. With widths 200, 150 and 80, a bar of 300 shows
// incident and Share (280 fits, 430 does not), and a bar of 100 shows Share alone. An exact fit
// counts as fitting.
IncidentBarGroups IncidentBarState::visibleGroups(qreal width, qreal incident, qreal message, qreal share)
{
    return {incident + share <= width, incident + message + share <= width, share <= width};
}

// Until this is called the widths are 0, so visibleGroups reports all three groups as fitting in
// any width from 0 up.
void IncidentBarState::storeWidths(qreal incident, qreal message, qreal share)
{
    m_incidentWidth = incident;
    m_messageWidth = message;
    m_shareWidth = share;
}

// Ids "t1", "d1" and "m1" give "map.html?t=t1&d=d1&id=m1". The address is relative to whatever
// openUrl resolves it against.
QString IncidentBarState::newMapUrl(const QString& tenantId, const QString& domainId, const QString& mapId)
{
    return "map.html?t=" + WebPath::query(tenantId) + "&d=" + WebPath::query(domainId) + "&id=" + WebPath::query(mapId);
}

// Appends with "&", so the url must already have a query: "map.html?t=t1&d=d1&id=m1" with incident
// "7" becomes "map.html?t=t1&d=d1&id=m1&i=7". An empty incident id leaves the url as it is.
QString IncidentBarState::withIncident(const QString& url, const QString& incidentId)
{
    return incidentId.isEmpty() ? url : url + "&i=" + WebPath::query(incidentId);
}

// Takes the error by value so that the coroutine owns it while suspended. With the bar hidden or
// gone the error is dropped without a box.
QCoro::Task<> IncidentBarState::showError(WebExeption error)
{
    if (m_bar && m_bar->isVisible()) {
        QCoro::Task<> shown = UtilWidgets::webExeptionMsgbox(m_bar, QString(), std::move(error));
        co_await std::move(shown);
    }
}

QCoro::Task<> IncidentBarState::openMapUrl(QString url, QString incidentId)
{
    if (url.isEmpty())
        co_return;
    // The box callback may be called after the bar is gone, so it captures its own QPointer
    // instead of this.
    const QPointer<QWidget> bar = m_bar;
    WebClient::WebMsgbox box = [bar](QString text, StringWebRsp rsp) {
        return bar ? UtilWidgets::webMsgbox(bar, std::move(text), std::move(rsp)) : noBox();
    };
    QCoro::Task<> opening = m_services.web.openUrl(std::move(box), withIncident(url, incidentId));
    co_await std::move(opening);
}

QCoro::Task<> IncidentBarState::createAndOpenMapUrl(QString incidentId)
{
    const Connection* shown = session();
    if (!shown)
        co_return;
    // Copied before the first wait, because the connection may be closed while the map is being
    // created and the ids are needed afterwards for the url.
    const QString tenantId = shown->data().tenantId;
    const QString domainId = shown->data().domainId;
    const QPointer<QWidget> bar = m_bar;
    std::optional<WebExeption> failed;
    try {
        // The tenant and domain are set on the shared web client, so they have to be set right
        // before the request that depends on them.
        m_services.web.setTenantDomain(tenantId, domainId);
        QCoro::Task<CreateMapRsp> creating = m_services.web.createMap();
        const CreateMapRsp made = co_await std::move(creating);
        // A null bar means this object is gone too, so the member call below must not be reached.
        if (!bar)
            co_return;
        // A reply without a map opens nothing and shows no message.
        if (made.map) {
            QCoro::Task<> opening = openMapUrl(newMapUrl(tenantId, domainId, made.map->id), incidentId);
            co_await std::move(opening);
        }
    } catch (const WebExeption& error) {
        // C++ does not allow co_await inside a catch handler, so the error is kept and shown after
        // the try block.
        failed = error;
    }
    if (failed && bar) {
        QCoro::Task<> shown = showError(*failed);
        co_await std::move(shown);
    }
}

QCoro::Task<> IncidentBarState::onOpenInCorvane()
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        co_return;
    trace(QStringLiteral("onOpenInCorvane"));
    // A full copy, as the incident is still used for the open call while the session may change.
    const IncidentInfo incident = *shown->incident();
    const QString url = m_services.incidentMgr.getCurMapRunbookUrl(incident);
    // A url for the chosen map or runbook is opened directly; without one a new map is created
    // first.
    QCoro::Task<> opening = url.isEmpty() ? createAndOpenMapUrl(incident.incidentId) : openMapUrl(url, incident.incidentId);
    co_await std::move(opening);
}

QCoro::Task<> IncidentBarState::onSelectDevice(SearchDeviceInfo device)
{
    const Connection* shown = session();
    if (!shown)
        co_return;
    trace("slelect dev:" + device.name);
    // An already open connection to the device is preferred and ends the method. Otherwise a new
    // one is opened with this session's incident id, which is why a session without an incident
    // stops here.
    if (m_services.connectionMgr.trySelectByDevice(device) || !shown->incident())
        co_return;
    QCoro::Task<> opening = m_services.addNewConnectionByDevice(m_bar, device, shown->incident()->incidentId);
    co_await std::move(opening);
}

QCoro::Task<> IncidentBarState::onSelectMap(IncidentMapInfo map)
{
    const Connection* shown = session();
    if (!shown)
        co_return;
    trace("select map:" + map.name);
    // Without an incident the id is empty, and withIncident then leaves the parameter off. A map
    // with an empty url opens nothing.
    const QString incidentId = shown->incident() ? shown->incident()->incidentId : QString();
    QCoro::Task<> opening = openMapUrl(map.url, incidentId);
    co_await std::move(opening);
}

QCoro::Task<> IncidentBarState::onSelectRunbook(RunbookInfo runbook)
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        co_return;
    trace("select runbookInfo:" + runbook.name);
    // A reference is enough here: it is last read when openMapUrl is called, and that takes its
    // arguments by value.
    const IncidentInfo& incident = *shown->incident();
    const QString url = m_services.incidentMgr.getCurMapRunbookUrl(incident, runbook.id);
    if (url.isEmpty())
        co_return;
    QCoro::Task<> opening = openMapUrl(url, incident.incidentId);
    co_await std::move(opening);
}

QCoro::Task<> IncidentBarState::onRefrence()
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        co_return;
    const QString sessionId = m_sessionId;
    // The loader gets this local copy, and the same copy is put back afterwards. It lives in the
    // coroutine frame, so it stays valid during the wait even if the connection closes.
    IncidentInfo incident = *shown->incident();
    // Tested after the wait in place of m_bar, since m_bar is a member and goes with this object.
    const QPointer<QWidget> bar = m_bar;
    QCoro::Task<std::optional<IncidentSummary>> loading = m_services.incidentMgr.refrenceIncident(incident);
    co_await std::move(loading);
    if (!bar)
        co_return;
    keepIncident(sessionId, incident);
    m_rebuild();
}

void IncidentBarState::keepIncident(const QString& sessionId, const IncidentInfo& incident)
{
    // The session may have gone or moved to another incident while the summary loaded.
    Connection* target = m_services.connectionMgr.find(sessionId);
    // Compares by incident id, so a summary that arrives late does not overwrite another incident
    // chosen meanwhile, nor bring back one that was removed.
    if (target && target->incident() && target->incident()->incidentId == incident.incidentId)
        target->setIncident(incident);
}

QCoro::Task<> IncidentBarState::onAddDeviceToIncident()
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        co_return;
    IncidentInfo incident = *shown->incident();
    const QPointer<QWidget> bar = m_bar;
    QCoro::Task<bool> asking = UtilWidgets::msgBox(m_bar, kAddDeviceQuestion,
                                                   {.title = QStringLiteral("Confirmation"), .yesno = true});
    const bool yes = co_await std::move(asking);
    if (!yes || !bar)
        co_return;
    // Looked up again because the connection may have been closed while the question was open,
    // which would leave the earlier pointer dangling.
    shown = session();
    if (!shown)
        co_return;
    const QString sessionId = m_sessionId;
    std::optional<WebExeption> failed;
    try {
        m_services.web.setTenantDomain(shown->data().tenantId, shown->data().domainId);
        QCoro::Task<WebRsp> adding = m_services.web.addDevice2Incident(shown->data().devId(), incident.incidentId);
        co_await std::move(adding);
    } catch (const WebExeption& error) {
        failed = error;
    }
    if (!bar)
        co_return;
    // A failed add ends here, so the summary is not reloaded and the bar is not rebuilt.
    if (failed) {
        QCoro::Task<> shown = showError(*failed);
        co_await std::move(shown);
        co_return;
    }
    QCoro::Task<std::optional<IncidentSummary>> loading = m_services.incidentMgr.refrenceIncident(incident);
    co_await std::move(loading);
    if (!bar)
        co_return;
    keepIncident(sessionId, incident);
    m_rebuild();
}

QCoro::Task<> IncidentBarState::onSelectMapRunbook()
{
    const Connection* shown = session();
    if (!shown || !shown->incident())
        co_return;
    const IncidentInfo incident = *shown->incident();
    // Without a dialog set, the command is logged and nothing changes; onConnectToIncident and
    // onPublish treat their screens the same way.
    if (!m_services.screens.incident.selectMapRunbook) {
        m_services.log.info(Logs::main, "select map/runbook dialog: " + incident.incidentId);
        co_return;
    }
    const QPointer<QWidget> bar = m_bar;
    QCoro::Task<std::optional<SelectMapRunbook>> choosing = m_services.screens.incident.selectMapRunbook(m_bar, incident);
    const std::optional<SelectMapRunbook> chosen = co_await std::move(choosing);
    if (!chosen || !bar)
        co_return;
    // Map and runbook are stored before the rebuild, because the next menu reads them back through
    // getIncidentInfo to set its checks and its "Current Runbook" section.
    m_services.incidentMgr.setCurSelMap(incident.incidentId, chosen->mapId, chosen->mapName);
    m_services.incidentMgr.setCurSelRunbook(incident.incidentId, chosen->runbookId, chosen->runbookName);
    m_rebuild();
}

QCoro::Task<> IncidentBarState::onConnectToIncident()
{
    const Connection* shown = session();
    if (!shown)
        co_return;
    trace(QStringLiteral("_onConnectToIncident"));
    if (!m_services.screens.incident.searchIncident) {
        m_services.log.info(Logs::main, "connect to incident dialog: " + shown->data().uniqueId());
        co_return;
    }
    const QPointer<QWidget> bar = m_bar;
    QCoro::Task<std::optional<SearchIncidentResult>> searching =
        m_services.screens.incident.searchIncident(m_bar, shown->connectionData());
    const std::optional<SearchIncidentResult> result = co_await std::move(searching);
    // A cancelled search, or a result without an incident, leaves the session's present incident
    // in place.
    if (!bar || !result || !result->incident)
        co_return;
    shown = session();
    if (!shown)
        co_return;
    const QString sessionId = m_sessionId;
    IncidentInfo incident = *result->incident;
    // Adding the device is optional. The three calls run in order and an exception skips the rest,
    // so an add that fails is not recorded as the device's last incident.
    if (result->addDevice) {
        const QString devId = shown->data().devId();
        std::optional<WebExeption> failed;
        try {
            m_services.web.setTenantDomain(shown->data().tenantId, shown->data().domainId);
            QCoro::Task<WebRsp> adding = m_services.web.addDevice2Incident(devId, incident.incidentId);
            co_await std::move(adding);
            QCoro::Task<BoolWebRsp> recording = m_services.web.updateLastIncidentId(devId, incident.incidentId);
            co_await std::move(recording);
            QCoro::Task<std::optional<IncidentSummary>> loading = m_services.incidentMgr.refrenceIncident(incident);
            co_await std::move(loading);
        } catch (const WebExeption& error) {
            failed = error;
        }
        if (!bar)
            co_return;
        // The method goes on after the error box, so the chosen incident is still set on the
        // session when adding the device failed.
        if (failed) {
            QCoro::Task<> shown = showError(*failed);
            co_await std::move(shown);
        }
        if (!bar)
            co_return;
    }
    // Found by the id taken before the web calls, so a tab switch during them does not put the
    // incident on another session. If that session has closed, the incident is still stored as
    // recent below.
    if (Connection* target = m_services.connectionMgr.find(sessionId))
        target->setIncident(incident);
    m_services.connectionMgr.notifyListeners();
    QCoro::Task<bool> storing = m_services.connectionDb.addRecentIncident(incident);
    co_await std::move(storing);
}

QCoro::Task<> IncidentBarState::onPublish()
{
    // The session is checked before asking and looked up once more after the check, as it may
    // close in between.
    if (!session())
        co_return;
    const QPointer<QWidget> bar = m_bar;
    QCoro::Task<bool> checking = m_services.utilFunctions.isPublishable(m_bar);
    const bool publishable = co_await std::move(checking);
    if (!publishable || !bar)
        co_return;
    Connection* shown = session();
    if (!shown)
        co_return;
    // Read after the publishable check, so it is the terminal's selection at that moment. With
    // surrounding white space removed, a selection of blanks arrives as an empty string.
    const QString selection = PentrelHelper(shown->pentrelController().terminal()).getSelectionText().trimmed();
    if (!m_services.screens.incident.publish) {
        m_services.log.info(Logs::main, "publish page: " + shown->data().uniqueId());
        co_return;
    }
    QCoro::Task<> publishing = m_services.screens.incident.publish(m_bar, shown->data().uniqueId(), selection);
    co_await std::move(publishing);
}
