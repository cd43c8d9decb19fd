#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "varnel/util/config_pair.h"

class Loger;

struct ReleaseInfo {
    QString softwareVersion;
    QString gitVersion;
    QString date; // "yyyy-MM-dd"
};

// The settings of the client: typed getters over the user INI file and the fixed one. Integer
// settings that neither file holds read 0; the shipped fixed file holds every one of them.
// Setters give false, and log it, when the value was not written (one holding a line end is
// refused).
class Config {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit Config(Loger& log);

    void init(const QString& fixFile, const QString& userFile, const QString& releaseInfoFile);
    void reload();

    // Whether the server wants live audit logs of sessions; set each time a session opens.
    bool liveAuditLogEnabled() const { return m_liveAuditLogEnabled; }
    void setLiveAuditLogEnabled(bool enabled) { m_liveAuditLogEnabled = enabled; }

    // generic
    QString getProductVersion() const;
    QString getSoftwareVersion() const;
    // The maker's copyright line and legal warning (About box).
    QString getCopyright() const;
    QString getLegalNotice() const;
    bool getLicenseAgreed() const;
    bool setLicenseAgreed();

    // net: stored in seconds, returned in milliseconds
    int getRecvTimeout() const;
    int getConnectTimeout() const;
    int getBigdataRecvTimeout() const;
    int getBigdataSendTimeout() const;
    bool getSSLRenegotiationEnable() const;

    // login
    QString getUrl() const;
    bool setUrl(const QString& url);
    QString getUsername() const;
    bool setUsername(const QString& name);
    QString getPassword() const;
    void setPassword(const QString& password);
    QString getApiServer() const;
    bool setApiServer(const QString& address);
    // The server origin whose configuration script named the stored API address; empty for an
    // address set by hand or in the fixed file, which then serves every server.
    QString getApiServerOrigin() const;
    bool setApiServerOrigin(const QString& origin);
    QStringList getCompatibilityOmbrelVersions() const;
    bool setCompatibilityOmbrelVersions(const QStringList& versions);
    bool setCompatibilityRequestTime(TimePoint time);
    bool setCheckVersionTime(TimePoint time);

    // url
    QString getCompatibilityWebsiteUrl() const;
    QString getDownloadWebsiteUrl() const;
    QString getHelpUrl() const;
    // The maker's web site and its page of open-source notices (About box).
    QString getCompanyWebsiteUrl() const;
    QString getOpenSourceNoticeUrl() const;

    // terminalView
    QString getTerminalFontName() const;
    bool setTerminalFontName(const QString& name);
    int getTerminalFontSize() const;
    bool setTerminalFontSize(int size);
    bool isTerminalFontBold() const;
    bool setTerminalFontWeight(int weight);
    bool isEnableCompareViewFont() const;
    bool setEnableCompareViewFont(bool enabled);
    int getTerminalColumns() const;
    int getTerminalMaxRow() const;
    int getCliRecvEndDelay() const;
    bool getTerminalLineNumberVisible() const;
    bool getEnableExecutionLog() const;
    bool setEnableExecutionLog(bool enabled);

    // cli_log
    QString getExecutionFolder() const;
    bool setExecutionFolder(const QString& folder);

    // auditlog
    int getAuditLogTimeout() const;

    // varnel
    int getJumpboxTestTimeout() const;
    bool getPreferKnownHostkeys() const;
    int getTerminalTimeout() const;
    bool isDebugMode() const;

    // autocommand, identifing
    QStringList getNotSendCommands() const;
    QStringList getPromptSpliters() const;
    bool setPromptSpliters(const QStringList& spliters);
    QStringList getMorePrompts() const;

    // compare, publish, confirm
    int getSpacesOfTab() const;
    int getCompareMaxRow() const;
    int getMapNoteMaxLength() const;
    int getIncidentMessageMaxLength() const;
    bool confirmCloseTab() const;

    // deviceicon, localcmd, log
    std::optional<QDateTime> getIconLastUpdate() const;
    bool setIconLastUpdate(TimePoint time);
    int getIconExpireDay() const;
    int getSavecmdMaxSize() const;
    int getLogFileMaxSize() const;

    // sessiondb: the suffix of the password of every saved-connection row
    QString getSessionDbKeySuffix() const;

    ReleaseInfo getReleaseInfo() const;

    // Trusted servers, kept as lower-case names in trust.json.
    QStringList getTrustServers(const QString& path) const;
    void trustServer(const QString& server, const QString& path) const;
    bool iSTrustServer(const QString& server, const QString& path) const;

    // "yyyy-MM-dd HH:mm:ss.zzz", with three more digits when the microseconds are not zero.
    static QString dateText(TimePoint time);

private:
    // What a list key that neither file holds reads as: a failed parse, or quietly the empty list.
    enum class Absent { fails, empty };
    QStringList readJsonList(const QString& section, const QString& key, bool trim, const char* failText,
                             Absent absent = Absent::fails) const;
    bool writeJsonList(const QString& section, const QString& key, const QStringList& items);
    // False, and logged, when the value is refused (a line end in it) or cannot be written.
    bool write(const QString& section, const QString& key, const QString& value);
    bool write(const QString& section, const QString& key, int value);
    bool reported(bool written, const QString& section, const QString& key);

    Loger& m_log;
    ConfigPair m_pair;
    QString m_releaseInfoFile;
    bool m_liveAuditLogEnabled = false;
};
