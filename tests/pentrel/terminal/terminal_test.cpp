/*
 * Tests the terminal as its owner uses it: construction, resizing, release, paste, listeners and
 * replies. Several tests fix an order of events, such as a nested write running after the current
 * one and replies going out only once write has returned. The table test near the end feeds raw
 * bytes, whole and cut at each position, and compares complete dumps. The remaining tests write
 * text directly and read the model back.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"
#include "tests/support/wait_until.h"

namespace {

// The screen, attributes and cursor after the bytes, fed as a session feeds them.
QString dumpOfBytes(int cols, int rows, const QByteArray& bytes, std::vector<qsizetype> cuts)
{
    TerminalDump::Options options;
    // Rows that have scrolled off are left out, so a case lists just the rows on its screen.
    options.scrollback = false;
    options.attributes = true;
    options.cursor = true;
    return TerminalDump::dump(*terminalFed(cols, rows, bytes, std::move(cuts)), options);
}

} // namespace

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
    // The initial stops end at 1020, the last multiple of 4 below 1024.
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
    // A fixed column count wins over the width given to resize. The line limit of 10 is raised to
    // the new height of 30, since a buffer must be able to hold a full screen.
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
    // Back in the main buffer, fg follows de and leaves the cursor at row 1, column 4. Had release
    // kept the pending ESC [3, the 1m of the next write would complete a colour change and only Z
    // would print.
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
    // Pasted text goes to the callback and is not written to the screen.
    EXPECT_TRUE(t.mainBuffer().lines().empty());
}

TEST(TerminalTest, ListenersAreToldOncePerWriteAndDirtyIsReadOnce)
{
    Terminal t([](int) {});
    int notified = 0;
    t.addListener(&notified, [&] { ++notified; });
    // Text, a colour and an erase in one write still add up to a single notification.
    t.write(QStringLiteral("hello\r\n\x1b[31mworld\x1b[2J"));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(t.dirty());
    // Reading dirty also clears it, so the second read is false.
    EXPECT_FALSE(t.dirty());
    t.buffer().setCursorX(3);
    EXPECT_EQ(notified, 2) << "a change outside a write notifies at once";
    t.write(QString());
    EXPECT_EQ(notified, 2);
}

TEST(TerminalTest, WriteFromACallbackRunsAfterTheCurrentText)
{
    // The callback needs the terminal before it exists, so it goes through a pointer that stays
    // null until construction is done.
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
    // The limit is 25 lines, so the 26th row drops one and calls the listener in the middle of the
    // write. Its "!" must wait until x is written; run at once, it would land inside the text.
    t.write(numberedRows(26) + QStringLiteral("x"));
    EXPECT_EQ(TerminalDump::screen(t).last(), "25x!");
}

TEST(TerminalTest, RepliesAreSentInOrderAfterTheWriteReturns)
{
    TestTerminal t(80, 25);
    // The first four requests are answered, in the order they were sent. 7n and ?6n get no reply.
    t.write(QStringLiteral("\x1b[3;8H\x1b[6n\x1b[c\x1b[>c\x1b[5n\x1b[7n\x1b[?6n"));
    EXPECT_TRUE(t.input.isEmpty()) << "nothing is sent from inside write";
    ASSERT_TRUE(waitUntil([&] { return !t.input.isEmpty(); }));
    EXPECT_EQ(t.input, QStringList({"\x1b[3;8R", "\x1b[?1;2c", "\x1b[>0;0;0c", "\x1b[0n"}));
    t.write(QStringLiteral("\x1b[0c"));
    t.write(QStringLiteral("\x1b[6n"));
    ASSERT_TRUE(waitUntil([&] { return t.input.size() == 6; }));
    // The first four replies are skipped. These two come from separate writes and must keep their
    // order too.
    EXPECT_EQ(t.input.mid(4), QStringList({"\x1b[?1;2c", "\x1b[3;8R"}));
}

// What devices send, each screen compared with a reference terminal once. The cursor is the
// model's: a column equal to the width waits to wrap.
TEST(TerminalTest, GoldenScreensOfDeviceOutputAtEveryCut)
{
    const QString R = QString(QChar(0xFFFD));
    // The byte literals keep an embedded null, which prints nothing, as does \x7f. In the erase
    // cases the row loses its last letter but the cell may remain: EL leaves ten cells, 0-9, while
    // DCH removes one and leaves 0-8.
    const struct {
        const char* name;
        int cols;
        int rows;
        QByteArray bytes;
        QStringList screen;
        QString cursor;
        QString firstRowAttributes;
    } cases[] = {
        {"a character cut before a sequence", 20, 2, QByteArrayLiteral("caf\xc3\x1b[31mred\x1b[0m\r\n"),
         {"caf" + R + "red", ""}, "1,0", "0-3 plain; 4-6 fg=red"},
        {"a Latin-1 banner and stray bytes", 20, 1, QByteArrayLiteral("R\xe9seau\x00\x7f \xff\x80!"),
         {"R" + R + "seau " + R + R + "!"}, "0,10", "0-9 plain"},
        {"margins 0;0 are the whole screen", 10, 4, QByteArrayLiteral("x\x1b[0;0r1\r\n2\r\n3\r\n4\r\n5\r\n6"),
         {"3", "4", "5", "6"}, "3,1", "0-0 plain"},
        {"EL waiting to wrap erases the last column", 10, 2, QByteArrayLiteral("abcdefghij\x1b[K"),
         {"abcdefghi", ""}, "0,10", "0-9 plain"},
        {"ECH waiting to wrap, then a character", 10, 2, QByteArrayLiteral("abcdefghij\x1b[Xk"),
         {"abcdefghi", "k"}, "1,1", "0-9 plain"},
        {"DCH waiting to wrap", 10, 2, QByteArrayLiteral("abcdefghij\x1b[2Pk"), {"abcdefghi", "k"}, "1,1",
         "0-8 plain"},
        {"ICH waiting to wrap", 10, 2, QByteArrayLiteral("abcdefghij\x1b[@k"), {"abcdefghi", "k"}, "1,1",
         "0-9 plain"},
        {"line drawing in G1 and G0", 10, 2, QByteArrayLiteral("\x1b)0\x0elqk\x0f x\r\n\x1b(0x\x1b(Bx"),
         {"\u250c\u2500\u2510 x", "\u2502x"}, "1,2", "0-4 plain"},
        {"UTF-8 line drawing", 10, 1, QByteArrayLiteral("\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90"),
         {"\u250c\u2500\u2510"}, "0,3", "0-2 plain"},
    };
    for (const auto& c : cases) {
        const QString whole = dumpOfBytes(c.cols, c.rows, c.bytes, {});
        QString expected = QStringLiteral("--- screen %1x%2\n").arg(c.cols).arg(c.rows);
        for (int row = 0; row < c.screen.size(); ++row) {
            expected += c.screen[row] + QLatin1Char('\n');
            // A case gives attributes for its first row only. A lower row with text is expected to
            // be plain, so k gives 0-0, and an empty row has no attribute line.
            if (row == 0)
                expected += QStringLiteral("  @ ") + c.firstRowAttributes + QLatin1Char('\n');
            else if (!c.screen[row].isEmpty())
                expected += QStringLiteral("  @ 0-%1 plain\n").arg(c.screen[row].size() - 1);
        }
        expected += QStringLiteral("--- cursor %1\n").arg(c.cursor);
        EXPECT_EQ(whole, expected) << c.name;
        // Each cut splits the bytes into two writes, so sequences and UTF-8 characters are broken
        // at each of their inner positions.
        for (qsizetype cut = 1; cut < c.bytes.size(); ++cut)
            ASSERT_EQ(dumpOfBytes(c.cols, c.rows, c.bytes, {cut}), whole) << c.name << " cut at " << cut;
        EXPECT_EQ(dumpOfBytes(c.cols, c.rows, c.bytes, everyByte(c.bytes.size())), whole) << c.name << " byte by byte";
    }
}

TEST(TerminalTest, ACursorBeyondANarrowerViewStandsOnItsLastColumn)
{
    TestTerminal t(80, 5);
    // Leaves the alternate cursor at column 74 and the main one at column 70, both beyond the
    // coming width of 40.
    t.write(QStringLiteral("\x1b[?1049h\x1b[2;75H\x1b[?1049l\x1b[1;71H"));
    t->resize(40, 5);
    EXPECT_EQ(t.buffer().rawCursorX(), 39);
    t.write(QStringLiteral("x"));
    EXPECT_EQ(t.row(0), QString(39, QLatin1Char(' ')) + "x") << "written on the last column, not on the next line";
    // Writing x moved the main cursor past column 39, so the value read here is the alternate
    // buffer's own.
    t.write(QStringLiteral("\x1b[?1049h"));
    EXPECT_EQ(t.buffer().rawCursorX(), 39) << "the other buffer's cursor too";

    // Only a new width moves it: a cursor waiting to wrap keeps waiting when the height changes.
    TestTerminal same(10, 3);
    same.write(QStringLiteral("abcdefghij"));
    // The raw column is 10, equal to the width. Pulling it back to 9 here would make k overwrite
    // j.
    same->resize(10, 4);
    same.write(QStringLiteral("k"));
    EXPECT_EQ(same.screen(), QStringList({"abcdefghij", "k", "", ""}));
}
