/*
 * Works out where the program keeps its files and creates the main writable folders. init must run
 * before the getters under the user data folder, which assert that it is set; the asset getters
 * are static and need only the environment and the application's path. Data and asset folder paths
 * end in a slash, so the getters add names by plain concatenation.
 */
#include "varnel/util/file_sys.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "varnel/util/loger.h"

namespace {

void makeFolder(const QString& path)
{
    // mkpath also succeeds for a folder that already exists, so this throws only when the folder
    // cannot be made.
    if (!QDir().mkpath(path))
        throw std::runtime_error(("cannot create folder " + path).toStdString());
}

} // namespace

FileSys::FileSys(Loger& log)
    : m_log(log)
{
}

QString FileSys::withSlash(const QString& path)
{
    return path.endsWith('/') ? path : path + "/";
}

void FileSys::init()
{
    m_log.info(Logs::main, "init file sys");
    m_workingDir = QDir::currentPath();
    const QByteArray pwd = qgetenv("PWD");
    // PWD keeps the path as the shell shows it, symbolic links included, where currentPath gives
    // the resolved one.
    if (!pwd.isNull())
        m_workingDir = QString::fromLocal8Bit(pwd);
    m_log.info(Logs::main, "working dir is " + m_workingDir);

    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // When the system names no download folder, the member keeps its earlier value; withSlash
    // would otherwise turn the empty path into "/".
    if (!downloads.isEmpty())
        m_downloadDir = withSlash(downloads);

    // Qt builds this path from the organization and application names, so they must be set before
    // init.
    m_publicDataDir = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    m_userDataDir = m_publicDataDir;
    m_log.info(Logs::main, "user data dir is " + m_userDataDir);

    // The data folder holds enciphered credentials, logs and IPC tokens: the owner's alone.
    makeFolder(m_userDataDir);
    // The owner needs the execute bit to enter the folder. Failure throws, so start-up does not go
    // on to fill a folder that others may read, and the restriction precedes the subfolders.
    if (!QFile::setPermissions(m_userDataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw std::runtime_error(("cannot restrict folder " + m_userDataDir).toStdString());
    makeFolder(getConfigDir());
    makeFolder(getCliLogDir());
    makeFolder(getTempDir());
}

const QString& FileSys::publicDataDir() const
{
    // The assertion is absent from release builds, where a call before init yields an empty path.
    Q_ASSERT(!m_publicDataDir.isEmpty());
    return m_publicDataDir;
}

const QString& FileSys::userDataDir() const
{
    Q_ASSERT(!m_userDataDir.isEmpty());
    return m_userDataDir;
}

const QString& FileSys::workingDir() const
{
    return m_workingDir;
}

QString FileSys::getConfigDir() const
{
    return userDataDir() + "conf/";
}

QString FileSys::getConfigFile() const
{
    return getConfigDir() + "varnel.ini";
}

QString FileSys::getCliLogDir() const
{
    return userDataDir() + "cli_log/";
}

QString FileSys::getTempDir() const
{
    return userDataDir() + "temp/";
}

QString FileSys::getDeviceIconDir() const
{
    // Unlike conf, cli_log and temp, this folder is not created by init.
    return userDataDir() + "device_icons/";
}

QString FileSys::getTrustFile() const
{
    return userDataDir() + "trust.json";
}

QString FileSys::getIpcFile() const
{
    return userDataDir() + "ipc.ini";
}

QString FileSys::getAvatarFile(const QString& userId) const
{
    return userDataDir() + "avatar-" + userId + ".png";
}

QString FileSys::getSessionDbFile() const
{
    return userDataDir() + "session.db";
}

QString FileSys::getHisDbFile() const
{
    return userDataDir() + "cmdhis.db";
}

QString FileSys::getAssetsDir()
{
    const QByteArray overridden = qgetenv("VARNEL_ASSETS_DIR");
    // A variable set to empty counts as not set.
    if (!overridden.isEmpty())
        return withSlash(QString::fromLocal8Bit(overridden));
    // An application in /opt/app/bin gives /opt/app/resources/; cleanPath resolves the ".." and
    // drops a trailing slash, hence withSlash. The application object must exist by now.
    return withSlash(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../resources"));
}

QString FileSys::getFixConfDir()
{
    return getAssetsDir() + "assets/conf/";
}

QString FileSys::getFixConfigFile()
{
    return getFixConfDir() + "fix_varnel.ini";
}

QString FileSys::getReleaseInfoFile()
{
    return getFixConfDir() + "fix_releaseinfo.json";
}

QString FileSys::getDllDir()
{
    // The database factory appends the library's file name directly, so the closing slash is
    // required.
    return getAssetsDir() + "assets/dll/linux/";
}

QString FileSys::getBinDir()
{
    return getAssetsDir() + "assets/bin/linux/";
}
