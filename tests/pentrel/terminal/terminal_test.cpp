#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"
#include "tests/support/test_app.h"

TEST(TerminalTest, StartsEmptyWithTheDefaultModes)
{
    Terminal t([](int) {});
    EXPECT_EQ(t.viewWidth(), 80);
    EXPECT_EQ(t.viewHeight(), 25);
    EXPECT_EQ(t.mainBuffer().lines().size(), 0);
    EXPECT_EQ(t.altBuffer().lines().size(), 0);
    EXPECT_EQ(t.cursorX(), 0);
    EXPECT_EQ(t.cursorY(), 0);
    EXPECT_TRUE(t.replaceMode() && t.lineFeedMode() && t.showCursor());
    EXPECT_FALSE(t.bracketedPasteMode() || t.originMode() || t.applicationCursorKeys() || t.isUsingAltBuffer());
    EXPECT_FALSE(t.maxLines());
    EXPECT_TRUE(t.tabs().isStop(1020));
    EXPECT_FALSE(t.tabs().isStop(1024));
}

TEST(TerminalTest, ResizeKeepsAtLeastOneCellAndAFixedColumnCount)
{
    Terminal t([](int) {});
    t.resize(0, 0);
    EXPECT_EQ(t.viewWidth(), 1);
    EXPECT_EQ(t.viewHeight(), 1);

    TerminalOptions options;
    options.columns = 132;
    options.maxLines = 10;
    Terminal fixed([](int) {}, options);
    fixed.resize(80, 30);
    EXPECT_EQ(fixed.viewWidth(), 132);
    EXPECT_EQ(fixed.viewHeight(), 30);
    EXPECT_EQ(fixed.maxLines(), 30);
}

TEST(TerminalTest, ResizeKeepsTheCursorOnItsLine)
{
    TestTerminal t(80, 25);
    t.write(numberedRows(40) + QStringLiteral("\x1b[3;1H"));
    ASSERT_EQ(t.buffer().currentLineIndex(), 17);
    t.buffer().setScrollOffsetFromBottom(10);
    t->resize(80, 30);
    EXPECT_EQ(t.buffer().currentLineIndex(), 17) << "the view's scroll offset does not move the cursor";
    EXPECT_EQ(t->cursorY(), 7);
    t->resize(80, 10);
    EXPECT_EQ(t->cursorY(), 0) << "a cursor above the smaller screen goes to its top";
}

TEST(TerminalTest, ReleaseEmptiesBothBuffersAndForgetsAnUnfinishedSequence)
{
    TestTerminal t(80, 25);
    t.write(QStringLiteral("abc\r\nde\x1b[?1049hxy\x1b[?1049lfg\x1b[3"));
    t->release();
    EXPECT_TRUE(t->getVisibleLines().empty());
    EXPECT_EQ(t->altBuffer().lines().size(), 0);
    t.write(QStringLiteral("1mZ"));
    EXPECT_EQ(t.row(1), "    1mZ") << "the next write lands where the cursor was";
}

TEST(TerminalTest, PasteIsBracketedOnlyInThatMode)
{
    QStringList pasted;
    TerminalOptions options;
    options.onPaste = [&](const QString& text) { pasted << text; };
    Terminal t([](int) {}, options);
    t.paste(QStringLiteral("ls"));
    t.write(QStringLiteral("\x1b[?2004h"));
    t.paste(QStringLiteral("ls"));
    EXPECT_EQ(pasted, QStringList({"ls", "\x1b[200~ls\x1b[201~"}));
    EXPECT_TRUE(t.mainBuffer().lines().empty());
}

TEST(TerminalTest, ListenersAreToldOncePerWriteAndDirtyIsReadOnce)
{
    Terminal t([](int) {});
    int notified = 0;
    t.addListener(&notified, [&] { ++notified; });
    t.write(QStringLiteral("hello\r\n\x1b[31mworld\x1b[2J"));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(t.dirty());
    EXPECT_FALSE(t.dirty());
    t.buffer().setCursorX(3);
    EXPECT_EQ(notified, 2) << "a change outside a write notifies at once";
    t.write(QString());
    EXPECT_EQ(notified, 2);
}

TEST(TerminalTest, WriteFromACallbackRunsAfterTheCurrentText)
{
    Terminal* self = nullptr;
    TerminalOptions options;
    options.maxLines = 25;
    Terminal t(
        [&](int) {
            // A dropped-lines listener that writes, as a session add-on may.
            if (self)
                self->write(QStringLiteral("!"));
        },
        options);
    self = &t;
    t.write(numberedRows(26) + QStringLiteral("x"));
    EXPECT_EQ(TerminalDump::screen(t).last(), "25x!");
}

TEST(TerminalTest, RepliesAreSentInOrderAfterTheWriteReturns)
{
    TestTerminal t(80, 25);
    t.write(QStringLiteral("\x1b[3;8H\x1b[6n\x1b[c\x1b[>c\x1b[5n\x1b[7n\x1b[?6n"));
    EXPECT_TRUE(t.input.isEmpty()) << "nothing is sent from inside write";
    ASSERT_TRUE(waitUntil([&] { return !t.input.isEmpty(); }));
    EXPECT_EQ(t.input, QStringList({"\x1b[3;8R", "\x1b[?1;2c", "\x1b[>0;0;0c", "\x1b[0n"}));
    t.write(QStringLiteral("\x1b[0c"));
    t.write(QStringLiteral("\x1b[6n"));
    ASSERT_TRUE(waitUntil([&] { return t.input.size() == 6; }));
    EXPECT_EQ(t.input.mid(4), QStringList({"\x1b[?1;2c", "\x1b[3;8R"}));
}
