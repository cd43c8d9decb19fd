/*
 * Sends open requests over the plug-in channel: both public methods hand a method name and the
 * path to call, which turns the reply into optional text.
 */
#include "varnel/util/varnel_plugin.h"

#include <stdexcept>

#include "varnel/util/channel_messenger.h"

const QString VarnelPlugin::kChannel = QStringLiteral("varnel_plugin");

QCoro::Task<std::optional<QString>> VarnelPlugin::openFile(QString path)
{
    // The path moves into call's own parameter, so it does not depend on this function's lifetime.
    return call(ChannelMessenger::instance(), "openFile", std::move(path));
}

QCoro::Task<std::optional<QString>> VarnelPlugin::openFolder(QString path)
{
    return call(ChannelMessenger::instance(), "openFolder", std::move(path));
}

QCoro::Task<std::optional<QString>> VarnelPlugin::call(ChannelMessenger& messenger, QString method, QString path)
{
    const QVariant reply = messenger.invokeMethod(kChannel, method, path);
    // A null reply is not an error; a reply of another type is.
    if (reply.isNull())
        co_return std::nullopt;
    if (reply.typeId() != QMetaType::QString)
        throw std::runtime_error("plug-in reply is not a text");
    co_return reply.toString();
}
