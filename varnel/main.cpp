/*
 * Takes the program from its entry to its main window and hands each screen the services it works
 * with. run() makes the application object, lets an optional host hook end the program early, then
 * queues start() for the event loop; start() creates and initialises the application before
 * runUi() parses the launch, installs the theme and shows the window. The other functions are
 * mostly wiring: they build service bundles from app() and wrap screens in callbacks. Callbacks
 * that depend on the selected connection look it up when they run, so they follow the user's
 * current choice.
 */
#include "varnel/main.h"

#include <QMessageBox>
#include <QTimer>

#include "varnel/app.h"
#include "varnel/launcher.h"
#include "varnel/model/login_model.h"
#include "varnel/util/ipc_server.h"
#include "varnel/widget/connection_launcher.h"
#include "varnel/test_login.h"
#include "varnel/util/error_hooks.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/launch_info_parser.h"
#include "varnel/util/log_mask.h"
#include "varnel/util/loger.h"
#include "varnel/util/main_channel.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/view/automation/cli_record_page.h"
#include "varnel/view/automation/full_cmd_page.h"
#include "varnel/view/automation/publish_page.h"
#include "varnel/view/automation/save_cmd_page.h"
#include "varnel/view/compare/compare_services.h"
#include "varnel/view/connection/jumpbox_manger_page.h"
#include "varnel/view/connection/login_template_manger_page.h"
#include "varnel/view/connection/private_key_manger_page.h"
#include "varnel/view/connection/rename_dlg.h"
#include "varnel/util/varnel_plugin.h"
#include "varnel/view/automation/automation_command_dialog.h"
#include "varnel/view/automation/create_incident_dlg.h"
#include "varnel/view/automation/dlg_search_incident.h"
#include "varnel/view/automation/dlg_select_map_runbook.h"
#include "varnel/view/home/main_window.h"
#include "varnel/widget/platform/platform.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/view/login/login_page.h"
#include "varnel/view/settings/about_dialog.h"
#include "varnel/view/settings/execution_log_dialog.h"
#include "varnel/view/settings/font_setting_page.h"
#include "varnel/view/settings/prompt_page.h"
#include "varnel/varnel_application.h"
#include "varnel/widget/cv/themes.h"

namespace {

// The scope is passed as a callback and not as a value, so it follows the selected connection at
// each call; with none selected it is a default WebScope.
LoginMaterialServices loginMaterialServices()
{
    App& application = app();
    return {application.web(), application.domainMgr(), *application.platform().fileDialogs, [] {
                const Connection* selected = app().connectionMgr().getSelectedConnection();
                return selected ? WebScope{selected->data().tenantId, selected->data().domainId} : WebScope{};
            },
            application.jumpboxTest()};
}

// Looks a session up by its unique id at the time of the call; null means that no connection has
// that id, so callers must check. The shared pointer keeps the record alive even if the tab closes
// while a screen still uses it.
std::shared_ptr<const ConnectionData> findSession(const QString& uniqueId)
{
    const Connection* connection = app().connectionMgr().find(uniqueId);
    return connection ? connection->connectionData() : nullptr;
}

// Passes findSession as a function, so that its user can look a session up by id when needed
// instead of holding on to one.
ScheduleServices scheduleServices()
{
    App& application = app();
    return {application.web(),           application.fullCmdMgr(),        application.limitCmdMgr(),
            application.deviceIconMgr(), application.toastNotification(), application.log(),
            findSession};
}

PublishServices publishServices()
{
    App& application = app();
    return {application.connectionMgr(), application.incidentMgr(), application.localCmdDb(), application.web(),
            application.loginStatus(),   application.config(),      application.log()};
}

SaveCmdServices saveCmdServices()
{
    App& application = app();
    return {application.web(), application.fullCmdMgr(), application.loginStatus()};
}

// Shows the save page for one command and tells whether it was saved. False covers three cases:
// the session is gone, the page gave no answer, or it answered false. The record and id are taken
// by value because the coroutine may outlive the caller's arguments.
QCoro::Task<bool> saveRecord(QWidget* context, LocalCmd record, QString uniqueId)
{
    // Held by the coroutine until it ends, so the record outlives a tab that closes while the page
    // is open.
    const std::shared_ptr<const ConnectionData> session = findSession(uniqueId);
    if (!session)
        co_return false;
    QCoro::Task<std::optional<bool>> saving = SaveCmdPage::show(context, std::move(record), session, saveCmdServices());
    const std::optional<bool> saved = co_await std::move(saving);
    co_return saved.value_or(false);
}

// Bundles the schedule and save services with the page's own, and finishes only when the page's
// task does.
QCoro::Task<> showCliRecords(QWidget* context, QString uniqueId)
{
    App& application = app();
    QCoro::Task<> showing = CliRecordPage::show(
        context, std::move(uniqueId),
        {scheduleServices(), saveCmdServices(), {*application.platform().fileDialogs, application.fileSys()},
         application.localCmdDb(), application.utilFunctions(), application.fullCmdMgr()});
    co_await std::move(showing);
}

SearchDeviceDropDown::Services searchDeviceServices()
{
    App& application = app();
    return {application.connectionDb(), application.domainMgr(), application.web(), application.loginStatus(),
            application.deviceIconMgr()};
}

// The same services for every tab's compare pane.
std::shared_ptr<const CompareServices> compareServices()
{
    App& application = app();
    CompareScreens screens;
    screens.publish = [](QWidget* context, QString uniqueId, QString text, LocalCmd::Time time) {
        return PublishPage::show(context, std::move(uniqueId), std::move(text), time, publishServices());
    };
    screens.saveCmd = saveRecord;
    screens.cliRecords = showCliRecords;
    // The list goes by position, so its order must follow CompareServices.
    return std::make_shared<const CompareServices>(CompareServices{
        application.connectionMgr(),
        application.localCmdDb(),
        application.web(),
        application.fullCmdMgr(),
        application.limitCmdMgr(),
        application.utilFunctions(),
        application.toastNotification(),
        application.log(),
        [] { return CompareController::productEnv(app().config(), app().fileSys().getTempDir(), app().log()); },
        scheduleServices(),
        std::move(screens),
    });
}

// The automation dialog on the session as it is now; nothing once its tab has closed.
QCoro::Task<> showAutomation(QWidget* context, QString uniqueId, QStringList commands)
{
    App& application = app();
    Connection* connection = application.connectionMgr().find(uniqueId);
    if (!connection)
        co_return;
    // This refers into the connection, which may go away while the dialog is open, so everything
    // needed from it is read before the co_await.
    const ComparePaneController& pane = connection->cmparePaneController();
    AutomationCommandDialog::Inputs inputs{connection->connectionData(), connection->incident(), std::nullopt,
                                           std::move(commands)};
    // The index may lie outside the list: with 3 commands, 0 to 2 set the selected command, while
    // -1 and 3 leave it untouched.
    if (pane.selCmdIndex() >= 0 && pane.selCmdIndex() < pane.cmdList().size())
        inputs.selectedCommand = pane.cmdList().at(pane.selCmdIndex()).command;
    QCoro::Task<> shown = AutomationCommandDialog::show(
        context, std::move(inputs), {searchDeviceServices(), application.incidentMgr()});
    co_await std::move(shown);
}

} // namespace

int VarnelMain::run(int argc, char** argv, const HostStart& hostStart)
{
    // Static setters that need no application object, so both names already hold while it is being
    // constructed.
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    VarnelApplication application(argc, argv);
    ErrorHooks::installTerminateHandler();

    // Drops the program path at index 0: a command line of "program a b" leaves [a, b].
    const QStringList args = application.arguments().mid(1);
    // The hook is optional. A value from it becomes the exit code at once, before start() has been
    // queued; an empty result lets the start go on.
    if (hostStart) {
        if (const auto exitCode = hostStart(args))
            return *exitCode;
    }
    // Started from inside the event loop, so that a failed start can end it.
    QTimer::singleShot(0, &application, [args] { spawnGuarded(start(args), showStartFailure); });
    return application.exec();
}

// The order matters: create() runs before a service is asked for, and init() is awaited before the
// test login and the window use the services. The arguments are a copy, since they are needed
// again after the co_await.
QCoro::Task<> VarnelMain::start(QStringList args)
{
    App& application = app();
    application.create();
    QString record = QStringLiteral("app start");
    // Without arguments the entry is just "app start"; two arguments a and b add a second line
    // "[a, b]". Each one goes through LogMask first, because an argument can be a launch URL and
    // the log must not get it raw.
    if (!args.isEmpty()) {
        QStringList shown;
        for (const QString& arg : args)
            shown.append(LogMask::launchUrl(arg));
        record += "\n[" + shown.join(", ") + "]";
    }
    application.log().info(Logs::main, record);
    co_await application.init();
    // Runs between init() and runUi(), so that what it changes in the login status is in place
    // when the window is built.
    TestLogin::applyFromEnvironment(application.log(), application.loginStatus(), application.ipcServer());
    runUi(args);
}

void VarnelMain::runUi(const QStringList& args)
{
    App& application = app();
    // The launch is stored before the window exists, because Launcher::loadInitialLoginModel looks
    // for it first. Arguments that carry no launch store nothing, and the login form then turns to
    // its other sources.
    if (auto launch = LaunchInfoParser::parserArgs(application.log(), args)) {
        spawnGuarded(application.mainChannel().foregroundWindow());
        application.log().info(Logs::main, "parser arg succ");
        application.setLaunchInfo(std::move(launch));
    }
    // Installed on the application before the window is built, so that its widgets are created
    // with the theme in place.
    Themes::lightTheme().install(*qApp);
    auto* window = new MainWindow(homeServices());
    // Closing the window deletes it, so it must be allocated with new and have no other owner.
    window->setAttribute(Qt::WA_DeleteOnClose);
    application.mainChannel().registerWindow(window);
    window->show();
}

// The list goes by position, so its order must follow HomeServices. menuScreens(), loginPage() and
// compareServices() run while it is being built, whereas loadInitialLoginModel and the lambdas are
// passed uncalled and run on demand.
HomeServices VarnelMain::homeServices()
{
    App& application = app();
    return HomeServices{
        application.connectionMgr(),
        application.connectionDataMgr(),
        application.connectionDb(),
        application.localCmdDb(),
        application.web(),
        application.loginStatus(),
        application.batchCmdMgr(),
        application.deviceIconMgr(),
        application.incidentMgr(),
        application.findMgr(),
        application.ipcServer(),
        application.executionLogMgr(),
        application.config(),
        application.log(),
        application.fileSys(),
        application.utilFunctions(),
        application.toastNotification(),
        *application.platform().urlOpener,
        *application.platform().fileDialogs,
        menuScreens(),
        application.loginServices(),
        loginPage(),
        Launcher::loadInitialLoginModel,
        [](QWidget* context) { return app().connectionLauncher().addNewConnection(context); },
        [](QWidget* context, SearchDeviceInfo device, QString incidentId) -> QCoro::Task<> {
            // The opened connection is dropped: this callback has no result, so the wrapper only
            // waits until the opening has ended.
            QCoro::Task<Connection*> opening =
                app().connectionLauncher().addNewConnectionByDevice(context, std::move(device), std::move(incidentId));
            co_await std::move(opening);
        },
        [] { return app().onQuit(); },
        compareServices(),
    };
}

// Builds the table on the first call and gives the same one afterwards. It is never deleted, so
// the reference stays valid until the process ends, even while static objects are being destroyed.
MenuScreens& VarnelMain::menuScreens()
{
    static MenuScreens* const screens = [] {
        auto* made = new MenuScreens();
        made->font = [](QWidget* context) {
            App& application = app();
            return FontSettingPage::show(context, {application.config(), *application.platform().fontList,
                                                   application.connectionMgr()});
        };
        // Read while the table is being filled, so the application must be created before the
        // first call; the lambdas around it ask app() only when they run.
        made->connectionDialogs = &app().connectionDialogs();
        made->rename = [](QWidget* context, QString name, QString title) {
            // Only the title is named here; the dialog's other options keep their defaults.
            return RenameDlg::show(context, std::move(name), {.title = std::move(title)});
        };
        made->loginTemplateManager = [](QWidget* context) {
            return LoginTemplateMangerPage::show(context, loginMaterialServices());
        };
        made->jumpboxManager = [](QWidget* context) {
            return JumpboxMangerPage::show(context, loginMaterialServices());
        };
        made->privateKeyManager = [](QWidget* context) {
            return PrivateKeyMangerPage::show(context, loginMaterialServices());
        };
        made->prompt = [](QWidget* context) {
            return PromptPage::show(context, {app().config(), app().log()});
        };
        made->fullCommands = [](QWidget* context) {
            App& application = app();
            // The tenant id comes from a callback, since the selected connection can change after
            // the page has opened; with none selected it is a null string.
            return FullCmdPage::show(context, {application.web(), application.fullCmdMgr(), application.domainMgr(),
                                               application.deviceIconMgr(), application.log(), [] {
                                                   const Connection* selected = app().connectionMgr().getSelectedConnection();
                                                   return selected ? selected->data().tenantId : QString();
                                               }});
        };
        made->incident.publish = [](QWidget* context, QString uniqueId, QString selection) {
            // The menu has no time to give, so it passes std::nullopt where the compare pane's
            // publish passes on the one it received.
            return PublishPage::show(context, std::move(uniqueId), std::move(selection), std::nullopt,
                                     publishServices());
        };
        made->about = [](QWidget* context) {
            return AboutDialog::show(context, {app().config(), *app().platform().urlOpener});
        };
        made->executionLog = [](QWidget* context, ExecutionLogSetting shown) {
            return ExecutionLogDialog::ask(context, std::move(shown),
                                           {*app().platform().fileDialogs, &VarnelPlugin::openFolder});
        };
        made->automation = showAutomation;
        made->incident.searchIncident = [](QWidget* context, std::shared_ptr<ConnectionData> connection) {
            App& application = app();
            // Lets the search dialog open the create dialog over a widget and for a session that
            // it supplies itself. It captures nothing, so a copy stays valid after the enclosing
            // lambda has returned.
            const auto createIncident = [](QWidget* over, std::shared_ptr<ConnectionData> session) {
                return CreateIncidentDlg::ask(over, std::move(session), {searchDeviceServices(), app().connectionMgr()});
            };
            return DlgSearchIncident::ask(context, std::move(connection),
                                          {application.web(), application.incidentMgr(), application.connectionDb(),
                                           createIncident});
        };
        made->incident.selectMapRunbook = [](QWidget* context, IncidentInfo incident) {
            return DlgSelectMapRunbook::ask(context, std::move(incident), app().incidentMgr());
        };
        return made;
    }();
    return *screens;
}

// Gives the window one hook to open the login page and one to ask whether it is open. Neither
// captures anything, so the hooks can be stored freely, and the services are fetched from app() at
// each opening.
LoginPageHooks VarnelMain::loginPage()
{
    LoginPageHooks hooks;
    hooks.open = [](QWidget* context, LoginModel form, std::function<void()> onDone) {
        App& application = app();
        LoginPage::open(context,
                        {application.config(), application.log(), application.web(), application.ipcServer(),
                         *application.platform().urlOpener, *application.platform().processExit},
                        std::move(form), std::move(onDone));
    };
    hooks.isOpen = [] { return LoginPage::isOpen(); };
    return hooks;
}

void VarnelMain::showStartFailure(const QString& error)
{
    // No window exists yet to hold a dialog; the box ends the client when it is closed.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Corvane Varnel"), "Varnel could not start:\n" + error);
    // open() returns at once, so the box has to live on the heap and delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Code 1 ends the event loop and so becomes the result of run(). With qApp as the context
    // object, the connection cannot outlive the application.
    QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(1); });
    box->open();
}
