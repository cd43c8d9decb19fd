#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

class ChannelMessenger;

// The application's side of the plug-in channel: shows a file or a folder in the file manager.
class VarnelPlugin {
public:
    static const QString kChannel;

    // The plug-in's reply text; throws the channel's error when no plug-in answers.
    static QCoro::Task<std::optional<QString>> openFile(QString path);
    static QCoro::Task<std::optional<QString>> openFolder(QString path);

private:
    static QCoro::Task<std::optional<QString>> call(ChannelMessenger& messenger, QString method, QString path);
};
