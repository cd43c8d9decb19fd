#include "varnel/app.h"

#include <cstdio>

#include <QCoreApplication>

#include "varnel/launcher.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"
#include "varnel/util/main_channel.h"

namespace {

template <typename T>
T& member(const std::unique_ptr<T>& pointer, const char* name)
{
    if (!pointer)
        qFatal("App::%s read before App::create", name);
    return *pointer;
}

} // namespace

App& App::instance()
{
    // Never released: services live until the process ends.
    static App* const application = new App();
    return *application;
}

bool App::isDebugMode()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void App::create()
{
    std::printf("create app\n");
    m_log = std::make_unique<Loger>();
    m_fileSys = std::make_unique<FileSys>(*m_log);
    m_config = std::make_unique<Config>(*m_log);
    m_web = std::make_unique<WebClient>(*m_config, *m_log, *m_fileSys);
    m_loginStatus = std::make_unique<LoginStatus>(*m_log);
    m_mainChannel = std::make_unique<MainChannel>(*m_log, *m_fileSys, ChannelMessenger::instance(),
                                                  [this] { return ipcServer().ownPeer(); });
    m_ipcServer = std::make_unique<IpcServer>(*m_log, *m_fileSys, *m_loginStatus, *m_mainChannel,
                                              Launcher::startNewApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_log.get(), [log = m_log.get()] { log->flush(); });
}

QCoro::Task<> App::init()
{
    log().info(Logs::main, "init app");
    fileSys().init();
    config().init(FileSys::getFixConfigFile(), fileSys().getConfigFile(), FileSys::getReleaseInfoFile());
    log().init(fileSys().publicDataDir(), config().getLogFileMaxSize());
    mainChannel().init();
    spawnGuarded(ipcServer().start());
    co_return;
}

Config& App::config() const
{
    return member(m_config, "config");
}

Loger& App::log() const
{
    return member(m_log, "log");
}

FileSys& App::fileSys() const
{
    return member(m_fileSys, "fileSys");
}

WebClient& App::web() const
{
    return member(m_web, "web");
}

LoginStatus& App::loginStatus() const
{
    return member(m_loginStatus, "loginStatus");
}

MainChannel& App::mainChannel() const
{
    return member(m_mainChannel, "mainChannel");
}

IpcServer& App::ipcServer() const
{
    return member(m_ipcServer, "ipcServer");
}
