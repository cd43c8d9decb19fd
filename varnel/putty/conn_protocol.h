#pragma once

#include <QString>
#include <QStringList>

// How plink reaches the device or the jumpbox.
enum class ConnProtocol { emSsh, emTelnet };

// "ConnProtocol." followed by the member name, as the putty log records write it.
QString connProtocolName(ConnProtocol protocol);

// The access methods of a CLI setting by the names the connection dialogs show.
class CliProtocol {
public:
    static constexpr int telnet = 0;
    static constexpr int ssh = 1;
    static constexpr int sshPublicKey = 2;

    static const QStringList& names();
    // The position of the name in names(); -1 for any other text (exact match).
    static int stringToInt(const QString& name);
};
