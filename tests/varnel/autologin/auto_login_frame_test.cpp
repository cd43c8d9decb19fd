/*
 * Feeds device output to an AutoLoginFrame by hand and collects the commands it would type, so no
 * terminal or device is needed. rawInput looks for challenges and returns whether it handled the
 * piece, while input moves the login through its modes. The fixture's single mode ends at the ">"
 * prompt, and that is the point after which challenges are no longer answered.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "tests/varnel/autologin/challenge_keys.h"
#include "tests/varnel/autologin/log_tail.h"
#include "varnel/autologin/auto_login_frame.h"
#include "varnel/autologin/login_script.h"
#include "varnel/model/connection_data.h"

namespace {

// A server device that answers challenges with the test key.
class AutoLoginFrameTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        // A new record on each call matters, because one test calls SetUp again to undo the change
        // made by the case before.
        connection = std::make_shared<ConnectionData>();
        CliSetting& cli = connection->stDeviceSetting.cliSetting;
        cli.UserPassword = "pw-77";
        cli.decodeChallengeEnable = true;
        auto key = std::make_shared<NsSshPrivateKey>();
        key->ID = "ck-1";
        key->keyContent = keys.encrypted;
        key->passwordPhrase = keys.passphrase;
        connection->decodeChallengePrivateKey(key);
        // The answer joins the login password and the decoded code: "pw-77" and "482913" give
        // "pw-77482913", and the frame ends it with a carriage return.
        connection->globalCliSetting.decodeChallengeRule.append(
            DecodeChallengeRule{"Challenge: $(challenge text) Response:", "$(password)$(challenge code)"});
        frame.connectionData = connection;
        // One mode, which the user prompt ends: the login runs until then.
        auto mode = std::make_unique<LoginScript>(core.log);
        mode->name = "Non-privilege Mode";
        mode->addExpectItem(">", "");
        frame.addLoginScript(std::move(mode));
        frame.outputCallback = [this](const QString& command, const LoginContext& context) {
            sent.append(command);
            // The answer holds a password, so it must come with an expect item marked as masked.
            EXPECT_TRUE(context.expectItem->isMasked());
            return true;
        };
    }

    // The padding of this RSA encryption is random, so two calls give different texts for the same
    // code.
    QString piece() const { return "\r\nChallenge: " + keys.encipher("482913") + " Response: "; }

    const ChallengeKeys& keys = ChallengeKeys::get();
    std::shared_ptr<ConnectionData> connection;
    AutoLoginFrame frame{core.log};
    QStringList sent;
};

TEST_F(AutoLoginFrameTest, AnswersAChallengeWithoutLoggingTheAnswer)
{
    const LogTail log(core);
    // An ordinary prompt is not taken as a challenge. Passing it through rawInput also leaves the
    // login running, as the next piece is still answered.
    EXPECT_FALSE(frame.rawInput("R1>"));
    EXPECT_TRUE(frame.rawInput(piece()));
    EXPECT_EQ(sent, QStringList{"pw-77482913\r"});
    const QString text = log.text();
    for (const char* line : {"matched decode challenge rule Challenge: $(challenge text) Response:",
                             "challenge text is ", "decode challenge text", "challenge code valid, make response",
                             "challenge response valid"})
        EXPECT_TRUE(text.contains(line)) << line;
    // Neither part of the answer may be logged, although the steps checked above are.
    EXPECT_FALSE(text.contains("482913"));
    EXPECT_FALSE(text.contains("pw-77"));
}

TEST_F(AutoLoginFrameTest, ChallengesAreAnsweredOnceEachAndOnlyDuringTheLogin)
{
    // The text is kept in a variable because a second piece() would be enciphered anew and count
    // as another challenge.
    const QString first = piece();
    EXPECT_TRUE(frame.rawInput(first));
    // The repeated text is still reported as handled, but no second answer is sent.
    EXPECT_TRUE(frame.rawInput(first));
    EXPECT_EQ(sent, QStringList{"pw-77482913\r"});
    const QString second = "Challenge: " + keys.encipher("100200") + " Response: ";
    EXPECT_TRUE(frame.rawInput(second));
    EXPECT_EQ(sent, (QStringList{"pw-77482913\r", "pw-77100200\r"}));

    // After the login a challenge-looking text is only output: a banner or a file the user shows.
    EXPECT_TRUE(frame.input("R1>"));
    ASSERT_TRUE(frame.loginEnded());
    // A new tail shows only what is logged from here on, so the matches from the challenges above
    // do not count.
    const LogTail log(core);
    EXPECT_FALSE(frame.rawInput("Challenge: " + keys.encipher("300400") + " Response: "));
    EXPECT_EQ(sent.size(), 2);
    EXPECT_FALSE(log.text().contains("matched decode challenge rule"));
}

TEST_F(AutoLoginFrameTest, HandledPiecesThatCannotBeAnswered)
{
    const LogTail log(core);
    EXPECT_TRUE(frame.rawInput("challenge: QUJD response: "));
    // The frame shares this key object, so the wrong pass phrase takes effect at once and the key
    // can no longer be loaded.
    connection->decodeChallengePrivateKey()->passwordPhrase = "wrong";
    // True means that the piece was recognised as a challenge, even though no answer could be
    // made.
    EXPECT_TRUE(frame.rawInput(piece()));
    EXPECT_TRUE(sent.isEmpty());
    const QString text = log.text();
    EXPECT_TRUE(log.hasLine("ERROR", "get challenge text failed")) << text.toStdString();
    EXPECT_TRUE(log.hasLine("ERROR", "decode challenge failed, failed to load private key: Error (0x"));
    EXPECT_TRUE(log.hasLine("ERROR", "challenge code is empty"));
}

TEST_F(AutoLoginFrameTest, NoChallengeWithoutTheWholeSetUp)
{
    struct Case {
        std::function<void(ConnectionData&)> change;
        // Null where the case checks no log message: a local device and a disabled setting are
        // plain reasons to skip the challenge.
        const char* error;
    };
    const std::vector<Case> cases = {
        {[](ConnectionData& c) { c.isLocal = true; }, nullptr},
        {[](ConnectionData& c) { c.stDeviceSetting.cliSetting.decodeChallengeEnable = false; }, nullptr},
        {[](ConnectionData& c) { c.stDeviceSetting.cliSetting.decodeChallengePrivateKeyID.clear(); },
         "the decode challenge key id is empty"},
        {[](ConnectionData& c) {
             // The id is filled in after the null key, so the check for an empty id passes and the
             // missing key is what gets reported.
             c.decodeChallengePrivateKey(nullptr);
             c.stDeviceSetting.cliSetting.decodeChallengePrivateKeyID = "ck-1";
         },
         "the decode challenge key is null"},
        {[](ConnectionData& c) { c.globalCliSetting.decodeChallengeRule.clear(); },
         "the decode challenge rule list is empty"},
    };
    for (const Case& c : cases) {
        SetUp();
        const LogTail log(core);
        c.change(*connection);
        // False, in contrast to a challenge that fails while being decoded: without the whole
        // set-up the piece is left as ordinary output.
        EXPECT_FALSE(frame.rawInput(piece()));
        EXPECT_TRUE(sent.isEmpty());
        if (c.error) {
            EXPECT_TRUE(log.hasLine("ERROR", c.error)) << c.error;
        }
    }
    // This frame has no connection data at all, and rawInput must cope with the null pointer.
    AutoLoginFrame jumpboxTest(core.log);
    EXPECT_FALSE(jumpboxTest.rawInput(piece()));
}

} // namespace
