#pragma once

#include <optional>

#include <QString>

class Loger;

// The folders and paths of the client. Folder paths end with "/".
class FileSys {
public:
    explicit FileSys(Loger& log);

    // Finds and creates the data folder (mode 0700) with conf/, cli_log/ and temp/;
    // throws std::runtime_error when a folder cannot be made.
    void init();

    const QString& publicDataDir() const;
    const QString& userDataDir() const;
    const QString& workingDir() const;
    const std::optional<QString>& downloadDir() const { return m_downloadDir; }

    QString getConfigDir() const;
    QString getConfigFile() const;
    QString getCliLogDir() const;
    QString getTempDir() const;
    QString getDeviceIconDir() const;
    QString getTrustFile() const;
    QString getIpcFile() const;
    QString getAvatarFile(const QString& userId) const;
    QString getSessionDbFile() const;
    QString getHisDbFile() const;

    // The package's asset folder: VARNEL_ASSETS_DIR when set, else "../resources/" beside the
    // folder of the executable.
    static QString getAssetsDir();
    static QString getFixConfDir();
    static QString getFixConfigFile();
    static QString getReleaseInfoFile();
    static QString getDllDir();
    static QString getBinDir();

    static QString withSlash(const QString& path);

private:
    Loger& m_log;
    QString m_publicDataDir;
    QString m_userDataDir;
    QString m_workingDir;
    std::optional<QString> m_downloadDir;
};
