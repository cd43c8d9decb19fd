#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/launch_url.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

const QString kProgram = QStringLiteral(VARNEL_PACKAGE_DIR "/bin/Corvane_Varnel");

QString launchUrl(const QString& userId)
{
    const QByteArray json = R"({"cliSvrBase":"https://hub.example","userId":")" + userId.toUtf8()
        + R"(","deviceId":"dev-)" + userId.toUtf8() + R"(","ticket":"T-SECRET"})";
    return launchUrlOf(json) + "/";
}

// Processes of the program, by id, whose arguments are exactly args.
QList<qint64> instancesWith(const QStringList& args)
{
    QList<qint64> found;
    const QString program = QFileInfo(kProgram).canonicalFilePath();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != program)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QList<QByteArray> parts = cmdline.readAll().split('\0');
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        QStringList given;
        for (qsizetype i = 1; i < parts.size(); ++i)
            given.append(QString::fromUtf8(parts.at(i)));
        if (given == args)
            found.append(pid);
    }
    return found;
}

// Two real processes of the program over a temporary data folder and runtime folder.
class InstanceHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_DATA_HOME", m_data.path());
        m_environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.remove("VARNEL_NEW_INSTANCE");
        m_environment.remove("VARNEL_TEST_LOGIN_USER");
    }

    void TearDown() override
    {
        for (qint64 pid : m_started)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished(5000);
        }
    }

    // The first instance, logged in as the user by the development builds' test switch.
    void startFirst(const QString& userId)
    {
        QProcessEnvironment environment = m_environment;
        environment.insert("VARNEL_TEST_LOGIN_USER", userId);
        m_first.setProcessEnvironment(environment);
        m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_first.setStandardOutputFile(QProcess::nullDevice());
        m_first.start(kProgram, {});
        ASSERT_TRUE(m_first.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return log().contains("ipc server declare " + userId); }, 30000)) << log().toStdString();
    }

    // A second process started with the URL, as the desktop starts it; its exit code.
    int runSecond(const QString& url)
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.setStandardOutputFile(QProcess::nullDevice());
        second.start(kProgram, {url});
        if (!second.waitForStarted(10000))
            return -1;
        waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000);
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(5000);
            return -2;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

    QString log() const
    {
        QFile file(m_data.path() + "/Corvane/Varnel/log/varnel.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempDir m_data;
    TempDir m_runtime;
    QProcessEnvironment m_environment;
    QProcess m_first;
    QList<qint64> m_started;
};

} // namespace

TEST_F(InstanceHandOverTest, ALaunchForTheLoggedInUserIsHandedToTheRunningInstance)
{
    startFirst("7");
    EXPECT_EQ(runSecond(launchUrl("7")), 0);
    ASSERT_TRUE(waitUntil([&] { return log().contains("test login pending launch user 7 device dev-7"); }, 20000))
        << log().toStdString();
    const QString text = log();
    EXPECT_EQ(text.count("user id same"), 1);
    EXPECT_EQ(text.count("app start"), 1) << "the second process started a client of its own";
    EXPECT_FALSE(text.contains("T-SECRET"));
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(InstanceHandOverTest, ALaunchForAnotherUserStartsANewInstanceWithExactlyThatUrl)
{
    startFirst("7");
    const QString url = launchUrl("8");
    EXPECT_EQ(runSecond(url), 0);
    ASSERT_TRUE(waitUntil([&] {
        m_started = instancesWith({url});
        return !m_started.isEmpty();
    }, 20000)) << log().toStdString();
    EXPECT_EQ(m_started.size(), 1);
    EXPECT_TRUE(log().contains("user id different, start new app"));
    // The new instance keeps its launch instead of handing it back.
    ASSERT_TRUE(waitUntil([&] { return log().contains("parser arg succ"); }, 30000)) << log().toStdString();
    EXPECT_EQ(log().count("user id different, start new app"), 1);
    EXPECT_FALSE(log().contains("user id same"));
}
