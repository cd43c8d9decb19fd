/*
 * Checks how the message that hands a launch URL to a running instance is built and read back: a
 * token line, then a URL line. Input that may still grow into a valid message counts as
 * incomplete, input that no longer can is rejected with a reason, and the URL is given out only
 * once both lines are accepted.
 */
#include <gtest/gtest.h>

#include "varnel/util/ipc_message.h"

namespace {

const QByteArray kToken = "t0k3n-of-the-receiver";
const QString kUrl = QStringLiteral("cvlaunchvarnel://eyJ1c2VySWQiOiI3In0=");

} // namespace

TEST(IpcMessageTest, ReadsTheTwoLinesAndRejectsAStrangerAsSoonAsItCan)
{
    using State = IpcMessage::State;
    const QByteArray message = IpcMessage::encode(QString::fromLatin1(kToken), kUrl);
    // The token has 21 bytes, so a 22nd byte that is not a line end settles the rejection without
    // waiting for more. chopped(5) takes off the final line end and four characters of the URL,
    // which leaves a valid beginning.
    const struct {
        const char* name;
        QByteArray bytes;
        State state;
        const char* reason;
    } cases[] = {
        {"nothing yet", {}, State::incomplete, ""},
        {"part of the token", kToken.left(5), State::incomplete, ""},
        {"longer than the token without a line end", kToken + "x", State::rejected, "bad token"},
        {"wrong token", "x" + kToken.mid(1) + "\n", State::rejected, "bad token"},
        {"empty token line", "\n" + kUrl.toUtf8() + "\n", State::rejected, "bad token"},
        {"URL still coming", message.chopped(5), State::incomplete, ""},
        {"too long", kToken + "\n" + QByteArray(IpcMessage::kMaxSize, 'A'), State::rejected, "message too long"},
        {"too long with its line end", kToken + "\n" + QByteArray(IpcMessage::kMaxSize, 'A') + "\n", State::rejected,
         "message too long"},
        {"not UTF-8", kToken + "\ncvlaunchvarnel://\xff\xfe\n", State::rejected, "not UTF-8"},
    };
    for (const auto& c : cases) {
        const IpcMessage::Reading reading = IpcMessage::decode(c.bytes, kToken);
        EXPECT_EQ(reading.state, c.state) << c.name;
        EXPECT_EQ(reading.reason, QString::fromLatin1(c.reason)) << c.name;
        EXPECT_TRUE(reading.url.isEmpty()) << c.name;
    }

    EXPECT_EQ(message, kToken + "\n" + kUrl.toUtf8() + "\n");
    const IpcMessage::Reading reading = IpcMessage::decode(message, kToken);
    EXPECT_EQ(reading.state, State::accepted);
    EXPECT_EQ(reading.url, kUrl);
}
