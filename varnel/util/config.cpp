/*
 * Gives typed access to settings stored as texts and numbers under a section and a key. Getters
 * ask the pair of settings files and supply a default; setters go through write, which logs a
 * failed save and passes the result back. Lists are stored as JSON text inside one value. Release
 * information and trusted servers live in JSON files of their own, read at each request. init must
 * run first, since until then the pair has no file paths.
 */
#include "varnel/util/config.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include <nlohmann/json.hpp>

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include "varnel/util/build_info.h"
#include "varnel/util/loger.h"

using json = nlohmann::ordered_json;

namespace {

constexpr int kMsPerSecond = 1000;

// Seconds of a settings file in milliseconds; a value too large for that saturates.
int secondsToMs(int seconds)
{
    // The product is taken in 64 bits: 3000000 s make 3000000000 ms, which is past the range of
    // int and is clamped to 2147483647.
    return static_cast<int>(std::clamp<qint64>(qint64(seconds) * kMsPerSecond, INT_MIN, INT_MAX));
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The pair starts with empty paths as a placeholder. The log is kept by reference and must outlive
// this object.
Config::Config(Loger& log)
    : m_log(log)
    , m_pair(QString(), QString())
{
}

void Config::init(const QString& fixFile, const QString& userFile, const QString& releaseInfoFile)
{
    m_log.info(Logs::main, "init config");
    m_pair = ConfigPair(fixFile, userFile);
    // Only the path is remembered; the file is opened when getReleaseInfo is called.
    m_releaseInfoFile = releaseInfoFile;
    m_pair.load();
}

void Config::reload()
{
    m_log.info(Logs::main, "reload all config");
    // Loads again from the paths given to init, without replacing the pair.
    m_pair.load();
}

QString Config::getProductVersion() const { return m_pair.getValue("generic", "ProductVersion"); }
QString Config::getSoftwareVersion() const { return m_pair.getValue("generic", "SoftwareVersion"); }
QString Config::getCopyright() const { return m_pair.getValue("generic", "Copyright"); }
QString Config::getLegalNotice() const { return m_pair.getValue("generic", "LegalNotice"); }
// Only the value 1 counts as agreed; 2 or -1 reads as not agreed, unlike the view switches below,
// where any number but 0 means on.
bool Config::getLicenseAgreed() const { return m_pair.getInt("generic", "license.agreed", 0) == 1; }
bool Config::setLicenseAgreed() { return write("generic", "license.agreed", 1); }

// The four network timeouts are stored in seconds and returned in milliseconds, so an absent value
// gives 30 * 1000 = 30000 here.
int Config::getRecvTimeout() const { return secondsToMs(m_pair.getInt("net", "timeout.recv", 30)); }
int Config::getConnectTimeout() const { return secondsToMs(m_pair.getInt("net", "timeout.conn", 30)); }
int Config::getBigdataRecvTimeout() const { return secondsToMs(m_pair.getInt("net", "bigdata.timeout.recv", 60)); }
int Config::getBigdataSendTimeout() const { return secondsToMs(m_pair.getInt("net", "bigdata.timeout.send", 60)); }
bool Config::getSSLRenegotiationEnable() const { return m_pair.getInt("net", "ssl.renegotiation.enable", 0) == 1; }

QString Config::getUrl() const { return m_pair.getValue("login", "addr"); }
bool Config::setUrl(const QString& url) { return write("login", "addr", url); }
QString Config::getUsername() const { return m_pair.getValue("login", "user.name"); }
bool Config::setUsername(const QString& name) { return write("login", "user.name", name); }
QString Config::getPassword() const { return m_pair.getValue("login", "password"); }

void Config::setPassword(const QString&)
{
    // The login password is never written to a settings file.
}

QString Config::getApiServer() const { return m_pair.getValue("login", "apiServer.addr"); }
bool Config::setApiServer(const QString& address) { return write("login", "apiServer.addr", address); }
QString Config::getApiServerOrigin() const { return m_pair.getValue("login", "apiServer.origin"); }
bool Config::setApiServerOrigin(const QString& origin) { return write("login", "apiServer.origin", origin); }

QStringList Config::getCompatibilityOmbrelVersions() const
{
    // Entries are trimmed here, so " 1.0 " is returned as "1.0"; the prompt lists further down
    // keep their spaces.
    return readJsonList("login", "ombrel.versions", true, "parser config ombrel.versions fail ");
}

bool Config::setCompatibilityOmbrelVersions(const QStringList& versions)
{
    return writeJsonList("login", "ombrel.versions", versions);
}

// Both times are saved as local time text in the form that dateText builds.
bool Config::setCompatibilityRequestTime(TimePoint time) { return write("login", "ombrelVersions.time", dateText(time)); }
bool Config::setCheckVersionTime(TimePoint time) { return write("login", "checkVersion.time", dateText(time)); }

QString Config::getCompatibilityWebsiteUrl() const { return m_pair.getValue("url", "website.compatibility"); }
QString Config::getDownloadWebsiteUrl() const { return m_pair.getValue("url", "website.download"); }
QString Config::getHelpUrl() const { return m_pair.getValue("url", "help"); }
QString Config::getCompanyWebsiteUrl() const { return m_pair.getValue("url", "website.company"); }
QString Config::getOpenSourceNoticeUrl() const { return m_pair.getValue("url", "website.opensource"); }

QString Config::getTerminalFontName() const { return m_pair.getValue("terminalView", "font.name"); }
bool Config::setTerminalFontName(const QString& name) { return write("terminalView", "font.name", name); }
int Config::getTerminalFontSize() const { return m_pair.getInt("terminalView", "font.size", 0); }
bool Config::setTerminalFontSize(int size) { return write("terminalView", "font.size", size); }
bool Config::isTerminalFontBold() const { return m_pair.getInt("terminalView", "font.bold", 0) != 0; }
// Shares its key with isTerminalFontBold, which reads any number but 0 as bold: a weight of 0
// turns bold off.
bool Config::setTerminalFontWeight(int weight) { return write("terminalView", "font.bold", weight); }
bool Config::isEnableCompareViewFont() const { return m_pair.getInt("terminalView", "font.compareView", 0) != 0; }
bool Config::setEnableCompareViewFont(bool enabled) { return write("terminalView", "font.compareView", enabled ? 1 : 0); }
int Config::getTerminalColumns() const { return m_pair.getInt("terminalView", "columns", 0); }
int Config::getTerminalMaxRow() const { return m_pair.getInt("terminalView", "maxrow", 4096); }
int Config::getCliRecvEndDelay() const { return m_pair.getInt("terminalView", "recv.end.delay", 1); }
bool Config::getTerminalLineNumberVisible() const { return m_pair.getInt("terminalView", "lineNumber.visible", 0) != 0; }
bool Config::getEnableExecutionLog() const { return m_pair.getInt("terminalView", "log.auto.save", 0) != 0; }
bool Config::setEnableExecutionLog(bool enabled) { return write("terminalView", "log.auto.save", enabled ? 1 : 0); }

QString Config::getExecutionFolder() const { return m_pair.getValue("cli_log", "export_folder"); }
bool Config::setExecutionFolder(const QString& folder) { return write("cli_log", "export_folder", folder); }

int Config::getAuditLogTimeout() const
{
    const int seconds = m_pair.getInt("auditlog", "login.timeout.seconds", 120);
    // Stays in seconds, unlike the network timeouts. Values below 3, including 0 and negatives,
    // are raised to 3; an absent value gives 120.
    return seconds < 3 ? 3 : seconds;
}

// Returned as stored, with no conversion to milliseconds and no lower limit.
int Config::getJumpboxTestTimeout() const { return m_pair.getInt("varnel", "testjumpbox.timeout", 10); }
bool Config::getPreferKnownHostkeys() const { return m_pair.getInt("varnel", "prefer-known-hostkeys", 0) != 0; }
int Config::getTerminalTimeout() const { return m_pair.getInt("varnel", "terminal.timeout", 60); }

bool Config::isDebugMode() const
{
    // A development build is always in debug mode, whatever the settings say; otherwise a "debug"
    // number other than 0 switches it on.
    return BuildInfo::isDebugMode() || m_pair.getInt("varnel", "debug", 0) != 0;
}

QStringList Config::getNotSendCommands() const
{
    QStringList items;
    try {
        // An unset or malformed value makes the parser throw, which ends in an empty list without
        // a log entry. An item that is not a string does the same, and the items read before it
        // are dropped too.
        const json value = json::parse(m_pair.getValue("autocommand", "notsend").toStdString());
        if (!value.is_array())
            return {};
        for (const json& item : value)
            items.append(fromStd(item.get<std::string>()));
    } catch (const std::exception&) {
        return {};
    }
    return items;
}

QStringList Config::getPromptSpliters() const
{
    // A fresh settings file without separators is no fault: it simply has none.
    return readJsonList("identifing", "spliters", false, "parser prompt spliters fail ", Absent::empty);
}

bool Config::setPromptSpliters(const QStringList& spliters)
{
    // Written even when the list is empty, so the key then exists and holds "[]".
    return writeJsonList("identifing", "spliters", spliters);
}

QStringList Config::getMorePrompts() const
{
    // As with the separators, an absent key means no prompts and is not logged, while a stored
    // value that cannot be parsed is.
    return readJsonList("identifing", "mores", false, "parser more prompts fail ", Absent::empty);
}

int Config::getSpacesOfTab() const { return m_pair.getInt("compare", "spaces_of_tab", 4); }
int Config::getCompareMaxRow() const { return m_pair.getInt("compare", "maxrow", 4096); }
int Config::getMapNoteMaxLength() const { return m_pair.getInt("publish", "map.note.length.max", 70); }
int Config::getIncidentMessageMaxLength() const { return m_pair.getInt("publish", "incident.message.length.max", 4096); }
// On unless the setting is 0, so a fresh settings file asks for confirmation.
bool Config::confirmCloseTab() const { return m_pair.getInt("confirm", "tab.close", 1) != 0; }

std::optional<QDateTime> Config::getIconLastUpdate() const
{
    const QString value = m_pair.getValue("deviceicon", "lastupdate");
    if (value.isEmpty())
        return std::nullopt;
    QString iso = value;
    // dateText puts a space between date and time where ISO 8601 has a "T": "2024-03-05
    // 14:03:09.123" becomes "2024-03-05T14:03:09.123". The text carries no zone, so it is read as
    // local time, the same way it was written.
    iso.replace(' ', 'T');
    QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(iso, Qt::ISODate);
    // A text in neither format is treated like an unset one.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool Config::setIconLastUpdate(TimePoint time) { return write("deviceicon", "lastupdate", dateText(time)); }
int Config::getIconExpireDay() const { return m_pair.getInt("deviceicon", "expireday", 30); }
int Config::getSavecmdMaxSize() const { return m_pair.getInt("localcmd", "savecmd.data.maxsize", 16); }
int Config::getLogFileMaxSize() const { return m_pair.getInt("log", "file.maxsize", 2); }
QString Config::getSessionDbKeySuffix() const { return m_pair.getValue("sessiondb", "key.suffix", "@^*)-qz"); }

QStringList Config::readJsonList(const QString& section, const QString& key, bool trim, const char* failText,
                                 Absent absent) const
{
    // find tells an absent key from an empty value. An absent key returns quietly only if the
    // caller asked for Absent::empty; otherwise it is parsed as an empty text, which throws and so
    // leads to the warning below.
    const std::optional<QString> stored = m_pair.find(section, key);
    if (!stored && absent == Absent::empty)
        return {};
    QStringList items;
    try {
        const json value = json::parse(stored.value_or(QString()).toStdString());
        // Thrown so that valid JSON of another kind, such as a number, ends in the same warning as
        // broken JSON.
        if (!value.is_array())
            throw std::runtime_error("not a list");
        for (const json& item : value) {
            // An item that is not a string throws and ends the loop, but what was read before
            // stays: ["a", 1, "b"] returns just "a", with a warning.
            const QString text = fromStd(item.get<std::string>());
            items.append(trim ? text.trimmed() : text);
        }
    } catch (const std::exception& e) {
        m_log.warn(Logs::main, QString::fromLatin1(failText) + QString::fromUtf8(e.what()));
    }
    return items;
}

bool Config::writeJsonList(const QString& section, const QString& key, const QStringList& items)
{
    // Built as an array from the start, because a default JSON value with nothing added would be
    // written as "null", which readJsonList refuses.
    json list = json::array();
    for (const QString& item : items)
        list.push_back(item.toStdString());
    return write(section, key, fromStd(list.dump()));
}

bool Config::write(const QString& section, const QString& key, const QString& value)
{
    // Both overloads pass their result through reported, so each setter gets its error entry
    // without logging anything itself.
    return reported(m_pair.setString(section, key, value), section, key);
}

bool Config::write(const QString& section, const QString& key, int value)
{
    return reported(m_pair.setInt(section, key, value), section, key);
}

bool Config::reported(bool written, const QString& section, const QString& key)
{
    // The value is left out: it may be anything the user typed.
    if (!written)
        m_log.error(Logs::main, "save config fail [" + section + "] " + key);
    return written;
}

ReleaseInfo Config::getReleaseInfo() const
{
    // Filled step by step: a failure leaves the fields already set and the others at their
    // defaults. A bad date, for instance, still returns both versions.
    ReleaseInfo info;
    try {
        QFile file(m_releaseInfoFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + m_releaseInfoFile + ": " + file.errorString()).toStdString());
        const json doc = json::parse(file.readAll().toStdString());
        // The value is not used, but a missing or non-text ProductVersion throws here, before any
        // field is filled.
        doc.at("ProductVersion").get<std::string>();
        info.softwareVersion = fromStd(doc.at("SoftwareVersion").get<std::string>());
        info.gitVersion = fromStd(doc.at("GitVersion").get<std::string>());
        const QString dateText = fromStd(doc.at("Date").get<std::string>());
        // The C locale keeps the English day and month names readable under any system language.
        // "Tue Mar 5 14:03:09 2024 UTC" is returned as "2024-03-05".
        const QDateTime date = QLocale::c().toDateTime(dateText, "ddd MMM d H:m:s yyyy t");
        if (!date.isValid())
            throw std::runtime_error(("bad date " + dateText).toStdString());
        info.date = date.toString("yyyy-MM-dd");
    } catch (const std::exception& e) {
        m_log.warn(Logs::main, "get git version fail " + QString::fromUtf8(e.what()));
    }
    return info;
}

QStringList Config::getTrustServers(const QString& path) const
{
    QStringList servers;
    // No file yet means no trusted servers, which is normal and not logged.
    if (!QFile::exists(path))
        return servers;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray text = file.readAll();
        // An empty file is handled before parsing, since the parser would throw on it and cause a
        // warning.
        if (text.isEmpty())
            return servers;
        const json value = json::parse(text.toStdString());
        if (!value.is_array())
            return servers;
        // Lower-case twins of the accepted names, used only to find duplicates. ["Host-A",
        // "host-a", "b"] returns "Host-A" and "b": the first spelling wins and the order of the
        // file is kept.
        QStringList lowered;
        for (const json& item : value) {
            // A foreign item is skipped alone, so it does not cost the rest of the list.
            if (!item.is_string())
                continue;
            const QString server = fromStd(item.get<std::string>());
            if (server.isEmpty() || lowered.contains(server.toLower()))
                continue;
            lowered.append(server.toLower());
            servers.append(server);
        }
    } catch (const std::exception& e) {
        m_log.warn(Logs::main, "get trust servers fail " + QString::fromUtf8(e.what()));
        return {};
    }
    return servers;
}

void Config::trustServer(const QString& server, const QString& path) const
{
    // New names are compared and stored in lower case.
    const QString name = server.toLower();
    QStringList servers = getTrustServers(path);
    // Returning here leaves the file untouched when there is nothing to add.
    if (servers.contains(name))
        return;
    servers.append(name);
    json list = json::array();
    for (const QString& item : servers)
        list.push_back(item.toStdString());
    // QSaveFile writes to a temporary file and puts it in place on commit, so an interrupted write
    // leaves the old list whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::fromStdString(list.dump()));
        file.commit();
    }
}

bool Config::iSTrustServer(const QString& server, const QString& path) const
{
    // The file is read on each call, so a server added by trustServer counts at once, without
    // reload.
    return getTrustServers(path).contains(server.toLower());
}

QString Config::dateText(TimePoint time)
{
    using namespace std::chrono;
    // time_t holds whole seconds only; the fraction is taken from the time point separately below.
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(time));
    std::tm local{};
    // localtime_r fills the caller's own structure, where localtime would share a static one
    // between threads.
    localtime_r(&seconds, &local);
    // The part within the second, 0 to 999999 for times since 1970.
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count() % 1000000;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                     static_cast<int>(micros / 1000));
    // Three more digits are added only when the time is finer than a millisecond: 123456 gives
    // ".123456", 123000 gives ".123". The zero padding matters, as 5007 must become ".005007".
    if (micros % 1000 != 0)
        text += QString::asprintf("%03d", static_cast<int>(micros % 1000));
    return text;
}
