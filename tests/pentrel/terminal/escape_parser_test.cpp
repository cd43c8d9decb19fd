/*
 * Checks that the parser keeps an unfinished sequence from one write to the next, and that what it
 * keeps has a limit. The first test cuts sequences and a surrogate pair at awkward points, then
 * expects the result of an uncut stream. The second sends sequences with about a million parameter
 * or title characters and expects the text after them to print normally.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"

TEST(EscapeParserTest, SequencesCutBetweenWritesApplyOnce)
{
    const struct {
        QString first;
        QString second;
        QString row;
    } cases[] = {
        {"ab\x1b[3", "1mc", "abc"},
        {"ab\x1b", "[31mc", "abc"},
        {"ab\x1b[", "31mc", "abc"},
        {"ab\x1b]0;ti", "tle\x07" "c", "abc"},
        {"ab\x1b]0;title\x1b", "\\c", "abc"},
        {"ab\x1bP1$r", "q\x1b\\c", "abc"},
        {"ab\x1b(", "0q\x1b(Bc", "ab\u2500c"},
        {QStringLiteral("ab\xD83D"), QStringLiteral("\xDE00") + "c", QStringLiteral("ab\U0001F600c")},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        QStringList titles;
        t->setOnTitleChange([&](const QString& title) { titles << title; });
        t.write(c.first);
        t.write(c.second);
        EXPECT_EQ(t.row(0), c.row) << c.first.toStdString();
        // Only the OSC cases contain ]0, and they must report the title once, not in pieces.
        if (c.first.contains(QStringLiteral("]0"))) {
            EXPECT_EQ(titles, QStringList({"title"}));
        }
    }
    TestTerminal red(80, 25);
    red.write(QStringLiteral("ab\x1b[3"));
    red.write(QStringLiteral("1mc"));
    EXPECT_EQ(red.attrAt(2, 0).fgColor, CellColor::named(Cr::red));
    EXPECT_EQ(red.attrAt(1, 0).fgColor, CellColor());

    TestTerminal trailing(80, 25);
    // The lone ESC is held back, so it neither prints nor moves the cursor from column 2.
    trailing.write(QStringLiteral("ab\x1b"));
    EXPECT_EQ(trailing.row(0), "ab");
    EXPECT_EQ(trailing.buffer().rawCursorX(), 2);
}

TEST(EscapeParserTest, PendingDataIsBounded)
{
    TestTerminal t(80, 25);
    QStringList titles;
    t->setOnTitleChange([&](const QString& title) { titles << title; });
    // The digits run to 1 << 20, far past any integer, yet the cursor must stop at column 79,
    // where x is written.
    t.write(QStringLiteral("\x1b[") + QString(1 << 20, QLatin1Char('1')) + QStringLiteral("Cx"));
    EXPECT_EQ(t.row(0), QString(79, QLatin1Char(' ')) + "x") << "a saturated count is clamped to the line";
    t.write(QStringLiteral("\r\n\x1b[") + QString(1 << 20, QLatin1Char(';')) + QStringLiteral("1my"));
    EXPECT_EQ(t.row(1), "y");

    t.write(QStringLiteral("\r\n\x1b]0;") + QString(1 << 20, QLatin1Char('t')) + QStringLiteral("\x07z"));
    EXPECT_TRUE(titles.isEmpty()) << "an over-long OSC is dropped whole";
    EXPECT_EQ(t.row(2), "z");
}
