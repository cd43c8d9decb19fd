#include "varnel/app.h"

#include <cstdio>

#include <QCoreApplication>

#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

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
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_log.get(), [log = m_log.get()] { log->flush(); });
}

QCoro::Task<> App::init()
{
    log().info(Logs::main, "init app");
    fileSys().init();
    config().init(FileSys::getFixConfigFile(), fileSys().getConfigFile(), FileSys::getReleaseInfoFile());
    log().init(fileSys().publicDataDir(), config().getLogFileMaxSize());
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
