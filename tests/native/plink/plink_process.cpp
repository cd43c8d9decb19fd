/*
 * Runs one plink as a child process over pipes and gathers everything it prints, so that a test
 * can wait for a text and then answer it. Environment, session and read handlers are set up in the
 * constructor, before start() launches anything. The handlers append to buffers that are not
 * cleared, and the waits search those buffers from the beginning.
 */
#include "tests/native/plink/plink_process.h"

#include <unistd.h>

#include <QDir>

#include "tests/support/device_rig.h"
#include "tests/support/wait_until.h"

QProcessEnvironment PlinkProcess::environment(const QString& home)
{
    // Stock plink and puttygen fall back to the account's own ~/.putty when HOME has none.
    QDir(home).mkpath(".putty");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("XDG_CONFIG_HOME");
    env.remove("PUTTYDIR");
    env.remove("SSH_AUTH_SOCK");
    return env;
}

PlinkProcess::PlinkProcess(const QString& home)
{
    m_process.setProcessEnvironment(environment(home));
    // This runs in the child before plink is executed. A new session has no controlling terminal,
    // so plink cannot ask its questions on the terminal the tests were started from.
    m_process.setChildProcessModifier([] { ::setsid(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { m_out += m_process.readAllStandardOutput(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
        // Each chunk is kept twice: joined for text searches, and by itself so that a test can
        // tell whether two texts arrived in one read.
        QByteArray bytes = m_process.readAllStandardError();
        m_err += bytes;
        m_errReads.append(bytes);
    });
}

PlinkProcess::~PlinkProcess()
{
    // A failed ASSERT leaves the test early with plink still running, so it is ended and reaped
    // here.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void PlinkProcess::start(const QStringList& args)
{
    m_process.start(DeviceRig::plinkPath(), args);
    m_process.waitForStarted(5000);
}

void PlinkProcess::send(const QByteArray& bytes)
{
    m_process.write(bytes);
    m_process.waitForBytesWritten(1000);
}

void PlinkProcess::closeInput()
{
    m_process.closeWriteChannel();
}

bool PlinkProcess::waitForOut(const QString& text, int timeoutMs)
{
    return waitUntil([&] { return out().contains(text); }, timeoutMs);
}

bool PlinkProcess::waitForErr(const QString& text, int timeoutMs)
{
    return waitUntil([&] { return err().contains(text); }, timeoutMs);
}

int PlinkProcess::waitForExit(int timeoutMs)
{
    if (!waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs))
        return -1;
    // A death by signal also gives -1, so callers cannot tell it from a time-out.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
