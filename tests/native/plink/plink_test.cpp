/*
 * Drives our plink against the servers of the device rig and checks what a client would see:
 * prompts on standard error, device text on standard output, and the exit code. Most SSH tests
 * first call trustHostKey(), which answers the host-key question once in the test's HOME, so that
 * the plink under test goes straight to its login. From there a test alternates between waiting
 * for a text and sending the answer. A wait searches all output since the start, so a text that
 * was printed earlier satisfies it at once. The helpers for /proc and the challenge key serve the
 * process-lifetime and rig-profile tests.
 */
#include <csignal>
#include <memory>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include "tests/native/plink/plink_process.h"
#include "tests/support/device_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

class PlinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use rig without
        // checking it again.
        rig = DeviceRig::get();
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
    }

    // The client's own command line (its order), for the rig's loopback servers.
    QStringList args(const QString& protocol, int port, const QString& user, const QStringList& more = {}) const
    {
        QStringList a{protocol, "-load", "non-launchable-session", "127.0.0.1"};
        if (!user.isEmpty())
            a << "-l" << user;
        return a << "-P" << QString::number(port) << more;
    }

    // A HOME whose host-key cache already trusts the rig's sshd on that port, as after a first "y".
    void trustHostKey(const QString& home, const QString& profile = "device")
    {
        // This plink is still logged in when the function returns, and its destructor kills it.
        // What remains for the caller is the cache entry under home.
        PlinkProcess plink(home);
        plink.start(args("-ssh", rig->sshPort(profile), rig->user(), {"-i", convertKey(rig->keyFile(), {})}));
        ASSERT_TRUE(plink.waitForErr("Store key in cache?")) << plink.err().toStdString();
        // "y" stores the key and goes on. Waiting for the device's text afterwards makes sure that
        // the answer was processed before this plink is killed.
        plink.send("y\r");
        // Logged in: the device's prompt, or the challenge device's question.
        ASSERT_TRUE(waitUntil([&] { return plink.out().contains("R1>") || plink.out().contains(" Response: "); }, 10000))
            << plink.err().toStdString();
    }

    // The key in stock plink's format, made by the real puttygen as the client makes it.
    QString convertKey(const QString& keyFile, const QByteArray& passphrase)
    {
        // The counter gives each conversion a file of its own. A test that calls trustHostKey()
        // and then converts a key itself gets key-1.ppk and key-2.ppk.
        const QString out = temp.file("key-" + QString::number(++keys) + ".ppk");
        QProcess puttygen;
        puttygen.setProcessEnvironment(PlinkProcess::environment(temp.path()));
        // Without a controlling terminal puttygen cannot put a passphrase question on the
        // developer's terminal; the passphrase goes in through the pipe.
        puttygen.setChildProcessModifier([] { ::setsid(); });
        // puttygen is expected in the same directory as our plink.
        puttygen.start(QFileInfo(DeviceRig::plinkPath()).dir().filePath("puttygen"), {keyFile, "-o", out});
        EXPECT_TRUE(puttygen.waitForStarted(5000));
        if (!passphrase.isEmpty())
            puttygen.write(passphrase + "\n");
        // The checks here are EXPECT because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns a string.
        EXPECT_TRUE(puttygen.waitForFinished(10000));
        EXPECT_EQ(puttygen.exitCode(), 0) << puttygen.readAllStandardError().toStdString();
        EXPECT_TRUE(QFile::exists(out));
        return out;
    }

    const DeviceRig* rig = nullptr;
    // Serves as HOME for most plinks and for puttygen, and also holds the converted keys.
    TempDir temp;
    int keys = 0;
};

// The processes whose parent is pid, alive (zombies do not count).
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        // Some entries of /proc are not processes, and a process can end between the listing and
        // this open. Both are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The line reads "pid (name) state parent ...", and the name may itself contain spaces and
        // parentheses. Cutting after the last ")" keeps the fields in place: "42 (a) b) S 7 1"
        // gives "S" as field 0 and "7" as field 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == pid)
            out << entry.toLongLong();
    }
    return out;
}

// RSA PKCS #1 v1.5 with the rig's challenge key, as the client answers challenges.
QByteArray decipher(const QByteArray& base64)
{
    const DeviceRig* rig = DeviceRig::get();
    QFile file(rig->challengeKeyFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = file.readAll();
    // The BIO reads from pem's own memory without copying it, so pem has to stay alive until the
    // key is parsed. After that the BIO can be freed at once.
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr), &EVP_PKEY_free);
    BIO_free(bio);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
    const QByteArray sealed = QByteArray::fromBase64(base64);
    unsigned char out[512];
    // Goes in as the capacity of the buffer and comes out as the length of the plain text. 512
    // bytes are enough for RSA keys of up to 4096 bits.
    size_t size = sizeof out;
    // A step that fails ends in an empty result, which the caller catches by checking the length
    // of the code.
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_decrypt(ctx.get(), out, &size, reinterpret_cast<const unsigned char*>(sealed.constData()),
                            static_cast<size_t>(sealed.size())) <= 0)
        return {};
    return QByteArray(reinterpret_cast<char*>(out), static_cast<qsizetype>(size));
}

// A killed process stays in /proc as a zombie until its parent reaps it, so finding the entry is
// not enough. The state letter comes right after the name, and "Z" counts as dead.
bool alive(qint64 pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

} // namespace

TEST_F(PlinkTest, RefusesEveryCommandLineTheClientDoesNotBuild)
{
    struct Case {
        QStringList args;
        QString reason;
    };
    // "0" is a number but not a usable port. "80x" begins with digits, so a parser that stops at
    // the first other character would accept it. A missing host name and an empty one are separate
    // cases with separate reasons.
    const QList<Case> cases{
        {{"-ssh", "127.0.0.1", "-P", "22", "-pw", "secret"}, "unknown option -pw"},
        {{"-ssh", "-load", "x", "-oProxyCommand=touch /tmp/x"}, "-oProxyCommand=touch /tmp/x"},
        {{"-telnet", "--", "127.0.0.1"}, "--"},
        {{"-ssh", "-P", "22"}, "no host name given"},
        {{"-ssh", "127.0.0.1", "-l"}, "option -l needs a value"},
        {{"-ssh", "127.0.0.1", "-P", "0"}, "invalid value for -P"},
        {{"-ssh", "127.0.0.1", "-W", "80x"}, "invalid value for -W"},
        {{"-ssh", "127.0.0.1", "other.host"}, "unexpected argument other.host"},
        {{"-ssh", ""}, "empty host name"},
    };
    for (const Case& c : cases) {
        PlinkProcess plink(temp.path());
        plink.start(c.args);
        EXPECT_EQ(plink.waitForExit(), 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(plink.err().startsWith("FATAL ERROR: ")) << plink.err().toStdString();
        EXPECT_TRUE(plink.err().contains(c.reason)) << plink.err().toStdString();
        // The reason belongs on standard error; standard output is left for what the device says.
        EXPECT_TRUE(plink.out().isEmpty());
    }
}

TEST_F(PlinkTest, SshPasswordLoginAnnouncesThePromptAndReachesTheDevice)
{
    // Without this the first question would be the one about the host key, not the password.
    trustHostKey(temp.path());
    PlinkProcess plink(temp.path());
    plink.start(args("-ssh", rig->sshPort(), rig->user(), {"-W", "100", "-H", "30"}));

    ASSERT_TRUE(plink.waitForErr("NOTIFY PASSWORD:")) << plink.err().toStdString();
    // Marker and prompt in one write, so the client sees them in one piece.
    const QByteArray prompt = rig->user().toUtf8() + "@127.0.0.1's password: ";
    bool together = false;
    // The joined text cannot show where one read ended, so the single reads are searched. It is
    // enough that one of them holds the marker directly followed by the prompt, whatever else it
    // carries.
    for (const QByteArray& read : plink.errReads())
        together = together || read.contains("NOTIFY PASSWORD:" + prompt);
    EXPECT_TRUE(together) << plink.err().toStdString();

    plink.send(rig->password().toUtf8() + "\r");
    ASSERT_TRUE(plink.waitForOut("R1>")) << plink.err().toStdString();
    plink.send("enable\r");
    ASSERT_TRUE(plink.waitForOut("Password: "));
    plink.send(rig->enablePassword().toUtf8() + "\r");
    ASSERT_TRUE(plink.waitForOut("R1#"));
    plink.send("exit\r");
    EXPECT_EQ(plink.waitForExit(), 0);

    // Typed secrets are never echoed or printed.
    const QString all = plink.out() + plink.err();
    EXPECT_FALSE(all.contains(rig->password()));
    EXPECT_FALSE(all.contains(rig->enablePassword()));
}

TEST_F(PlinkTest, AsksTheUserNameWhenNoneIsGiven)
{
    trustHostKey(temp.path());
    PlinkProcess plink(temp.path());
    // The empty user leaves out -l, so plink has to ask for the name.
    plink.start(args("-ssh", rig->sshPort(), {}, {"-i", convertKey(rig->keyFile(), {})}));

    ASSERT_TRUE(plink.waitForErr("NOTIFY USERNAME:login as: "));
    // An exact comparison with the first read: nothing is printed before the marker, and no line
    // end follows the prompt.
    EXPECT_EQ(plink.errReads().first(), "NOTIFY USERNAME:login as: ");
    // An empty answer asks again; the client ends the answer with LF.
    plink.send("\n");
    // The first prompt is still in the buffer, so waitForErr() would return at once. Counting to 2
    // proves that the question came again.
    ASSERT_TRUE(waitUntil([&] { return plink.err().count("NOTIFY USERNAME:login as: ") == 2; }));
    // Name and command go out in one write. The LF ends the name, and "size\r" has to be held back
    // until there is a session to receive it.
    plink.send(rig->user().toUtf8() + "\nsize\r");
    ASSERT_TRUE(plink.waitForErr("Using username \"" + rig->user() + "\"."));
    // What was typed after the name reaches the device once the session is up.
    ASSERT_TRUE(plink.waitForOut("80 24\r\nR1>")) << plink.out().toStdString();
    plink.send("exit\r");
    EXPECT_EQ(plink.waitForExit(), 0);
}

TEST_F(PlinkTest, UnknownHostKeyWaitsForTheUsersAnswer)
{
    // The key is the same for the three cases, so it is converted once, outside the loop.
    const QString key = convertKey(rig->keyFile(), {});
    struct Case {
        QByteArray answer;
        bool continues;
    };
    // "y" stores the key and connects, "n" connects without storing it, and a bare Return abandons
    // the connection.
    for (const Case& c : {Case{"y\r", true}, Case{"n\r", true}, Case{"\r", false}}) {
        // Each case needs a fresh HOME: once "y" has stored the key, the question would not be
        // asked again.
        TempDir home;
        PlinkProcess plink(home.path());
        plink.start(args("-ssh", rig->sshPort(), rig->user(), {"-i", key}));
        ASSERT_TRUE(plink.waitForErr("Store key in cache?")) << plink.err().toStdString();
        EXPECT_TRUE(plink.err().contains("The host key is not cached for this server"));
        EXPECT_TRUE(plink.err().contains("ssh-ed25519 255 SHA256:"));

        // Nothing happens until the user answers.
        EXPECT_FALSE(waitUntil([&] { return plink.out().contains("R1>"); }, 1000));
        plink.send(c.answer);
        if (c.continues) {
            ASSERT_TRUE(plink.waitForOut("R1>")) << c.answer.toStdString() << plink.err().toStdString();
            plink.send("exit\r");
            EXPECT_EQ(plink.waitForExit(), 0);
        } else {
            // Stock plink gives up with its own words (and exit code 0, passed on as it is).
            EXPECT_EQ(plink.waitForExit(), 0);
            EXPECT_TRUE(plink.err().contains("Connection abandoned.")) << plink.err().toStdString();
            EXPECT_FALSE(plink.out().contains("R1>"));
        }
    }
}

TEST_F(PlinkTest, ResizesTheSshTerminal)
{
    trustHostKey(temp.path());
    PlinkProcess plink(temp.path());
    plink.start(args("-ssh", rig->sshPort(), rig->user(), {"-i", convertKey(rig->keyFile(), {}), "-W", "100", "-H", "30"}));
    ASSERT_TRUE(plink.waitForOut("R1>")) << plink.err().toStdString();
    plink.send("size\r");
    ASSERT_TRUE(plink.waitForOut("100 30\r\n"));

    // Split across writes, as pipes may deliver it.
    plink.send("$$set_term_");
    // The pauses make it likely that the pieces arrive in separate reads, so that the command has
    // to be put together from three parts.
    QThread::msleep(100);
    plink.send("size(120,");
    QThread::msleep(100);
    plink.send("40);");
    ASSERT_TRUE(plink.waitForErr("COMMAND NOTIFY:reset terminal size to(120,40)"));
    EXPECT_TRUE(plink.err().endsWith("COMMAND NOTIFY:reset terminal size to(120,40)")) << "no line end after the notice";
    plink.send("size\r");
    ASSERT_TRUE(plink.waitForOut("120 40\r\n"));
    // The device echoes what is typed, so a command passed on to it would show up here.
    EXPECT_FALSE(plink.out().contains("set_term_size"));

    // Text that only looks like the command is ordinary input.
    plink.send("$$set_term_size(12,x);\r");
    // "x" is not a number, so the whole text goes through to the device, which echoes and rejects
    // it.
    ASSERT_TRUE(plink.waitForOut("$$set_term_size(12,x);\r\n% Invalid input"));
    plink.send("size\r");
    ASSERT_TRUE(plink.waitForOut("120 40\r\nR1>"));
    plink.send("exit\r");
    EXPECT_EQ(plink.waitForExit(), 0);
}

TEST_F(PlinkTest, TelnetReachesTheDevicesOwnLoginAndResizes)
{
    PlinkProcess plink(temp.path());
    // Telnet has no host key to trust, and no user is passed because the device asks for the name
    // itself.
    plink.start(args("-telnet", rig->telnetPort(), {}, {"-W", "90", "-H", "20"}));

    ASSERT_TRUE(plink.waitForOut("Username: ")) << plink.err().toStdString();
    EXPECT_FALSE(plink.err().contains("NOTIFY")) << "Telnet prompts are the device's own";
    plink.send(rig->user().toUtf8() + "\r");
    ASSERT_TRUE(plink.waitForOut("Password: "));
    plink.send(rig->password().toUtf8() + "\r");
    ASSERT_TRUE(plink.waitForOut("R1>"));
    plink.send("size\r");
    ASSERT_TRUE(plink.waitForOut("90 20\r\n"));
    plink.send("$$set_term_size(132,50);");
    ASSERT_TRUE(plink.waitForErr("COMMAND NOTIFY:reset terminal size to(132,50)"));
    plink.send("size\r");
    ASSERT_TRUE(plink.waitForOut("132 50\r\n"));
    plink.send("exit\r");
    EXPECT_EQ(plink.waitForExit(), 0);
    EXPECT_FALSE(plink.out().contains(rig->password()));
}

TEST_F(PlinkTest, ClosedPortIsAFatalErrorWithTheReason)
{
    // A port that was free a moment ago; nothing listens there.
    QTcpServer probe;
    // Listening without naming a port lets the system pick a free one.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The port has to be read before close(), because a server that is not listening reports 0.
    const int port = probe.serverPort();
    probe.close();
    for (const QString& protocol : {QString("-ssh"), QString("-telnet")}) {
        PlinkProcess plink(temp.path());
        // The connection fails before any login, so the user name does not matter.
        plink.start(args(protocol, port, "nobody"));
        EXPECT_EQ(plink.waitForExit(), 1) << protocol.toStdString();
        EXPECT_TRUE(plink.err().contains("FATAL ERROR: Connection refused")) << plink.err().toStdString();
    }
}

TEST_F(PlinkTest, KeyWithPassphraseAsksForItWithTheMarker)
{
    trustHostKey(temp.path());
    // trustHostKey() has already made key-1.ppk, so this becomes key-2.ppk. The prompt below
    // therefore shows the key's comment, not its file name.
    const QString key = convertKey(rig->passphraseKeyFile(), rig->keyPassphrase().toUtf8());
    PlinkProcess plink(temp.path());
    plink.start(args("-ssh", rig->sshPort(), rig->user(), {"-i", key}));

    ASSERT_TRUE(plink.waitForErr("NOTIFY PASSWORD:Passphrase for key \"rig-key-pp\": ")) << plink.err().toStdString();
    plink.send(rig->keyPassphrase().toUtf8() + "\r");
    ASSERT_TRUE(plink.waitForOut("R1>")) << plink.err().toStdString();
    plink.send("exit\r");
    EXPECT_EQ(plink.waitForExit(), 0);
    EXPECT_FALSE((plink.out() + plink.err()).contains(rig->keyPassphrase()));
}

TEST_F(PlinkTest, EndsWithStockPlinkAndStockPlinkEndsWithIt)
{
    trustHostKey(temp.path());
    const QString key = convertKey(rig->keyFile(), {});
    // Returns the result of the wait instead of asserting, so that a failure ends the test itself
    // and not just the lambda.
    auto loggedIn = [&](PlinkProcess& plink) {
        plink.start(args("-ssh", rig->sshPort(), rig->user(), {"-i", key}));
        return plink.waitForOut("R1>");
    };
    {
        // The remote end closes: stock plink's exit code comes through.
        PlinkProcess plink(temp.path());
        ASSERT_TRUE(loggedIn(plink));
        plink.send("exit\r");
        EXPECT_EQ(plink.waitForExit(), 0);
    }
    {
        // The client closes our input: the session ends as a closed terminal ends it.
        PlinkProcess plink(temp.path());
        ASSERT_TRUE(loggedIn(plink));
        plink.closeInput();
        // Any exit code will do here; only a time-out or a death by signal gives -1.
        EXPECT_NE(plink.waitForExit(), -1);
    }
    // SIGKILL cannot be caught, so the end of stock plink must not depend on a handler in ours.
    for (int sig : {SIGKILL, SIGTERM}) {
        PlinkProcess plink(temp.path());
        ASSERT_TRUE(loggedIn(plink));
        // The child has to be found before the kill. Once our plink is dead, the child gets
        // another parent and a search by this pid no longer finds it.
        const QList<qint64> stock = childrenOf(plink.pid());
        ASSERT_EQ(stock.size(), 1);
        EXPECT_EQ(QFile::symLinkTarget("/proc/" + QString::number(stock.first()) + "/exe"), "/usr/bin/plink");

        ::kill(static_cast<pid_t>(plink.pid()), sig);
        // Collects our plink. The result is not checked, because a death by signal reads as -1.
        plink.waitForExit();
        EXPECT_TRUE(waitUntil([&] { return !alive(stock.first()); }, 5000)) << "stock plink outlived ours, signal " << sig;
    }
}

TEST_F(PlinkTest, RigProfilesAnswerOverSshAndTelnet)
{
    trustHostKey(temp.path(), "challenge");
    {
        // The challenge device: the code comes back deciphered with the rig's private key.
        PlinkProcess plink(temp.path());
        plink.start(args("-ssh", rig->sshPort("challenge"), rig->user(), {"-i", convertKey(rig->keyFile(), {})}));
        ASSERT_TRUE(plink.waitForOut(" Response: ")) << plink.err().toStdString();
        const QString out = plink.out();
        // 11 is the length of "Challenge: ", so start points at the first character of the base64
        // text, which runs up to " Response: ". Line breaks inside it would do no harm, since
        // fromBase64 skips characters outside its alphabet.
        const qsizetype start = out.indexOf("Challenge: ") + 11;
        const QByteArray code = decipher(out.mid(start, out.indexOf(" Response: ") - start).toLatin1());
        ASSERT_EQ(code.size(), 6);
        plink.send(code + "\r");
        ASSERT_TRUE(plink.waitForOut("R1>"));
        plink.send("exit\r");
        EXPECT_EQ(plink.waitForExit(), 0);
    }
    {
        PlinkProcess plink(temp.path());
        plink.start(args("-telnet", rig->telnetPort("jump"), {}));
        ASSERT_TRUE(plink.waitForOut("Username: "));
        plink.send(rig->user().toUtf8() + "\r" + rig->password().toUtf8() + "\r");
        ASSERT_TRUE(plink.waitForOut("jump$ "));
        plink.send("ssh -l admin 10.0.0.2\r");
        ASSERT_TRUE(plink.waitForOut("Password: "));
        plink.send(rig->password().toUtf8() + "\r");
        ASSERT_TRUE(plink.waitForOut("R2>"));
        // The first exit leaves R2 and returns to the jump host, the second ends the session
        // there.
        plink.send("exit\rexit\r");
        EXPECT_EQ(plink.waitForExit(), 0);
    }
}
