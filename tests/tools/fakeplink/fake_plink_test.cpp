#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

const QString fakePlink = QStringLiteral(VARNEL_BINARY_DIR "/tools/bin/fakeplink");

struct FakeRun {
    QProcess process;
    QByteArray out;
    QByteArray err;

    FakeRun(const QString& script, const QStringList& args = {}, const QString& argsFile = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VARNEL_FAKE_PLINK_SCRIPT", script);
        if (!argsFile.isEmpty())
            env.insert("VARNEL_FAKE_PLINK_ARGS", argsFile);
        process.setProcessEnvironment(env);
        // The handlers hold a pointer to this object and append, so out and err grow to the full
        // output however it is split.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { out += process.readAllStandardOutput(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { err += process.readAllStandardError(); });
        process.start(fakePlink, args);
        process.waitForStarted(5000);
    }

    // Gives -1 when the program still runs after the time-out, which the test of "hang" relies on.
    int exitCode(int timeoutMs = 5000)
    {
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs))
            return -1;
        return process.exitCode();
    }
};

} // namespace

TEST(FakePlinkTest, RecordsItsArgumentsOneRunPerLine)
{
    TempDir dir;
    const QString file = dir.file("args");
    const QStringList first{"-ssh", "-load", "non-launchable-session", "10.1.1.1", "-l", "admin", "-P", "22", "-W", "120", "-H", "40"};
    const QStringList second{"-telnet", "-load", "non-launchable-session", "host with blank", "-P", "23"};
    // The temporary lives until the end of this statement, so the first run is over before the
    // second starts and the lines keep their order.
    EXPECT_EQ(FakeRun("", first, file).exitCode(), 0);
    EXPECT_EQ(FakeRun("", second, file).exitCode(), 0);
    EXPECT_EQ(TempDir::read(file), (first.join('\t') + "\n" + second.join('\t') + "\n").toUtf8());
}

TEST(FakePlinkTest, PlaysItsScript)
{
    // The bytes e4 b8 ad form one UTF-8 character, which the script sends in two writes with a
    // pause between them.
    FakeRun run("err NOTIFY USERNAME:login as: \n"
            "expect \\n\n"
            "out \\xe4\\xb8\n"
            "sleep 50\n"
            "out \\xad\\r\\nR1>\n"
            "expect $$set_term_size(120,40);\n"
            "err COMMAND NOTIFY:reset terminal size to(120,40)\n"
            "exit 7");
    ASSERT_TRUE(waitUntil([&] { return run.err == "NOTIFY USERNAME:login as: "; }));
    EXPECT_TRUE(run.out.isEmpty()) << "it waits for the answer";
    run.process.write("adm");
    run.process.write("in\n");
    ASSERT_TRUE(waitUntil([&] { return run.out == "\xe4\xb8\xad\r\nR1>"; }));
    // Split across writes, as the client may send it.
    run.process.write("$$set_term");
    run.process.write("_size(120,40);");
    // The code 7 stands on the last step, so getting it shows that the split text was matched and
    // the script ran to its end.
    EXPECT_EQ(run.exitCode(), 7);
    EXPECT_EQ(run.err, "NOTIFY USERNAME:login as: COMMAND NOTIFY:reset terminal size to(120,40)");
}

TEST(FakePlinkTest, RelaysHangsAndRefusesBadScripts)
{
    {
        FakeRun run("out R1>\nrelay\nexit 5");
        run.process.write("show version\r");
        ASSERT_TRUE(waitUntil([&] { return run.out == "R1>show version\r"; }));
        // The end of the input ends the relay, and the script goes on to its exit step.
        run.process.closeWriteChannel();
        EXPECT_EQ(run.exitCode(), 5);
    }
    {
        FakeRun run("expect y");
        run.process.closeWriteChannel();
        EXPECT_EQ(run.exitCode(), 3) << "the input ended before the expected text";
    }
    {
        FakeRun run("hang");
        EXPECT_EQ(run.exitCode(300), -1);
        run.process.kill();
        run.process.waitForFinished();
    }
    // An unknown step, a pause that is no number, an unknown escape, and an escape without hex
    // digits.
    for (const QString& bad : {QString("shout hi"), QString("sleep soon"), QString("out \\q"), QString("out \\xZZ")}) {
        FakeRun run(bad);
        EXPECT_EQ(run.exitCode(), 2) << bad.toStdString();
        EXPECT_TRUE(run.err.startsWith("fakeplink: bad step: ")) << bad.toStdString();
    }
}
