/*
 * Each command here is a coroutine that is handed a session's unique id, looks the session up,
 * then starts a dialog or a manager call and awaits it. No Connection pointer is used after a wait
 * without a fresh lookup, since the tab can close while a dialog or a save is pending. Both
 * renaming commands get their name through askName, which folds a cancelled dialog, an empty name
 * and a closed tab into one empty result. Commands that change what a tab shows end by notifying
 * the connection manager's listeners.
 */
#include "varnel/view/home/connection_commands.h"

#include <memory>
#include <optional>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/widget/connection_dialogs.h"

namespace ConnectionCommands {

namespace {

// The new name the rename dialog gave, or none (cancelled, empty, or the tab closed meanwhile).
QCoro::Task<std::optional<QString>> askName(HomeServices services, QWidget* context, QString uniqueId, QString title)
{
    Connection* shown = services.connectionMgr.find(uniqueId);
    if (!shown || !services.screens.rename)
        co_return std::nullopt;
    auto asking = services.screens.rename(context, shown->data().name, std::move(title));
    std::optional<QString> name = co_await std::move(asking);
    // The lookup is repeated because the tab may have closed while the dialog was open. Both
    // callers dereference find() straight after this returns a name, so dropping the check would
    // give them a null pointer.
    if (!name || name->isEmpty() || !services.connectionMgr.find(uniqueId))
        co_return std::nullopt;
    co_return name;
}

} // namespace

QCoro::Task<> edit(HomeServices services, QWidget* context, QString uniqueId)
{
    Connection* shown = services.connectionMgr.find(uniqueId);
    if (!shown || !services.screens.connectionDialogs)
        co_return;
    // The dialog works on a clone, so a cancelled edit leaves the open session's record as it was.
    std::shared_ptr<ConnectionData> copy = shown->data().clone(true);
    auto editing = services.screens.connectionDialogs->connectionDialog(context, std::move(copy),
                                                                        ConnectionDlgType::EDIT_SESSION_TAB_TYPE);
    std::shared_ptr<ConnectionData> edited = co_await std::move(editing);
    if (!edited)
        co_return;
    // The edit is stored before the session is looked up again, so it is kept even if the tab
    // closes during the save. The record must be read here, before it is moved into reconnect.
    auto updating = services.connectionDataMgr.updateSession(*edited);
    co_await std::move(updating);
    Connection* still = services.connectionMgr.find(uniqueId);
    if (!still)
        co_return;
    auto reconnecting = still->reconnect(std::move(edited));
    co_await std::move(reconnecting);
    services.connectionMgr.notifyListeners();
}

QCoro::Task<> duplicate(HomeServices services, QString uniqueId)
{
    Connection* shown = services.connectionMgr.find(uniqueId);
    if (!shown)
        co_return;
    auto opening = services.connectionMgr.openConnection(shown->data().clone(false));
    co_await std::move(opening);
}

QCoro::Task<> disconnectOrReconnect(HomeServices services, QString uniqueId)
{
    Connection* shown = services.connectionMgr.find(uniqueId);
    if (!shown)
        co_return;
    if (shown->session().isConnected()) {
        auto disconnecting = shown->disconnect();
        co_await std::move(disconnecting);
    } else {
        auto reconnecting = shown->reconnect();
        co_await std::move(reconnecting);
    }
}

QCoro::Task<> rename(HomeServices services, QWidget* context, QString uniqueId, QString title)
{
    auto asking = askName(services, context, uniqueId, std::move(title));
    const std::optional<QString> name = co_await std::move(asking);
    if (!name)
        co_return;
    // Needs no null check: askName has just found this session, and nothing is awaited in between.
    services.connectionMgr.find(uniqueId)->name(*name);
    services.connectionMgr.notifyListeners();
}

QCoro::Task<> saveAsFavorite(HomeServices services, QWidget* context, QString uniqueId)
{
    auto asking = askName(services, context, uniqueId, QStringLiteral("Save as Favorite Connection"));
    const std::optional<QString> name = co_await std::move(asking);
    if (!name)
        co_return;
    Connection* still = services.connectionMgr.find(uniqueId);
    // The tab is renamed before its record is taken and saved. Nothing here turns the name back
    // afterwards, whatever the save's outcome.
    still->name(*name);
    // Keeps the record alive should the tab close while the replace question is open.
    const std::shared_ptr<ConnectionData> data = still->connectionData();
    auto saving = services.connectionDb.saveConnection(*data, std::nullopt, true);
    co_await std::move(saving);
    services.connectionMgr.notifyListeners();
}

} // namespace ConnectionCommands
