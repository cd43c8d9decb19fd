/*
 * Wraps the runner's method calls, checking the type of each reply, and routes launch URLs that
 * arrive as events. An event passes from onEvent to onGotNewUrl, which reads the user from the URL
 * and looks up that user's instance in the IPC file. If there is none, or the send fails,
 * sendDataToOwnerIpc tries this instance's own socket and finally hands the URL over in memory.
 * init() has to run before events arrive here.
 */
#include "varnel/util/main_channel.h"

#include <cstdio>
#include <stdexcept>

#include "varnel/util/channel_messenger.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/launch_info_parser.h"
#include "varnel/util/log_mask.h"
#include "varnel/util/loger.h"

namespace {

// A null reply means no value. Any other type throws rather than being converted, so a number
// never passes as a text.
std::optional<QString> toText(const QVariant& reply)
{
    if (reply.isNull())
        return std::nullopt;
    if (reply.typeId() != QMetaType::QString)
        throw std::runtime_error("channel reply is not a text");
    return reply.toString();
}

QStringList toTextList(const QVariant& reply)
{
    if (reply.isNull())
        return {};
    // Both list forms are accepted; a variant list is checked item by item, and one wrong item
    // rejects the whole reply.
    if (reply.typeId() == QMetaType::QStringList)
        return reply.toStringList();
    if (reply.typeId() != QMetaType::QVariantList)
        throw std::runtime_error("channel reply is not a list");
    QStringList texts;
    for (const QVariant& item : reply.toList()) {
        if (item.typeId() != QMetaType::QString)
            throw std::runtime_error("channel reply holds an item that is not a text");
        texts.append(item.toString());
    }
    return texts;
}

// Events carry launch URLs, which never reach the console whole.
QString shownEvent(const QVariant& event)
{
    // Runs before onEvent has checked the type, so it has to cope with a single value as well as a
    // list.
    if (event.typeId() != QMetaType::QVariantList && event.typeId() != QMetaType::QStringList)
        return LogMask::launchUrl(event.toString());
    QStringList items;
    for (const QVariant& item : event.toList())
        items.append(LogMask::launchUrl(item.toString()));
    return "[" + items.join(", ") + "]";
}

} // namespace

const QString MainChannel::kMethodChannel = QStringLiteral("channel.method.main");
const QString MainChannel::kEventChannel = QStringLiteral("channel.event.main");

MainChannel::MainChannel(Loger& log, const FileSys& fileSys, ChannelMessenger& messenger, OwnServer ownServer)
    : m_log(log)
    , m_fileSys(fileSys)
    , m_messenger(messenger)
    , m_ownServer(std::move(ownServer))
{
}

void MainChannel::init()
{
    m_log.info(Logs::main, "init main channel");
    // The callback keeps a bare this, so this object must live as long as the messenger may call
    // it.
    m_messenger.listen(kEventChannel, [this](const QVariant& event) { onEvent(event); }, {});
}

void MainChannel::registerWindow(QObject* window)
{
    m_messenger.registerWindow(window);
}

QVariant MainChannel::invoke(const QString& method, const char* logText)
{
    m_log.info(Logs::main, QString::fromLatin1(logText));
    return m_messenger.invokeMethod(kMethodChannel, method, QVariant());
}

QCoro::Task<std::optional<QString>> MainChannel::getInitUrl()
{
    // Being in a coroutine, an exception from invoke or toText is kept in the task and raised
    // where the task is awaited.
    co_return toText(invoke("getInitUrl", "get init url"));
}

QCoro::Task<std::optional<bool>> MainChannel::foregroundWindow()
{
    const QVariant reply = invoke("foregroundWindow", "foreground window");
    // Three outcomes are kept apart: no value for a null reply, otherwise true or false as given.
    if (reply.isNull())
        co_return std::nullopt;
    if (reply.typeId() != QMetaType::Bool)
        throw std::runtime_error("channel reply is not a truth value");
    co_return reply.toBool();
}

QCoro::Task<QStringList> MainChannel::getFontList()
{
    co_return toTextList(invoke("getFontList", "get font list"));
}

QCoro::Task<QStringList> MainChannel::getRunningAppList()
{
    co_return toTextList(invoke("getRunningAppList", "get running app list"));
}

void MainChannel::onEvent(const QVariant& event)
{
    // Printed before the checks, so that a rejected or ignored event is seen too.
    std::printf("%s\n", shownEvent(event).toUtf8().constData());
    if (event.typeId() != QMetaType::QVariantList && event.typeId() != QMetaType::QStringList)
        throw std::runtime_error("main channel event is not a list");
    const QVariantList items = event.toList();
    // A list of one or three items is ignored even if it starts with "onGotNewUrl"; with two
    // items, a URL that is not a text throws.
    if (items.size() != 2 || items.at(0).toString() != "onGotNewUrl")
        return;
    if (items.at(1).typeId() != QMetaType::QString)
        throw std::runtime_error("main channel event url is not a text");
    // onEvent is no coroutine and cannot await the hand-over, so the task goes to spawnGuarded.
    spawnGuarded(onGotNewUrl(items.at(1).toString()));
}

// The URL is taken by value: a reference could dangle once the coroutine has suspended and its
// caller has moved on.
QCoro::Task<> MainChannel::onGotNewUrl(QString url)
{
    m_log.info(Logs::main, "event channel got new url");
    // Parsed only to check the launch and learn its userId; what is sent on is the URL as
    // received.
    const auto launch = LaunchInfoParser::parserUrl(m_log, url);
    if (!launch) {
        m_log.error(Logs::main, "parser launch info fail");
        co_return;
    }
    m_log.info(Logs::main, "logined, load ipc port");
    const auto peer = Ipc::findServer(m_fileSys.getIpcFile(), launch->userId);
    if (!peer) {
        m_log.info(Logs::main, "can't find ipc server, use owner's");
        co_await sendDataToOwnerIpc(url);
        co_return;
    }
    m_log.info(Logs::main, "send url to ipc server");
    // A recorded peer may no longer answer, so a failed send takes the same way as a missing
    // record.
    if (!co_await Ipc::sendData(m_log, *peer, url)) {
        m_log.info(Logs::main, "send url to owner ipc");
        co_await sendDataToOwnerIpc(url);
    }
}

QCoro::Task<> MainChannel::sendDataToOwnerIpc(QString url)
{
    // Asked for at each call rather than stored, so it reflects the server's present state.
    const IpcPeer own = m_ownServer.peer();
    if (co_await Ipc::sendData(m_log, own, url))
        co_return;
    // Not bound, or busy with as many connections as it reads at a time.
    m_log.info(Logs::main, "hand url to own ipc server");
    co_await m_ownServer.receive(url);
}
