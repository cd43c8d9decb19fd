#include "runner/runner_app.h"

#include "varnel/launcher.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/launch_info_parser.h"
#include "varnel_plugin/varnel_plugin.h"

namespace runner {

App& App::instance()
{
    // Kept until the process ends.
    static App* const application = new App();
    return *application;
}

App::App()
    : m_methodChannel(m_urlMgr)
{
}

std::optional<int> App::start(const QStringList& args)
{
    const QString socketPath = InstanceSocket::defaultPath();
    const bool newInstance = qEnvironmentVariable(Launcher::kNewInstanceFlag) == "1";
    // Children of this process (sessions, further instances) must not inherit the flag.
    qunsetenv(Launcher::kNewInstanceFlag);
    const bool handsOver = !newInstance && isOpenedUrl(args);
    // The socket is taken atomically: of two processes started at once, one owns it and the other
    // finds it owned and hands its URL over.
    if (!m_instanceSocket.listen(socketPath, [this](const QString& url) { openUrls({url}); }) && handsOver
        && InstanceSocket::handOver(socketPath, args.first()))
        return 0;
    ChannelMessenger& messenger = ChannelMessenger::instance();
    plugin::VarnelPlugin::registerWith(messenger);
    m_methodChannel.setup(messenger);
    return std::nullopt;
}

bool App::isOpenedUrl(const QStringList& args)
{
    return args.size() == 1 && args.first().startsWith(LaunchInfoParser::kScheme)
        && args.first().toUtf8().size() <= InstanceSocket::kMaxMessage;
}

void App::openUrls(const QStringList& urls)
{
    if (urls.isEmpty())
        return;
    const QString url = urls.first();
    if (!m_methodChannel.sendEvent(QVariantList{QStringLiteral("onGotNewUrl"), url}))
        m_urlMgr.initUrl = url;
}

} // namespace runner
