/*
 * Loads the rig's key=value file once, on first use, and looks up ports in it. A failed load is
 * remembered as well: later calls give null again, and error() has a text only after get() has
 * failed.
 */
#include "tests/support/device_rig.h"

#include <QFile>

namespace {

QString& loadError()
{
    static QString text;
    return text;
}

} // namespace

const DeviceRig* DeviceRig::get()
{
    static const DeviceRig* rig = [] () -> const DeviceRig* {
        const QString path = qEnvironmentVariable("VARNEL_RIG_FILE", VARNEL_BINARY_DIR "/device-rig/rig.env");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            loadError() = "no device rig at " + path + "; run the test through ctest, which starts it";
            return nullptr;
        }
        auto* loaded = new DeviceRig();
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Splits at the first '=', so a value may hold more of them; a line without one, or
            // with nothing before it, is skipped.
            const int eq = line.indexOf('=');
            if (eq > 0)
                loaded->m_values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return loaded;
    }();
    return rig;
}

QString DeviceRig::error()
{
    return loadError();
}

int DeviceRig::sshPort(const QString& profile) const
{
    // A profile that the file does not list gives port 0.
    return value("VARNEL_RIG_SSH_PORT_" + profile.toUpper()).toInt();
}

int DeviceRig::telnetPort(const QString& profile) const
{
    return value("VARNEL_RIG_TELNET_PORT_" + profile.toUpper()).toInt();
}

QString DeviceRig::plinkPath()
{
    return QStringLiteral(VARNEL_PACKAGE_DIR "/resources/assets/bin/linux/plink");
}

QString DeviceRig::devsimPath()
{
    return QStringLiteral(VARNEL_BINARY_DIR "/tools/bin/devsim");
}
