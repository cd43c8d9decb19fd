/*
 * Covers the folder and the on/off switch of the execution log, which are read from the settings
 * once, then served from memory and written back by the setters. Each test builds a real settings
 * file in a temporary directory and changes it behind the manager's back to show which value is
 * used. XDG_DATA_HOME points into that directory while a test runs, so the default log folder is
 * created there too.
 */
#include "varnel/mgr/execution_log_mgr.h"

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QFileInfo>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/ini_reader.h"

namespace {

class ExecutionLogMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedXdg = qgetenv("XDG_DATA_HOME");
        // The variable has to be set before FileSys is created and initialised, since the data
        // folder is derived from it.
        qputenv("XDG_DATA_HOME", m_dir.file("data").toLocal8Bit());
        m_fileSys = std::make_unique<FileSys>(m_log.log());
        m_fileSys->init();
    }

    void TearDown() override { qputenv("XDG_DATA_HOME", m_savedXdg); }

    // A second call destroys the Config of the first, so a manager built on the earlier one must
    // not be used any more.
    Config& config(const QByteArray& user)
    {
        m_userFile = m_dir.write("conf/varnel.ini", user);
        m_config = std::make_unique<Config>(m_log.log());
        m_config->init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), m_userFile,
                       m_dir.file("release.json"));
        return *m_config;
    }

    QString stored(const char* section, const char* key)
    {
        // A new reader loads the file from disk, so this shows what was really saved and not what
        // Config holds in memory.
        IniReader reader(m_userFile);
        reader.load();
        return reader.getValue(section, key).value_or(QString());
    }

    TempDir m_dir;
    CapturedLog m_log;
    QByteArray m_savedXdg;
    QString m_userFile;
    std::unique_ptr<FileSys> m_fileSys;
    std::unique_ptr<Config> m_config;
};

TEST_F(ExecutionLogMgrTest, FolderDefaultsToTheDataFoldersCliLog)
{
    ExecutionLogMgr mgr(config(""), *m_fileSys);
    const QString folder = mgr.getExecutionLogFolder();
    // The directory from FileSys ends in a slash and the manager's folder does not, hence the one
    // character cut off.
    EXPECT_EQ(folder, m_fileSys->getCliLogDir().chopped(1));
    EXPECT_EQ(mgr.getDefaultLogFolder(), folder);
    EXPECT_FALSE(folder.endsWith('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ExecutionLogMgrTest, ConfiguredFolderIsMadeOnFirstUseAndCached)
{
    const QString folder = m_dir.file("logs/a/b");
    Config& c = config("[cli_log]\nexport_folder=" + folder.toUtf8() + "\n");
    ExecutionLogMgr mgr(c, *m_fileSys);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(mgr.getExecutionLogFolder(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // Read once: a later change of the file is not seen.
    c.setExecutionFolder(m_dir.file("other"));
    EXPECT_EQ(mgr.getExecutionLogFolder(), folder);

    const QString chosen = m_dir.file("chosen");
    // The setter updates both the file and the cached folder, so the next read gives the new one.
    mgr.setExecutionLogFolder(chosen);
    EXPECT_EQ(stored("cli_log", "export_folder"), chosen);
    EXPECT_EQ(mgr.getExecutionLogFolder(), chosen);
}

TEST_F(ExecutionLogMgrTest, FolderThatCannotBeMadeThrows)
{
    // The parent of the configured folder is a plain file, so no directory can be made below it.
    const QString file = m_dir.write("plain", "x");
    ExecutionLogMgr mgr(config("[cli_log]\nexport_folder=" + file.toUtf8() + "/sub\n"), *m_fileSys);
    EXPECT_THROW(mgr.getExecutionLogFolder(), std::runtime_error);
}

TEST_F(ExecutionLogMgrTest, SwitchIsReadOnceAndWrittenAsOneOrZero)
{
    Config& c = config("[terminalView]\nlog.auto.save=1\n");
    ExecutionLogMgr mgr(c, *m_fileSys);
    EXPECT_TRUE(mgr.getEnableExecutionLog());
    // This changes the setting through Config only. The manager has already read its switch and
    // goes on answering true.
    c.setEnableExecutionLog(false);
    EXPECT_TRUE(mgr.getEnableExecutionLog());

    mgr.setEnableExecutionLog(false);
    EXPECT_FALSE(mgr.getEnableExecutionLog());
    EXPECT_EQ(stored("terminalView", "log.auto.save"), QStringLiteral("0"));
    mgr.setEnableExecutionLog(true);
    EXPECT_EQ(stored("terminalView", "log.auto.save"), QStringLiteral("1"));
}

} // namespace
