/*
 * Checks FileSys on a real disk: init() makes the data folders under XDG_DATA_HOME, and the
 * getters build their paths on that location. Environment variables belong to the whole process,
 * so the fixture redirects XDG_DATA_HOME before each test and puts the saved values back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "varnel/util/file_sys.h"

namespace {

class FileSysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedXdg = qgetenv("XDG_DATA_HOME");
        m_savedPwd = qgetenv("PWD");
        qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    }

    void TearDown() override
    {
        // qgetenv gives an empty array for an unset variable, so such a variable comes back set
        // but empty, which the XDG convention treats as unset.
        qputenv("XDG_DATA_HOME", m_savedXdg);
        qputenv("PWD", m_savedPwd);
    }

    TempDir m_dir;
    CapturedLog m_log;
    QByteArray m_savedXdg;
    QByteArray m_savedPwd;
};

TEST_F(FileSysTest, FreshDataFolderHoldsTheThreeFoldersOnlyAndIsPrivate)
{
    // The working dir is expected to be the text of PWD, so this folder need not exist.
    qputenv("PWD", "/some/other/folder");
    FileSys fs(m_log.log());
    fs.init();

    EXPECT_EQ(fs.workingDir(), "/some/other/folder");
    EXPECT_TRUE(fs.userDataDir().endsWith("/"));
    EXPECT_FALSE(fs.userDataDir().endsWith("//"));
    EXPECT_EQ(fs.userDataDir(), fs.publicDataDir());
    EXPECT_TRUE(fs.userDataDir().startsWith(m_dir.path()));

    QDir data(fs.userDataDir());
    // entryList sorts by name, which fixes the order compared here. A database file made by init()
    // would appear as an extra entry.
    EXPECT_EQ(data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"cli_log", "conf", "temp"}));
    struct stat info {};
    ASSERT_EQ(::stat(fs.userDataDir().toLocal8Bit().constData(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const QStringList logged = m_log.take();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_TRUE(logged[0].contains("init file sys"));
    EXPECT_TRUE(logged[1].contains("working dir is /some/other/folder"));
    EXPECT_TRUE(logged[2].contains("user data dir is " + fs.userDataDir()));
}

TEST_F(FileSysTest, Paths)
{
    FileSys fs(m_log.log());
    fs.init();
    const QString d = fs.userDataDir();
    EXPECT_EQ(fs.getAvatarFile("42"), d + "avatar-42.png");
    EXPECT_EQ(fs.getConfigFile(), d + "conf/varnel.ini");
    EXPECT_EQ(fs.getSessionDbFile(), d + "session.db");
    EXPECT_EQ(fs.getHisDbFile(), d + "cmdhis.db");
    EXPECT_EQ(fs.getDeviceIconDir(), d + "device_icons/");
    // The bundled files are reached through static methods, without an instance or init().
    EXPECT_EQ(FileSys::getFixConfigFile(), FileSys::getAssetsDir() + "assets/conf/fix_varnel.ini");
    EXPECT_TRUE(FileSys::getBinDir().endsWith("/assets/bin/linux/"));
    EXPECT_TRUE(QFile::exists(FileSys::getFixConfigFile()));
}

TEST_F(FileSysTest, DataFolderThatCannotBeMadeThrows)
{
    // A plain file takes the name of a folder in the data path, so making that folder fails
    // whatever rights the user has.
    m_dir.write("Corvane", "a file where a folder should be");
    FileSys fs(m_log.log());
    EXPECT_THROW(fs.init(), std::runtime_error);
}

} // namespace
