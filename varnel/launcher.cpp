/*
 * Fills the first login form from one of three sources and starts further instances of the client
 * as detached processes. A command-line launch wins and returns before the main channel is asked;
 * otherwise the channel's initial URL is tried, and the saved settings serve when that is empty or
 * the attempt throws. A launch from either source is also handed to the IPC server.
 */
#include "varnel/launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "varnel/app.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/launch_info_parser.h"
#include "varnel/util/loger.h"
#include "varnel/util/main_channel.h"

namespace {

void fillFrom(LoginModel& form, const LaunchInfo& launch)
{
    form.serverUrl = launch.cliSvrBase;
    form.userName = launch.userName;
    app().ipcServer().setLaunchInfo(launch);
}

QCoro::Task<> foregroundWindow()
{
    co_await app().mainChannel().foregroundWindow();
}

} // namespace

QCoro::Task<LoginModel> Launcher::loadInitialLoginModel()
{
    App& application = app();
    Loger& log = application.log();
    LoginModel form(application.loginServices());
    if (const auto& launch = application.launchInfo()) {
        log.info(Logs::main, "login info use command line arg");
        fillFrom(form, *launch);
        co_return form;
    }
    bool failed = false;
    try {
        const auto initUrl = co_await application.mainChannel().getInitUrl();
        if (initUrl && !initUrl->isEmpty()) {
            log.info(Logs::main, "login info use init url");
            if (const auto launch = LaunchInfoParser::parserUrl(log, *initUrl)) {
                fillFrom(form, *launch);
                // Runs on its own, so the form is returned without waiting for the window to come
                // forward.
                spawnGuarded(foregroundWindow());
            }
        } else {
            log.info(Logs::main, "login info use config");
            form.fromConfig(application.config(), log);
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        log.info(Logs::main, "get init url fail, load config");
        // The attempt may have filled part of the form before it threw, so the settings go into a
        // new one.
        form = LoginModel(application.loginServices());
        form.fromConfig(application.config(), log);
    }
    co_return form;
}

QCoro::Task<bool> Launcher::startNewApp(QStringList args)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(args);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Goes into a copy of this process's environment: the new instance inherits the rest, and this
    // process stays unmarked.
    environment.insert(QString::fromLatin1(kNewInstanceFlag), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        app().log().info(Logs::main, "start new app failed, " + process.errorString());
        co_return false;
    }
    co_return true;
}
