/*
 * Owns the open connections as an ordered list of tabs, and opens, finds, moves and closes them.
 * openConnection assembles a session with its add-ons, loads the incident and only then adds the
 * tab; remove takes a tab out of the list first and lets its disconnection finish in the
 * background. Work that nobody awaits goes through spawn, which keeps a shared count of running
 * tasks, and the manager must outlive that work because the tasks refer to the count. Tab indexes
 * are positions in the list, so they shift when a tab is removed or moved.
 */
#include "varnel/mgr/connection_mgr.h"

#include <cstdio>

#include "varnel/autologin/auto_login_addon.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/session_factory.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/search_device_info.h"
#include "varnel/net/web_client.h"
#include "varnel/putty/cli_record_addon.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/crlf_fixup_addon.h"
#include "varnel/putty/putty_debug_addon.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/putty/relogin_addon.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

namespace {

// The record lives as long as the task, whatever happens to its tab meanwhile.
QCoro::Task<> saveRecent(ConnectionDb& db, std::shared_ptr<ConnectionData> data)
{
    auto saving = db.saveRecentConnection(*data);
    co_await std::move(saving);
}

// A closed tab's session lives until its disconnection has finished.
QCoro::Task<> dropWhenDone(QCoro::Task<> disconnecting, std::unique_ptr<Connection> connection)
{
    co_await std::move(disconnecting);
    connection.reset();
}

// Counts one piece of work for as long as it lives.
class Running {
public:
    explicit Running(int& count)
        : m_count(count)
    {
        ++m_count;
    }
    ~Running() { --m_count; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    int& m_count;
};

// QCoro tasks start at once, so the count has already risen when this returns to spawn. The guard
// lowers it again whether the work ends normally or throws.
QCoro::Task<> counted(QCoro::Task<> work, int& running)
{
    const Running counting(running);
    co_await std::move(work);
}

// Adapts a query to the result-free task that spawn takes. The answer is dropped, but a failure
// still passes on to the guarded task.
QCoro::Task<> queried(QCoro::Task<std::optional<QString>> query)
{
    co_await std::move(query);
}

// Both ids must match. Local connections never do, whatever ids they carry.
bool isServerDevice(const Connection& connection, const QString& domainId, const QString& devId)
{
    const ConnectionData& data = connection.data();
    return !data.isLocal && data.domainId == domainId && data.devId() == devId;
}

} // namespace

ConnectionMgr::ConnectionMgr(Services services)
    : m_services(services)
{
}

ConnectionMgr::~ConnectionMgr() = default;

void ConnectionMgr::spawn(QCoro::Task<> work)
{
    spawnGuarded(counted(std::move(work), m_backgroundWork));
}

QCoro::Task<Connection*> ConnectionMgr::openConnection(std::shared_ptr<ConnectionData> data)
{
    // An opening still waiting for the server when the owner winds down must be waited for too.
    const Running counting(m_backgroundWork);
    Config& config = m_services.config;
    Loger& log = m_services.log;
    const int secondsTimeout = config.getTerminalTimeout();
    const bool preferKnownHostkeys = config.getPreferKnownHostkeys();
    const SessionServices sessionServices{config, log, m_services.fileSys};
    std::unique_ptr<PuttyTerminal> session =
        m_services.sessions.makeSession(sessionServices, data, preferKnownHostkeys, secondsTimeout);
    // The record add-on below gets this object by reference. Moving the unique_ptr into the
    // Connection later does not move the recorder itself, so the reference stays valid.
    auto recorder = std::make_unique<CliRecorder>(data->uniqueId(), m_services.localCmdDb, log);
    session->use(std::make_unique<PuttyDebugAddon>(log));
    session->use(std::make_unique<ReloginAddon>());
    session->use(std::make_unique<AutoLoginAddon>(sessionServices));
    session->use(std::make_unique<CliRecordAddon>(*recorder, config, log));
    session->use(std::make_unique<CrlfFixupAddon>());
    QObject::connect(session.get(), &PuttyTerminal::changed, this, &ConnectionMgr::changed);
    auto connection = std::make_unique<Connection>(data, std::move(session), std::move(recorder),
                                                   Connection::Services{config, log, m_services.executionLogMgr});

    // The tab is not in the list during this wait, so find cannot return it and remove cannot
    // close it. If the load throws, the unfinished connection is destroyed with this coroutine.
    auto loading = m_services.incidentMgr.loadIncidentFromConn(*data);
    std::optional<IncidentInfo> incident = co_await std::move(loading);
    connection->setIncident(std::move(incident));
    // This plain pointer is used only up to the next await. After that the tab may be gone, which
    // is why the result is looked up again by id.
    Connection* opened = connection.get();
    add(std::move(connection));
    opened->attachSessionLog();
    spawn(saveRecent(m_services.connectionDb, data));
    // Both queries run in the background, so the opening does not wait for them; a connection
    // without a tenant skips them.
    if (!data->tenantId.isEmpty()) {
        spawn(queried(m_services.fullCmdMgr.query(data->tenantId)));
        spawn(queried(m_services.limitCmdMgr.query()));
    }
    auto asking = m_services.web.getAuditLogSetting();
    const AuditLogSettingRsp audit = co_await std::move(asking);
    // A failed request leaves the switch as it was.
    if (!audit.hasError())
        config.setLiveAuditLogEnabled(audit.enable);
    // The user may have closed the tab meanwhile.
    co_return find(data->uniqueId());
}

void ConnectionMgr::add(std::unique_ptr<Connection> connection)
{
    m_connections.push_back(std::move(connection));
    m_listNotifier.notifyListeners();
}

void ConnectionMgr::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    const auto at = m_connections.begin() + index;
    std::unique_ptr<Connection> connection = std::move(*at);
    // Out of the list first: what the disconnection notifies must not meet a half-removed tab.
    m_connections.erase(at);
    // The disconnection starts here, before the session is released, and its task is kept so that
    // the connection can be handed over with it at the end. A session that is not connected has
    // nothing to wait for and is destroyed when this method returns.
    std::optional<QCoro::Task<>> disconnecting;
    if (connection->session().isConnected())
        disconnecting.emplace(connection->session().disconnect());
    m_services.log.info(Logs::main, "remove connection " + QString::number(index));
    connection->session().release();
    m_listNotifier.notifyListeners();
    if (disconnecting)
        spawn(dropWhenDone(std::move(*disconnecting), std::move(connection)));
}

// The target is the tab's final position. With A, B, C, D, moving 0 to 2 first leaves B, C, D and
// then gives B, C, A, D. Moving to the last index inserts at the end of the shortened list, which
// is still a valid position.
void ConnectionMgr::move(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return;
    std::unique_ptr<Connection> moving = std::move(m_connections[static_cast<size_t>(from)]);
    m_connections.erase(m_connections.begin() + from);
    m_connections.insert(m_connections.begin() + to, std::move(moving));
}

Connection* ConnectionMgr::find(const QString& uniqueId) const
{
    for (const auto& connection : m_connections) {
        if (connection->data().uniqueId() == uniqueId)
            return connection.get();
    }
    return nullptr;
}

Connection* ConnectionMgr::findByDevice(const QString& domainId, const QString& devId) const
{
    for (const auto& connection : m_connections) {
        if (isServerDevice(*connection, domainId, devId))
            return connection.get();
    }
    return nullptr;
}

Connection* ConnectionMgr::trySelectByDevice(const SearchDeviceInfo& device)
{
    // Searches from the end, so with the same device open in tabs 1 and 3 it selects 3, while
    // findByDevice returns tab 1.
    for (int index = count() - 1; index >= 0; --index) {
        if (isServerDevice(at(index), device.domainId, device.id)) {
            m_selector.select(index);
            std::printf("select tab %d\n", index);
            return &at(index);
        }
    }
    return nullptr;
}

Connection* ConnectionMgr::getSelectedConnection() const
{
    const int index = m_selector.index();
    // The selector keeps its index apart from the list, so an index outside the list counts as no
    // selection.
    if (index < 0 || index >= count())
        return nullptr;
    return &at(index);
}

// Returns without waiting for the disconnections, which run as counted background work. The
// connections stay in the list, so their sessions remain alive meanwhile.
QCoro::Task<> ConnectionMgr::closeAllConnections()
{
    for (const auto& connection : m_connections) {
        PuttyTerminal& session = connection->session();
        if (session.isConnected())
            spawn(session.disconnect());
        session.release();
    }
    co_return;
}

void ConnectionMgr::checkConnectionUserAfterLogin(const QString& userId)
{
    std::printf("check connection:%s\n", qPrintable(userId));
    // Goes backwards because remove shifts the later tabs down: after tab 1 of three is removed,
    // the former tab 2 sits at 1 and has already been checked. The data reference must not be used
    // after the removal, since its connection may be gone.
    for (int index = count() - 1; index >= 0; --index) {
        const ConnectionData& data = at(index).data();
        if (!data.isLocal && data.stDeviceSetting.userId != userId)
            remove(index);
    }
}

bool ConnectionMgr::anyLive() const
{
    for (const auto& connection : m_connections) {
        if (connection->session().isConnected())
            return true;
    }
    return false;
}
