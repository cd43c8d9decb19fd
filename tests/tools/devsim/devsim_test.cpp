/*
 * Drives the device simulator over a pseudo-terminal and checks the bytes it prints in answer to
 * typed lines. A test waits for a prompt before it types, and calls take() to move the start of
 * the next search past text already seen; without that a wait could match an old prompt and return
 * at once. The full output stays available through output(), so the checks that a password is not
 * echoed cover the whole session, including text already taken. Where a run is meant to end, its
 * exit code tells how: 0 for a normal exit, 1 for a failed login or challenge, 2 for refused
 * settings.
 */
#include <memory>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QElapsedTimer>
#include <QFile>

#include "tests/support/device_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/devsim/pty_session.h"

namespace {

// The credentials devsim() puts before a test's own options; the passwords typed in the tests must
// match them.
const QStringList device{"--user=admin", "--password=pw1", "--enable_password=en1"};

// The session is owned by the test, so the program is killed when the test leaves its scope, also
// when an ASSERT ends it early.
std::unique_ptr<PtySession> devsim(const QStringList& args, int columns = 80, int rows = 24)
{
    return std::make_unique<PtySession>(DeviceRig::devsimPath(), device + args, columns, rows);
}

// An RSA key pair: the device gets the public half, the test answers with the private one.
class ChallengeKey {
public:
    explicit ChallengeKey(const TempDir& dir)
        : m_key(EVP_RSA_gen(2048), &EVP_PKEY_free)
        , m_publicFile(dir.file("challenge_pub.pem"))
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key.get());
        char* data = nullptr;
        long size = BIO_get_mem_data(bio, &data);
        // The pointer leads into the BIO's own buffer, so the bytes are copied and written before
        // the BIO is freed.
        dir.write("challenge_pub.pem", QByteArray(data, size));
        BIO_free(bio);
    }

    QString publicFile() const { return m_publicFile; }

    // Undoes the base64 and then the RSA encryption with the private key. The result is empty when
    // OpenSSL reports a failure, which the caller notices by the length.
    QByteArray decipher(const QByteArray& base64) const
    {
        const QByteArray sealed = QByteArray::fromBase64(base64);
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(m_key.get(), nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY_decrypt_init(ctx.get());
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
        unsigned char out[512];
        // Holds the buffer's capacity going in and the length of the plain text coming out. A
        // 2048-bit key gives at most 256 bytes, so 512 is enough.
        size_t size = sizeof out;
        const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
        if (EVP_PKEY_decrypt(ctx.get(), out, &size, in, static_cast<size_t>(sealed.size())) <= 0)
            return {};
        return QByteArray(reinterpret_cast<char*>(out), static_cast<qsizetype>(size));
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
    QString m_publicFile;
};

// The challenge text of "Challenge: <text> Response: ".
QByteArray challengeOf(const QByteArray& output)
{
    // The marker is 11 characters long. For "Challenge: QUJD Response: " the text starts at 11 and
    // " Response: " is found at 15, so 4 characters are taken. The caller must first have waited
    // for the response prompt.
    const qsizetype start = output.indexOf("Challenge: ") + 11;
    return output.mid(start, output.indexOf(" Response: ") - start);
}

} // namespace

TEST(DevsimTest, TelnetLoginTakesThreeTries)
{
    {
        auto d = devsim({"--login=userpass"});
        ASSERT_TRUE(d->waitFor("\r\nUser Access Verification\r\n\r\nUsername: "));
        d->send("admin\r");
        ASSERT_TRUE(d->waitFor("Password: "));
        d->send("wrong\r");
        ASSERT_TRUE(d->waitFor("\r\n% Login invalid\r\n\r\nUsername: "));
        // Drops the first round's prompts, or the next wait for "Password: " would match the old
        // one and the password would go out too early.
        d->take();
        // CR LF from a Telnet client ends the line once.
        d->send("admin\r\n");
        ASSERT_TRUE(d->waitFor("Password: "));
        d->send("pw1\r\n");
        ASSERT_TRUE(d->waitFor("R1>"));
        EXPECT_FALSE(d->output().contains("pw1")) << "the password is not echoed";
        EXPECT_FALSE(d->output().contains("wrong"));
    }
    auto d = devsim({"--login=userpass"});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(d->waitFor("Username: "));
        // Taken before the next try is sent, so that the next round waits for a new "Username: "
        // and not this one.
        d->take();
        // Name and password go out in one write, so the device must keep the second line until it
        // asks for the password.
        d->send("admin\rbad\r");
    }
    EXPECT_EQ(d->waitForExit(), 1);
    EXPECT_TRUE(d->output().endsWith("% Login invalid\r\n"));
}

TEST(DevsimTest, EnableLeadsToThePrivilegedPrompt)
{
    auto d = devsim({});
    ASSERT_TRUE(d->waitFor("R1>"));
    d->send("enable\r");
    ASSERT_TRUE(d->waitFor("enable\r\nPassword: "));
    d->send("nope\r");
    // A wrong enable password leads back to the user prompt and does not end the session.
    ASSERT_TRUE(d->waitFor("\r\n% Access denied\r\n\r\nR1>"));
    d->send("enable\ren1\r");
    ASSERT_TRUE(d->waitFor("R1#"));
    EXPECT_FALSE(d->output().contains("en1\r"));
    d->take();
    d->send("disable\r");
    ASSERT_TRUE(d->waitFor("disable\r\nR1>"));
}

TEST(DevsimTest, RunningConfigPagesUnlessTerminalLengthIsZero)
{
    auto d = devsim({});
    ASSERT_TRUE(d->waitFor("R1>"));
    d->take();
    d->send("show running-config\r");
    ASSERT_TRUE(d->waitFor(" --More-- "));
    QByteArray page = d->take();
    // A terminal of 24 rows shows 23 lines of text and keeps the last row for the --More-- prompt,
    // which has no line end. The echoed command adds one more, giving 24.
    EXPECT_EQ(page.count("\r\n"), 1 + 23) << "the echoed command and one page";
    d->send("\r"); // one more line
    ASSERT_TRUE(d->waitFor(" --More-- "));
    EXPECT_EQ(d->take().count("\r\n"), 1);
    d->send(" "); // one more page
    ASSERT_TRUE(d->waitFor(" --More-- "));
    EXPECT_EQ(d->take().count("\r\n"), 23);
    d->send("q");
    ASSERT_TRUE(d->waitFor("R1>"));
    d->take();

    d->send("terminal length 0\rshow running-config\r");
    // Waits for the last line of the configuration together with the prompt, so that the text
    // taken next is the whole answer.
    ASSERT_TRUE(d->waitFor("end\r\n\r\nR1>"));
    const QByteArray all = d->take();
    EXPECT_FALSE(all.contains("--More--"));
    EXPECT_TRUE(all.contains("Building configuration...\r\n"));
    // At 23 lines a page, 150 lines would have stopped six times, so the missing --More-- does not
    // come from a short answer.
    EXPECT_GE(all.count("\r\n"), 150);
}

TEST(DevsimTest, CommandsAnswerAsARouterDoes)
{
    auto d = devsim({"--hostname=EDGE7"});
    ASSERT_TRUE(d->waitFor("EDGE7>"));
    d->take();

    d->send("show big 2500\r");
    ASSERT_TRUE(d->waitFor("line 2500\r\nEDGE7>"));
    const QByteArray big = d->take();
    EXPECT_TRUE(big.contains("\r\nline 1\r\n"));
    // One line end for the echoed command and one for each of the 2500 lines; the prompt after
    // them has none.
    EXPECT_EQ(big.count("\r\n"), 1 + 2500);

    d->send("show version\r");
    ASSERT_TRUE(d->waitFor("Configuration register is 0x0101\r\nEDGE7>"));
    EXPECT_TRUE(d->take().contains("EDGE7 uptime is 3 weeks, 2 days, 4 hours, 11 minutes\r\n"));
    // "tick" moves the uptime on, so that the next run differs by that line.
    d->send("tick\r");
    ASSERT_TRUE(d->waitFor("tick\r\nEDGE7>"));
    d->take();
    d->send("show version\r");
    ASSERT_TRUE(d->waitFor("Configuration register is 0x0101\r\nEDGE7>"));
    EXPECT_TRUE(d->take().contains("EDGE7 uptime is 3 weeks, 2 days, 4 hours, 12 minutes\r\n"));

    d->send("show nothing\r");
    ASSERT_TRUE(d->waitFor("show nothing\r\n% Invalid input detected at '^' marker.\r\nEDGE7>"));

    // Line editing: the erased letters never reach the command.
    d->take();
    // The literal is split because a hex escape takes every hex digit after it: "\x7fe" would be
    // read as one escape. The device gets s, i, z, x, delete, e, which leaves "size".
    d->send("sizx\x7f" "e\r");
    ASSERT_TRUE(d->waitFor("80 24\r\nEDGE7>"));

    QElapsedTimer timer;
    timer.start();
    d->send("slow\r");
    ASSERT_TRUE(d->waitFor("slow line 1\r\nslow line 2\r\nslow line 3\r\nEDGE7>"));
    // The timer starts before the command is sent, so the second covers the wait for all three
    // lines and the prompt.
    EXPECT_GE(timer.elapsed(), 1000) << "its lines are spread over time";

    d->send("exit\r");
    EXPECT_EQ(d->waitForExit(), 0);
}

TEST(DevsimTest, SizeFollowsTheTerminal)
{
    auto d = devsim({}, 100, 30);
    ASSERT_TRUE(d->waitFor("R1>"));
    d->send("size\r");
    ASSERT_TRUE(d->waitFor("size\r\n100 30\r\nR1>"));
    d->take();
    // The size changes while the program runs, and before the command is sent, so the second
    // answer must come from a fresh look at the terminal.
    d->resize(132, 50);
    d->send("size\r");
    ASSERT_TRUE(d->waitFor("size\r\n132 50\r\nR1>"));
}

TEST(DevsimTest, ChallengeComesBeforeThePrompt)
{
    // Holds the public key file, so it must outlive the three devices that are given its path.
    TempDir dir;
    ChallengeKey key(dir);
    struct Case {
        QString response;
        bool right;
        // For a code of 123456 the answer is "pw1123456" when the password goes in front, and
        // "123456" when the code stands alone.
        QByteArray answer(const QByteArray& code) const
        {
            // As long as a real code, so that the length alone does not give the wrong answer
            // away.
            if (!right)
                return "000000";
            return response == "password+code" ? "pw1" + code : code;
        }
    };
    for (const Case& c : {Case{"code", true}, Case{"password+code", true}, Case{"code", false}}) {
        // Each case gets a device of its own, since the refused one exits.
        auto d = devsim({"--login=userpass", "--challenge_key=" + key.publicFile(), "--challenge_response=" + c.response});
        ASSERT_TRUE(d->waitFor("Username: "));
        d->send("admin\rpw1\r");
        ASSERT_TRUE(d->waitFor(" Response: "));
        // One write holds the whole challenge, as the client matches it within one piece.
        const QByteArray code = key.decipher(challengeOf(d->output()));
        // Stops here when the challenge could not be deciphered, as the result is then empty, and
        // shows what the device printed.
        ASSERT_EQ(code.size(), 6) << d->output().toStdString();
        d->send(c.answer(code) + "\r");
        if (c.right) {
            ASSERT_TRUE(d->waitFor("R1>")) << c.response.toStdString();
        } else {
            EXPECT_EQ(d->waitForExit(), 1);
            EXPECT_TRUE(d->output().endsWith("% Challenge failed\r\n"));
        }
        // The code reaches the test only in enciphered form, so finding it in the output would
        // mean the device printed the typed response.
        EXPECT_FALSE(d->output().contains(code)) << "the response is not echoed";
    }
}

TEST(DevsimTest, JumpHostLeadsIntoANestedDevice)
{
    auto d = devsim({"--mode=jump", "--nested_hostname=R2", "--jump_confirm=1"});
    ASSERT_TRUE(d->waitFor("jump$ "));
    // The name is given on the command line, so ssh goes on to ask only for the password, while
    // the telnet login below asks for both.
    d->send("ssh -l admin -p 2222 10.0.0.2\r");
    ASSERT_TRUE(d->waitFor("Are you sure you want to continue connecting (yes/no)? "));
    d->send("yes\r");
    ASSERT_TRUE(d->waitFor("Password: "));
    d->send("wrong\r");
    ASSERT_TRUE(d->waitFor("Permission denied, please try again.\r\nPassword: "));
    d->send("pw1\r");
    ASSERT_TRUE(d->waitFor("R2>"));
    d->send("exit\r");
    ASSERT_TRUE(d->waitFor("Connection to 10.0.0.2 closed.\r\njump$ "));
    // The ssh session has already shown "R2>", so without this the telnet login's wait for that
    // prompt would pass at once.
    d->take();

    d->send("telnet 10.0.0.3 23\r");
    ASSERT_TRUE(d->waitFor("Connected to 10.0.0.3.\r\nEscape character is '^]'.\r\n\r\nUser Access Verification\r\n\r\nUsername: "));
    d->send("admin\rpw1\r");
    ASSERT_TRUE(d->waitFor("R2>"));
    d->send("enable\ren1\r");
    ASSERT_TRUE(d->waitFor("R2#"));
    // Leaving from the privileged prompt closes the nested device as well; one exit leads back to
    // the jump host.
    d->send("exit\r");
    ASSERT_TRUE(d->waitFor("Connection closed by foreign host.\r\njump$ "));
    d->take();

    d->send("ping 10.0.0.9\r");
    ASSERT_TRUE(d->waitFor("ping: command not found\r\njump$ "));
    d->send("exit\r");
    EXPECT_EQ(d->waitForExit(), 0);
}

TEST(DevsimTest, JumpboxAsksItsOwnPromptsAndCommandTwo)
{
    auto d = devsim({"--mode=jumpbox", "--login=userpass", "--jb_login_prompt=Login as: ", "--jb_yes_no=Continue (yes/no)?",
                     "--jb_enable_cmd=su", "--jb_enable_prompt=root# ", "--jb_split=1", "--jb_stderr=ERROR: boom"});
    ASSERT_TRUE(d->waitFor("Login as: "));
    d->send("admin\r");
    ASSERT_TRUE(d->waitFor("password: "));
    d->send("pw1\r");
    ASSERT_TRUE(d->waitFor("ERROR: boom"));
    ASSERT_TRUE(d->waitFor("Continue (yes/no)?"));
    d->send("y\r");
    ASSERT_TRUE(d->waitFor("jump> "));
    d->take();
    // Sends the command and a wrong password in one write; the refusal must return to the jump
    // box's own prompt, where the command can be tried again.
    d->send("su\rwrong\r");
    ASSERT_TRUE(d->waitFor("% Access denied\r\njump> ")) << d->output().toStdString();
    d->send("su\ren1\r");
    ASSERT_TRUE(d->waitFor("root# "));
    EXPECT_FALSE(d->output().contains("en1")) << "the password is not echoed";
    d->send("exit\r");
    ASSERT_TRUE(d->waitFor("bye\r\n"));
    EXPECT_EQ(d->waitForExit(), 0);

    // With no prompts set, the jump box uses its own defaults, and a single wrong password ends it
    // with code 1.
    auto refused = devsim({"--mode=jumpbox", "--login=userpass"});
    ASSERT_TRUE(refused->waitFor("login: "));
    refused->send("admin\rnot-it\r");
    ASSERT_TRUE(refused->waitFor("Login incorrect\r\n"));
    EXPECT_EQ(refused->waitForExit(), 1);

    auto silent = devsim({"--mode=jumpbox", "--login=userpass", "--jb_silent=1"});
    // This wait is meant to run out, so it is kept far shorter than the default of five seconds.
    EXPECT_FALSE(silent->waitFor("login", 300));
    EXPECT_TRUE(silent->output().isEmpty());
}

TEST(DevsimTest, RefusesUnknownSettings)
{
    TempDir dir;
    // The first setting has a name that other tests pass as an option, so the second one is there
    // to cause the refusal.
    const QString config = dir.write("devsim.conf", "hostname=R9\nprompt_color=red\n");
    for (const QStringList& args : {QStringList{"--config=" + config}, QStringList{"--bogus=1"}, QStringList{"plain"},
                                    QStringList{"--jb_bogus=1"}}) {
        // Started without devsim(), so that the arguments under test are the whole command line.
        PtySession d(DeviceRig::devsimPath(), args);
        EXPECT_EQ(d.waitForExit(), 2) << args.join(' ').toStdString();
    }
}
