/*
 * Sends OSC strings and records the title and icon callbacks together with any text that reaches
 * the screen.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"

TEST(OscTest, TitleAndIconStrings)
{
    // A title ends at the next semicolon, so a;b reports a. A code without a text part reports
    // nothing. A backslash ends the string only after ESC, and an ESC that starts another sequence
    // ends the title while that sequence still applies.
    const struct {
        QString input;
        QStringList titles;
        QStringList icons;
        QString row;
    } cases[] = {
        {"\x1b]0;title\x07", {"title"}, {}, ""},
        {"\x1b]2;a;b\x07", {"a"}, {}, ""},
        {"\x1b]1;x\x07", {}, {"x"}, ""},
        {"\x1b]4;1;rgb:00/00/00\x07", {}, {}, ""},
        {"\x1b]0\x07", {}, {}, ""},
        {"\x1b]0;back\\slash\x1b\\after", {"back\\slash"}, {}, "after"},
        {"\x1b]2;cut\x1b[1mX", {"cut"}, {}, "X"},
        {"\x1b]0;\xe4\xb8\xad\x07", {QStringLiteral("中")}, {}, ""},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        QStringList titles;
        QStringList icons;
        t->setOnTitleChange([&](const QString& text) { titles << text; });
        t->setOnIconChange([&](const QString& text) { icons << text; });
        t.write(c.input);
        EXPECT_EQ(titles, c.titles) << c.input.toStdString();
        EXPECT_EQ(icons, c.icons) << c.input.toStdString();
        EXPECT_EQ(t.row(0), c.row) << c.input.toStdString();
    }
}
