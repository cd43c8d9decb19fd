/*
 * Builds the context menu of a compare side and carries out its server actions: search, share,
 * save and schedule. viewMenu() decides from the target which entries get an action, and the
 * closures it stores start the coroutines below when tapped. Those coroutines check what they need
 * themselves, such as login, connection or publishing rights, so they can also be called directly,
 * as CmdListMenu does for saving. Because a widget may vanish between steps, it is held in a
 * QPointer and tested after a wait.
 */
#include "varnel/view/compare/compare_actions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/schedule_page.h"
#include "varnel/view/compare/compare_services.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/util_functions.h"
#include "varnel/widget/web_msgbox.h"

namespace CompareActions {

QList<CVMenuItem> viewMenu(QWidget* context, const CompareServices& services, MenuTarget target)
{
    // The order matters: the code below attaches the actions by position, 0 for "Copy" up to 4 for
    // "Schedule command execution". An entry it skips keeps its empty action.
    QList<CVMenuItem> items{{QStringLiteral("Copy"), nullptr, {}},
                            {QStringLiteral("Search in Corvane"), nullptr, {}},
                            {QStringLiteral("Share"), nullptr, {}},
                            {QStringLiteral("Save command output"), nullptr, {}},
                            {QStringLiteral("Schedule command execution"), nullptr, {}}};
    const QString text = target.selection;
    // Copying needs no device, so it is set before the server test and works for local sessions
    // too.
    if (!text.isEmpty())
        items[0].onTap = [text] { QGuiApplication::clipboard()->setText(text); };
    if (!target.server)
        return items;
    const QPointer<QWidget> over(context);
    // The closures outlive this call, so they hold their own copies of the services, the id and
    // the record instead of references to the arguments.
    const CompareServices copy = services;
    const QString id = target.uniqueId;
    if (!text.isEmpty())
        items[1].onTap = [over, copy, id, text] { spawnGuarded(searchInCorvane(over, copy, id, text)); };
    if (target.record) {
        const LocalCmd record = *target.record;
        // Sharing depends on a record and not on a selection; without selected text an empty text
        // is passed on.
        items[2].onTap = [over, copy, id, text, record] {
            if (over)
                spawnGuarded(share(over, copy, id, text, record));
        };
        items[3].onTap = [over, copy, id, record, onSaved = target.onSaved] {
            if (!over)
                return;
            // The values go in as parameters because a coroutine keeps its parameters in its
            // frame, whereas the captures of a lambda die with the closure, here a temporary.
            spawnGuarded([](QPointer<QWidget> at, CompareServices services, QString uniqueId, LocalCmd cmd,
                            std::function<void()> then) -> QCoro::Task<> {
                const bool saved = co_await saveCmd(at, services, uniqueId, cmd);
                if (saved && then)
                    then();
            }(over, copy, id, record, onSaved));
        };
    }
    if (target.scheduleCommand)
        items[4].onTap = [over, copy, id, command = *target.scheduleCommand, onScheduled = target.onScheduled] {
            if (!over)
                return;
            // Passed as parameters for the same reason as in the save entry.
            spawnGuarded([](QPointer<QWidget> at, CompareServices services, QString uniqueId, QString cmd,
                            std::function<void()> then) -> QCoro::Task<> {
                co_await schedule(at, services, uniqueId, cmd);
                if (then)
                    then();
            }(over, copy, id, command, onScheduled));
        };
    return items;
}

QCoro::Task<> searchInCorvane(QWidget* context, CompareServices services, QString uniqueId, QString text)
{
    Connection* connection = services.connectionMgr.find(uniqueId);
    if (!connection)
        co_return;
    const QPointer<QWidget> over(context);
    // The ids are copied before the wait, so the search does not depend on the connection staying
    // open.
    const WebScope scope{connection->data().tenantId, connection->data().domainId};
    services.web.setTenantDomain(scope.tenantGuid, scope.domainGuid);
    ToastNotification& toast = services.toast;
    // Both callbacks can run long after the call. They test the widget first and drop the answer
    // if it has been closed.
    auto searching = services.web.globalSearchFromOmbrel(
        [over](QString description, StringWebRsp rsp) -> QCoro::Task<> {
            if (over)
                co_await UtilWidgets::webMsgbox(over, std::move(description), std::move(rsp));
        },
        [over, &toast](const QString& message) {
            if (over)
                toast.show(over, message);
        },
        std::move(text), scope);
    co_await std::move(searching);
}

QCoro::Task<> share(QWidget* context, CompareServices services, QString uniqueId, QString text, LocalCmd record)
{
    const QPointer<QWidget> over(context);
    // The check may take time, so the widget is tested again before the dialog is opened over it.
    const bool publishable = co_await services.utilFunctions.isPublishable(context);
    if (!publishable || !over)
        co_return;
    // Without a publish screen the request is just logged.
    if (!services.screens.publish) {
        services.log.info(Logs::main, "open publish page " + uniqueId);
        co_return;
    }
    co_await services.screens.publish(over, uniqueId, text, record.time);
}

QCoro::Task<bool> saveCmd(QWidget* context, CompareServices services, QString uniqueId, LocalCmd record)
{
    if (services.utilFunctions.showLoginMsgboxIfNeed(context))
        co_return false;
    const QPointer<QWidget> over(context);
    // Replaces the data in the local copy with what the database holds; if it returns nothing, the
    // data that came with the record is used.
    if (const std::optional<QString> data = co_await services.localCmdDb.getCommandData(record))
        record.data = *data;
    // Has to follow the load, so that the check sees the data that will be saved. The widget test
    // stands first, because the check is given the widget.
    if (!over || !services.utilFunctions.checkSaveCmdAvailable(record.data, over))
        co_return false;
    if (!services.screens.saveCmd) {
        services.log.info(Logs::main, "open save command page " + record.command);
        co_return false;
    }
    const bool saved = co_await services.screens.saveCmd(over, record, uniqueId);
    co_return saved;
}

QCoro::Task<> schedule(QWidget* context, CompareServices services, QString uniqueId, QString command)
{
    if (services.utilFunctions.showLoginMsgboxIfNeed(context))
        co_return;
    // The device may have been closed since the menu was built; then no page opens.
    if (!services.connectionMgr.find(uniqueId))
        co_return;
    co_await SchedulePage::show(context, uniqueId, command, services.schedule);
}

} // namespace CompareActions
