/*
 * Installs the build tree once, in the constructor, and derives the package's paths from that
 * temporary prefix. Tools then run in an environment built from the system's own, with its desktop
 * settings replaced or removed.
 */
#include "tests/support/installed_package.h"

#include <QProcess>

namespace {

constexpr int kToolTimeoutMs = 60000;

} // namespace

InstalledPackage::InstalledPackage()
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start("cmake", {"--install", VARNEL_BINARY_DIR, "--prefix", m_prefix.path()});
    // A timeout, a crash and a non-zero exit code all leave installed() false.
    m_installed = install.waitForFinished(kToolTimeoutMs) && install.exitStatus() == QProcess::NormalExit
        && install.exitCode() == 0;
}

QString InstalledPackage::dataHome() const
{
    return m_prefix.path() + "/share";
}

QString InstalledPackage::desktopEntry() const
{
    return dataHome() + "/applications/corvane-varnel.desktop";
}

QString InstalledPackage::program() const
{
    return m_prefix.path() + "/varnel/bin/Corvane_Varnel";
}

QProcessEnvironment InstalledPackage::desktopEnvironment(QProcessEnvironment base) const
{
    base.insert("XDG_DATA_HOME", dataHome());
    // Left unset, XDG_DATA_DIRS would fall back to the system's share folders, so it names a path
    // in the temporary folder instead.
    base.insert("XDG_DATA_DIRS", m_config.file("no-system-data"));
    base.insert("XDG_CONFIG_HOME", m_config.path());
    base.insert("XDG_CONFIG_DIRS", m_config.file("no-system-config"));
    base.insert("HOME", m_config.path());
    base.insert("WAYLAND_DISPLAY", "varnel-test-no-display");
    // These would let a tool find the user's real desktop, browser or session bus.
    for (const char* name : {"DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DBUS_SESSION_BUS_ADDRESS"})
        base.remove(name);
    return base;
}

std::optional<QString> InstalledPackage::run(const QString& tool, const QStringList& args) const
{
    QProcess process;
    process.setProcessEnvironment(desktopEnvironment(QProcessEnvironment::systemEnvironment()));
    process.start(tool, args);
    // waitForFinished is false for a tool that could not start, too, so a missing program also
    // gives nothing.
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}
