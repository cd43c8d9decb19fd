/*
 * Checks how settings are read from two ini files, the user's own and a fixed one with defaults,
 * and how changes are written back to the user file. The fixture builds a Config over files in a
 * temporary folder and captures its log, so a test can compare the value returned, the text on
 * disk and the warnings given. The remaining tests cover the JSON lists, the trusted servers,
 * dates and the release information, where damaged input must give an empty result instead of a
 * failure.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <QFile>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/ini_reader.h"

namespace {

const QString kShippedFix = QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini");

class ConfigTest : public ::testing::Test {
protected:
    // A Config over the given user file text and fixed file (the shipped one unless given).
    Config& make(const QByteArray& user, const QString& fix = kShippedFix)
    {
        // The files have to be in place before init() is given their paths.
        m_userFile = m_dir.write("conf/varnel.ini", user);
        m_config = std::make_unique<Config>(m_log.log());
        m_config->init(fix, m_userFile, m_dir.file("release.json"));
        // Drops what init() logged, so that a test sees just the lines its own calls cause.
        m_log.take();
        // The reference holds until the next make(), which destroys this Config.
        return *m_config;
    }

    QStringList warnings()
    {
        QStringList found;
        // take() also empties the log, so a call reports the warnings since the previous take().
        // Lines of other levels are discarded with them.
        for (const QString& line : m_log.take()) {
            if (line.contains("[WARN]"))
                found.append(line);
        }
        return found;
    }

    TempDir m_dir;
    CapturedLog m_log;
    QString m_userFile;
    // Declared last and so destroyed first, while the log it was given still exists.
    std::unique_ptr<Config> m_config;
};

// A setting together with a getter that gives it back in the unit used in the file.
struct IntegerSetting {
    const char* section;
    const char* key;
    int catalogueDefault;
    std::function<int(const Config&)> getter;
};

// Every integer setting of the catalogue with its default and the getter's reading of it.
const std::vector<IntegerSetting>& integerSettings()
{
    // Time-outs are divided by 1000, as their getters give milliseconds for a value in seconds,
    // and flags are cast to 0 or 1. That way one integer comparison serves the whole table.
    static const std::vector<IntegerSetting> settings = {
        {"generic", "license.agreed", 0, [](const Config& c) { return int(c.getLicenseAgreed()); }},
        {"net", "timeout.recv", 30, [](const Config& c) { return c.getRecvTimeout() / 1000; }},
        {"net", "timeout.conn", 30, [](const Config& c) { return c.getConnectTimeout() / 1000; }},
        {"net", "bigdata.timeout.recv", 60, [](const Config& c) { return c.getBigdataRecvTimeout() / 1000; }},
        {"net", "bigdata.timeout.send", 60, [](const Config& c) { return c.getBigdataSendTimeout() / 1000; }},
        {"net", "ssl.renegotiation.enable", 0, [](const Config& c) { return int(c.getSSLRenegotiationEnable()); }},
        {"terminalView", "font.size", 14, [](const Config& c) { return c.getTerminalFontSize(); }},
        {"terminalView", "font.bold", 0, [](const Config& c) { return int(c.isTerminalFontBold()); }},
        {"terminalView", "font.compareView", 0, [](const Config& c) { return int(c.isEnableCompareViewFont()); }},
        {"terminalView", "columns", 0, [](const Config& c) { return c.getTerminalColumns(); }},
        {"terminalView", "maxrow", 4096, [](const Config& c) { return c.getTerminalMaxRow(); }},
        {"terminalView", "recv.end.delay", 1, [](const Config& c) { return c.getCliRecvEndDelay(); }},
        {"terminalView", "lineNumber.visible", 0, [](const Config& c) { return int(c.getTerminalLineNumberVisible()); }},
        {"terminalView", "log.auto.save", 0, [](const Config& c) { return int(c.getEnableExecutionLog()); }},
        {"auditlog", "login.timeout.seconds", 120, [](const Config& c) { return c.getAuditLogTimeout(); }},
        {"varnel", "testjumpbox.timeout", 10, [](const Config& c) { return c.getJumpboxTestTimeout(); }},
        {"varnel", "prefer-known-hostkeys", 0, [](const Config& c) { return int(c.getPreferKnownHostkeys()); }},
        {"varnel", "terminal.timeout", 60, [](const Config& c) { return c.getTerminalTimeout(); }},
        {"compare", "spaces_of_tab", 4, [](const Config& c) { return c.getSpacesOfTab(); }},
        {"compare", "maxrow", 4096, [](const Config& c) { return c.getCompareMaxRow(); }},
        {"publish", "map.note.length.max", 70, [](const Config& c) { return c.getMapNoteMaxLength(); }},
        {"publish", "incident.message.length.max", 4096, [](const Config& c) { return c.getIncidentMessageMaxLength(); }},
        {"confirm", "tab.close", 1, [](const Config& c) { return int(c.confirmCloseTab()); }},
        {"deviceicon", "expireday", 30, [](const Config& c) { return c.getIconExpireDay(); }},
        {"localcmd", "savecmd.data.maxsize", 16, [](const Config& c) { return c.getSavecmdMaxSize(); }},
        {"log", "file.maxsize", 2, [](const Config& c) { return c.getLogFileMaxSize(); }},
    };
    return settings;
}

TEST_F(ConfigTest, ShippedFixedFileHoldsEveryIntegerSettingWithItsDefault)
{
    IniReader fixed(kShippedFix);
    ASSERT_TRUE(fixed.load());
    // The empty user file makes the getters fall back to the fixed file, so the table, the raw
    // file and the getters are compared with one another.
    const Config& config = make("");
    for (const IntegerSetting& s : integerSettings()) {
        const auto value = fixed.getValue(s.section, s.key);
        ASSERT_TRUE(value) << s.section << "/" << s.key;
        bool ok = false;
        EXPECT_EQ(value->toInt(&ok), s.catalogueDefault) << s.key;
        // toInt() gives 0 for text that is no number, which would pass unnoticed where the default
        // is 0.
        EXPECT_TRUE(ok) << s.key;
        EXPECT_EQ(s.getter(config), s.catalogueDefault) << s.key;
    }
}

TEST_F(ConfigTest, NoKeyIsAPrefixOfAnotherInItsSection)
{
    // Writing a key replaces the first line that begins with it, so a prefix key would clobber a longer one.
    const auto& settings = integerSettings();
    for (const auto& a : settings) {
        for (const auto& b : settings) {
            // Both orders of a pair are visited, since being a prefix works one way. A key
            // "timeout", for example, would also match the line "timeout.recv=30".
            if (&a != &b && QString(a.section) == b.section) {
                EXPECT_FALSE(QString(b.key).startsWith(a.key)) << a.key << " / " << b.key;
            }
        }
    }
}

TEST_F(ConfigTest, IntegerGettersWithoutFixedFile)
{
    // The fixed file named here does not exist, so what the user file leaves out has no default to
    // fall back on.
    Config& config = make("[confirm]\ntab.close=\n[net]\ntimeout.recv=45\n[auditlog]\nlogin.timeout.seconds=1\n"
                          "[generic]\nlicense.agreed=2\n[varnel]\nprefer-known-hostkeys=2\n",
                          m_dir.file("no-fixed.ini"));
    EXPECT_TRUE(config.confirmCloseTab());          // empty value: the getter's default 1
    EXPECT_EQ(config.getRecvTimeout(), 45000);
    EXPECT_EQ(config.getConnectTimeout(), 0);       // in neither file
    EXPECT_EQ(config.getAuditLogTimeout(), 3);      // raised to the minimum
    EXPECT_FALSE(config.getLicenseAgreed());        // true only when = 1
    EXPECT_TRUE(config.getPreferKnownHostkeys());   // any value but 0
    // The 4096 of the table comes from the fixed file and not from the code, so without that file
    // the result is 0.
    EXPECT_EQ(config.getTerminalMaxRow(), 0);
}

TEST_F(ConfigTest, TimeOutsTooLargeForMillisecondsSaturate)
{
    // The largest int is 2147483647. 2147483 seconds become 2147483000 ms and still fit, while
    // 2147484 seconds would be 353 ms too many and are held at the limit. Without the limit, a
    // long time-out could turn into a negative one.
    Config& config = make("[net]\ntimeout.recv=3000000\ntimeout.conn=-3000000\nbigdata.timeout.recv=2147483\n"
                          "bigdata.timeout.send=2147484\n");
    EXPECT_EQ(config.getRecvTimeout(), INT_MAX);
    EXPECT_EQ(config.getConnectTimeout(), INT_MIN);
    EXPECT_EQ(config.getBigdataRecvTimeout(), 2147483000);
    EXPECT_EQ(config.getBigdataSendTimeout(), INT_MAX);
}

TEST_F(ConfigTest, SessionDbKeySuffixDefaultsToTheBuiltInValue)
{
    EXPECT_EQ(make("").getSessionDbKeySuffix(), "@^*)-qz");
    EXPECT_EQ(make("[sessiondb]\nkey.suffix=a-longer-local-secret\n").getSessionDbKeySuffix(), "a-longer-local-secret");
}

TEST_F(ConfigTest, SettersWriteUserFileButNeverThePassword)
{
    Config& config = make("[login]\naddr=old\n");
    config.setPassword("secret");
    // The file must be unchanged to the byte, so setting the password causes no write at all.
    EXPECT_EQ(TempDir::read(m_userFile), "[login]\naddr=old\n");
    config.setUrl("https://hub.example");
    config.setLicenseAgreed();
    config.setEnableCompareViewFont(true);
    config.setTerminalFontWeight(700);
    EXPECT_EQ(config.getUrl(), "https://hub.example");
    EXPECT_TRUE(config.getLicenseAgreed());
    EXPECT_TRUE(config.isEnableCompareViewFont());
    // No flag was set here; bold follows from the weight of 700.
    EXPECT_TRUE(config.isTerminalFontBold());
    // Looked at again after the other setters, as the password kept in memory must not slip out
    // with their writes.
    EXPECT_FALSE(TempDir::read(m_userFile).contains("secret"));
    config.reload();
    // Asked once more after reload(), to show that the address survives it.
    EXPECT_EQ(config.getUrl(), "https://hub.example");
}

TEST_F(ConfigTest, ARefusedWriteReachesTheCallerAndTheLog)
{
    Config& config = make("[login]\naddr=old\n");
    // A line break inside a value would start a new line in the ini file. The first address, for
    // instance, would add a second "[login]" header. "\r" is refused like "\n".
    const struct {
        const char* name;
        std::function<bool(Config&)> write;
        const char* logged;
    } refused[] = {
        {"server address", [](Config& c) { return c.setUrl("https://hub.example\n[login]"); }, "[login] addr"},
        {"user name", [](Config& c) { return c.setUsername("ana\rbob"); }, "[login] user.name"},
        {"export folder", [](Config& c) { return c.setExecutionFolder("/tmp/a\nb"); }, "[cli_log] export_folder"},
        {"font", [](Config& c) { return c.setTerminalFontName("Mono\n"); }, "[terminalView] font.name"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(c.write(config)) << c.name;
        // Emptied for each case, so the count of one belongs to this write alone.
        const QStringList lines = m_log.take();
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines[0].contains("[ERROR]")) << c.name;
        EXPECT_TRUE(lines[0].endsWith("save config fail " + QString::fromLatin1(c.logged) + "\n")) << c.name;
    }
    EXPECT_EQ(TempDir::read(m_userFile), "[login]\naddr=old\n");
    // The refused address must not stay in memory either, or the getter and the file would
    // disagree.
    EXPECT_EQ(config.getUrl(), "old");

    EXPECT_TRUE(config.setUrl("https://hub.example"));
    EXPECT_TRUE(config.setTerminalFontSize(16));
    // Writes that succeed leave no line in the log.
    EXPECT_TRUE(m_log.take().isEmpty());
}

TEST_F(ConfigTest, JsonLists)
{
    Config& config = make("[login]\nombrel.versions=[\"3.1\", \" 3.2 \"]\n"
                          "[identifing]\nspliters=[\" #\", 5, \">\"]\n"
                          "[autocommand]\nnotsend={\"a\":1}\n");
    // Versions are trimmed, so " 3.2 " reads as "3.2". Prompt separators are not: below, " #"
    // keeps its blank.
    EXPECT_EQ(config.getCompatibilityOmbrelVersions(), QStringList({"3.1", "3.2"}));
    EXPECT_TRUE(warnings().isEmpty());
    // Reading stops at the 5, which is not a string. What came before it is kept, the ">" after it
    // is lost, and one warning is logged.
    EXPECT_EQ(config.getPromptSpliters(), QStringList({" #"}));
    const QStringList warned = warnings();
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].contains("parser prompt spliters fail "));
    // An object where a list belongs counts as an empty list, without a warning.
    EXPECT_TRUE(config.getNotSendCommands().isEmpty());
    EXPECT_TRUE(warnings().isEmpty());

    config.setPromptSpliters({"a\"b", "#"});
    // The quotation mark inside the first entry is escaped as JSON requires, so the list reads
    // back unchanged.
    EXPECT_TRUE(TempDir::read(m_userFile).contains("spliters=[\"a\\\"b\",\"#\"]"));
    EXPECT_EQ(config.getPromptSpliters(), QStringList({"a\"b", "#"}));
}

TEST_F(ConfigTest, AbsentVersionListWarnsOnce)
{
    // Neither file has the key. For this list that is worth a warning, while absent prompt lists
    // are silent, as the next test shows.
    Config& config = make("", m_dir.file("no-fixed.ini"));
    EXPECT_TRUE(config.getCompatibilityOmbrelVersions().isEmpty());
    const QStringList warned = warnings();
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].contains("parser config ombrel.versions fail "));
}

TEST_F(ConfigTest, PromptListsReadWithoutAWarningUnlessAStoredValueFails)
{
    // "[]" is a valid, empty list and gives no warning, whereas nothing after the equals sign is
    // not valid JSON and gives one. A list with a wrong entry keeps the entries before it.
    const struct {
        const char* user;
        const char* fix; // the shipped fixed file when null
        QStringList spliters;
        int warnings;
    } cases[] = {
        // A fresh start: the shipped separators, no warning for the absent pager prompts.
        {"", nullptr, {"#", ">", "$"}, 0},
        {"", "[generic]\nProductVersion=1\n", {}, 0},
        {"[identifing]\nspliters=[]\n", nullptr, {}, 0},
        {"[identifing]\nspliters=[\">\", 5]\n", nullptr, {">"}, 1},
        {"[identifing]\nspliters=\n", nullptr, {}, 1},
        {"[identifing]\nmores=[\"--More--\"]\n", "", {}, 0},
    };
    for (const auto& c : cases) {
        // An empty string is not null: the last case gets an empty fixed file of its own, not the
        // shipped one.
        const QString fix = c.fix ? m_dir.write("fix.ini", c.fix) : kShippedFix;
        Config& config = make(c.user, fix);
        EXPECT_EQ(config.getPromptSpliters(), c.spliters) << c.user << " | " << (c.fix ? c.fix : "shipped");
        // Called for its warnings alone, which count towards the total checked below.
        config.getMorePrompts();
        EXPECT_EQ(warnings().size(), c.warnings) << c.user << " | " << (c.fix ? c.fix : "shipped");
    }
}

TEST_F(ConfigTest, TrustedServers)
{
    const Config& config = make("");
    const QString path = m_dir.file("trust.json");
    config.trustServer("Srv.Example", path);
    EXPECT_EQ(TempDir::read(path), "[\"srv.example\"]");
    config.trustServer("SRV.EXAMPLE", path);
    // Names are stored in lower case, so another spelling of the same server adds no second entry.
    EXPECT_EQ(TempDir::read(path), "[\"srv.example\"]");
    EXPECT_TRUE(config.iSTrustServer("SRV.example", path));
    EXPECT_FALSE(config.iSTrustServer("other", path));

    m_dir.write("trust.json", "{\"a\":1}");
    // Valid JSON that is not a list reads as empty without a warning. The broken text further down
    // reads as empty too, but is logged.
    EXPECT_TRUE(config.getTrustServers(path).isEmpty());
    EXPECT_TRUE(warnings().isEmpty());
    m_dir.write("trust.json", "[broken");
    EXPECT_TRUE(config.getTrustServers(path).isEmpty());
    EXPECT_EQ(warnings().size(), 1);
}

TEST_F(ConfigTest, DatesRoundTrip)
{
    using namespace std::chrono;
    const auto whole = sys_days(year(2024) / 3 / 7) + hours(21) + minutes(5) + seconds(3) + milliseconds(120);
    // Three decimals are written when the time is whole milliseconds, six when microseconds
    // remain. Just the end is compared, so the check does not depend on how the date and hour are
    // written.
    EXPECT_TRUE(Config::dateText(whole).endsWith(":03.120"));
    EXPECT_TRUE(Config::dateText(whole + microseconds(45)).endsWith(":03.120045"));

    Config& config = make("");
    config.setIconLastUpdate(whole + microseconds(45));
    const auto read = config.getIconLastUpdate();
    ASSERT_TRUE(read);
    // The 45 microseconds are lost on reading: .120045 comes back as 120 ms.
    EXPECT_EQ(read->toMSecsSinceEpoch(), duration_cast<milliseconds>(whole.time_since_epoch()).count());
    // The shorter form with three decimals has to be readable as well.
    config.setIconLastUpdate(whole);
    EXPECT_TRUE(config.getIconLastUpdate());

    // make() destroys the former Config, so config must not be used from here on.
    Config& bad = make("[deviceicon]\nlastupdate=yesterday\n");
    EXPECT_FALSE(bad.getIconLastUpdate());
}

TEST_F(ConfigTest, ReleaseInfo)
{
    Config& config = make("");
    // The test rewrites this file several times without building a new Config, so getReleaseInfo()
    // has to read it afresh at each call.
    m_dir.write("release.json", R"({"ProductVersion":"1","SoftwareVersion":"2.3","GitVersion":"abc",)"
                                R"("Date":"Thu Mar 7 21:05:03 2024 +0800"})");
    const ReleaseInfo good = config.getReleaseInfo();
    EXPECT_EQ(good.softwareVersion, "2.3");
    EXPECT_EQ(good.gitVersion, "abc");
    EXPECT_EQ(good.date, "2024-03-07");

    // The build writes the day zero-padded.
    m_dir.write("release.json", R"({"ProductVersion":"1","SoftwareVersion":"2.3","GitVersion":"abc",)"
                                R"("Date":"Thu Mar 07 01:05:03 2024 +0000"})");
    // Ten characters are the length of a date such as 2024-03-07. The day itself is not compared,
    // as one in the morning UTC is still the day before in zones further west.
    EXPECT_EQ(config.getReleaseInfo().date.size(), 10);

    m_dir.write("release.json", R"({"ProductVersion":"1","SoftwareVersion":"2.3","GitVersion":"abc","Date":"soon"})");
    // An unreadable date costs just the date and one warning; the versions are still returned.
    const ReleaseInfo badDate = config.getReleaseInfo();
    EXPECT_EQ(badDate.softwareVersion, "2.3");
    EXPECT_EQ(badDate.gitVersion, "abc");
    EXPECT_TRUE(badDate.date.isEmpty());
    const QStringList warned = warnings();
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].contains("get git version fail "));

    m_dir.write("release.json", R"({"SoftwareVersion":"2.3"})");
    // With the other fields missing, the whole answer stays empty, even the version that is
    // present.
    EXPECT_TRUE(config.getReleaseInfo().softwareVersion.isEmpty());
}

TEST_F(ConfigTest, ShippedReleaseInfoReads)
{
    Config& config = make("");
    // A second init() turns the same Config to the release file that ships with the program
    // instead of the one in the temporary folder.
    config.init(kShippedFix, m_userFile, FileSys::getReleaseInfoFile());
    m_log.take();
    const ReleaseInfo info = config.getReleaseInfo();
    EXPECT_FALSE(info.softwareVersion.isEmpty());
    EXPECT_EQ(info.date.size(), 10);
    EXPECT_TRUE(warnings().isEmpty());
}

} // namespace
