/*
 * Checks how incoming chunks are cut into pieces before they are passed on. Plain text goes
 * through at once, while text that is or may become a marker is held for holdMs, in case the next
 * chunk completes it. Size notices are removed from the stream.
 */
#include "varnel/putty/stream_processor.h"

#include <gtest/gtest.h>

#include "tests/support/wait_until.h"

namespace {

class StreamProcessorTest : public ::testing::Test {
protected:
    StreamProcessor processor{[this](const QString& piece) { pieces << piece; }};
    QStringList pieces;

    bool deliveredAfterHold(const QStringList& expected)
    {
        // Three times the hold time leaves room for a late timer.
        return waitUntil([&] { return pieces == expected; }, StreamProcessor::holdMs * 3);
    }
};

TEST_F(StreamProcessorTest, PlainTextIsDeliveredAtOnce)
{
    // A capital C alone must not delay text: "Connect" departs from "COMMAND" at its second
    // letter.
    for (const QString text : {"Using username \"u\".\r\n", "Connect", "line ends in C here"}) {
        pieces.clear();
        processor.processMessage(text);
        EXPECT_EQ(pieces, QStringList{text});
    }
}

TEST_F(StreamProcessorTest, MarkerSplitBetweenChunksIsDeliveredWhole)
{
    processor.processMessage("FAT");
    EXPECT_TRUE(pieces.isEmpty());
    processor.processMessage("AL ERROR: reason");
    // The marker is recognisable by now, but its text is still held until the time runs out.
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_TRUE(deliveredAfterHold({"FATAL ERROR: reason"}));
}

TEST_F(StreamProcessorTest, TailThatMayBeAMarkerIsHeldUntilTheHoldTimeEnds)
{
    processor.processMessage("login NOT");
    // "NOT" could be the start of a marker, so the whole chunk waits, "login " included.
    EXPECT_TRUE(pieces.isEmpty());
    // a later chunk shows it is no marker
    processor.processMessage("hing\r\n");
    EXPECT_EQ(pieces, QStringList{"login NOThing\r\n"});
}

TEST_F(StreamProcessorTest, SizeNoticesAreCutOut)
{
    processor.processMessage("COMMAND NOTIFY:reset terminal size to(120,40)");
    // A chunk that is nothing but a notice gives one empty piece, and the end of the hold time
    // adds no second one.
    EXPECT_EQ(pieces, QStringList{""});
    waitUntil([] { return false; }, StreamProcessor::holdMs + 100);
    EXPECT_EQ(pieces, QStringList{""});

    pieces.clear();
    processor.processMessage("a\r\nCOMMAND NOTIFY:reset terminal size to(80,24)b\r\n");
    EXPECT_EQ(pieces, (QStringList{"a\r\n", "b\r\n"}));
}

TEST_F(StreamProcessorTest, TextBeforeACommandGoesAtOnceTheCommandIsHeld)
{
    processor.processMessage("line\r\nCOMMAND NOTIFY:");
    EXPECT_EQ(pieces, QStringList{"line\r\n"});
    // With no size following, the held text is delivered as it came instead of being lost.
    EXPECT_TRUE(deliveredAfterHold({"line\r\n", "COMMAND NOTIFY:"}));
}

TEST_F(StreamProcessorTest, SplitKeepsEmptyPartsAtBothEnds)
{
    EXPECT_EQ(StreamProcessor::splitByNotifyKey("COMMAND NOTIFY:reset terminal size to(1,2)"), (QStringList{"", ""}));
    EXPECT_EQ(StreamProcessor::splitByNotifyKey("x"), QStringList{"x"});
    // "a" is not a number, so this is no size notice and stays text.
    EXPECT_EQ(StreamProcessor::splitByNotifyKey("COMMAND NOTIFY:reset terminal size to(a,2)"),
              QStringList{"COMMAND NOTIFY:reset terminal size to(a,2)"});
}

} // namespace
