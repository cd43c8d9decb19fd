/*
 * Starts the packaged program as a separate process and judges its startup from outside, by its
 * log file, its data folder and its error output. The log is read again on each poll, so a test
 * first waits for a late record and then checks the order of the earlier ones. The last test makes
 * the startup fail before a log file can exist, and so reads standard error instead.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

// Starts the packaged program as a user would, over a fresh data folder, and reads its main log.
class AppStartTest : public ::testing::Test {
protected:
    void start(const QStringList& args, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both folders lie in the test's own temporary directory, so no run sees the data of
        // another; dataDir() follows from the first.
        env.insert("XDG_DATA_HOME", m_home.path());
        env.insert("XDG_RUNTIME_DIR", m_home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("VARNEL_ASSETS_DIR"); // the package finds its own assets
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(channels);
        m_process.start(VARNEL_PACKAGE_DIR "/bin/Corvane_Varnel", args);
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }

    void TearDown() override
    {
        // The program would run on by itself, so it is stopped before its data folder goes away
        // with the fixture.
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    QString dataDir() const { return m_home.path() + "/Corvane/Varnel/"; }

    // Gives the text of each record without its bracketed fields. A line that starts no record is
    // joined to the one before it, so a record of several lines counts as one; such lines before
    // the first record are dropped. No file yet gives an empty list, so callers can poll.
    QStringList mainLogTexts() const
    {
        QFile file(dataDir() + "log/varnel.log");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            const qsizetype at = line.indexOf("] [");
            // In "[10:00] [main] init log" the first match is at 6; the search from 9 finds the
            // closing bracket at 13, and the text starts at 15.
            if (at >= 0)
                texts.append(line.mid(line.indexOf("] ", at + 3) + 2));
            else if (!line.isEmpty() && !texts.isEmpty())
                texts.last() += "\n" + line;
        }
        return texts;
    }

    bool waitForLog(const QString& text)
    {
        return waitUntil([&] { return mainLogTexts().contains(text); }, 30000);
    }

    TempDir m_home;
    QProcess m_process;
};

TEST_F(AppStartTest, FreshStartLaysOutDataFolderAndLogsStartupInOrder)
{
    start({});
    // The seventh record, so the six before it are in the file once it appears.
    ASSERT_TRUE(waitForLog("init log"));
    const QStringList texts = mainLogTexts();
    ASSERT_GE(texts.size(), 7);
    EXPECT_EQ(texts[0], "app start");
    EXPECT_EQ(texts[1], "init app");
    EXPECT_EQ(texts[2], "init file sys");
    EXPECT_TRUE(texts[3].startsWith("working dir is "));
    EXPECT_EQ(texts[4], "user data dir is " + dataDir());
    EXPECT_EQ(texts[5], "init config");
    EXPECT_EQ(texts[6], "init log");
    EXPECT_FALSE(texts.contains("parser arg succ"));
    for (const char* folder : {"conf", "cli_log", "temp", "log"})
        EXPECT_TRUE(QDir(dataDir() + folder).exists()) << folder;
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(AppStartTest, LaunchUrlIsMaskedInTheStartRecord)
{
    const QString url = "cvlaunchvarnel://eyJ0aWNrZXQiOiJzZWNyZXQtdGlja2V0In0=";
    start({url});
    ASSERT_TRUE(waitForLog("init log"));
    const QStringList texts = mainLogTexts();
    // The scheme with its slashes is 17 characters long and the rest of this address 36, so the
    // record reads "<36 chars>".
    EXPECT_EQ(texts[0], "app start\n[cvlaunchvarnel://<" + QString::number(url.size() - 17) + " chars>]");
    // Looks through the raw file, since the address must not appear in a later record either.
    EXPECT_FALSE(TempDir::read(dataDir() + "log/varnel.log").contains("eyJ0aWNrZXQi"));
}

TEST_F(AppStartTest, StartOpensSessionDbAndPreparesCmdhisDb)
{
    start({});
    // Other tests may run the program at the same time, so the stale file may or may not be deleted.
    ASSERT_TRUE(waitForLog("init local cmd db"));
    // The record may be written before the file is there, so the file gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dataDir() + "cmdhis.db"); }, 30000));
    const QStringList texts = mainLogTexts();
    EXPECT_LT(texts.indexOf("init log"), texts.indexOf("init local cmd db"));
    EXPECT_TRUE(QFile::exists(dataDir() + "session.db"));
    EXPECT_FALSE(texts.contains(QRegularExpression("^open db fail")));
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

} // namespace

TEST_F(AppStartTest, AStartThatFailsBeforeTheLogOpensSaysWhyOnStandardError)
{
    // A plain file under the folder's name makes creating the folder fail.
    m_home.write("Corvane/Varnel", "a file where the data folder should be");
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Standard error must come through its own pipe here, as the test reads it; the other tests
    // just forward it.
    start({}, QProcess::SeparateChannels);
    QString errors;
    const QString reason = "zoned exception: cannot create folder " + dataDir();
    ASSERT_TRUE(waitUntil([&] {
        // Each read gives only what is new, so the pieces are gathered until the reason is
        // complete.
        errors += QString::fromUtf8(m_process.readAllStandardError());
        return errors.contains(reason);
    }, 30000)) << errors.toStdString();
    EXPECT_LT(errors.indexOf("] app start"), errors.indexOf("] init file sys"));
    EXPECT_LT(errors.indexOf("] init file sys"), errors.indexOf(reason));
}
