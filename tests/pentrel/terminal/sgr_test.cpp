/*
 * Checks how SGR sequences turn into cell attributes and colours. The main table writes a sequence
 * and one character, then compares that cell with attributes built by hand from a default
 * CellAttr. The other tests cover the indexed palette, the difference between named and fixed
 * colours under a theme, and how the current attributes behave across buffer switches and cursor
 * restores.
 */
#include <gtest/gtest.h>

#include "pentrel/terminal/sgr.h"
#include "tests/pentrel/pentrel_test_util.h"

namespace {

// A sequence alone fills no cell, so an x is written to carry the attributes to where they can be
// read.
CellAttr attrAfter(const QString& sequences)
{
    TestTerminal t(80, 25);
    t.write(sequences + QStringLiteral("x"));
    return t.attrAt(0, 0);
}

// Starts from default attributes, so a case names only the fields it expects to change.
CellAttr make(std::function<void(CellAttr&)> change)
{
    CellAttr attr;
    change(attr);
    return attr;
}

CellColor fixed(TerminalColor argb)
{
    return CellColor::fixed(argb);
}

} // namespace

TEST(SgrTest, ParametersApplyInOrder)
{
    // One leading zero is accepted, as in 01, but 001 is ignored, and so is a parameter written
    // with colons. Code 22 clears both bold and faint. Colour components keep their low eight
    // bits: 300 becomes 44, or 2C. An index of 300 or an incomplete colour gives black. After the
    // unknown kind in 48;7;4 the 4 still applies as underline.
    const struct {
        const char* sgr;
        CellAttr attr;
    } cases[] = {
        {"\x1b[1;31m", make([](CellAttr& a) { a.bold = true; a.fgColor = CellColor::named(Cr::red); })},
        {"\x1b[1;31m\x1b[m", {}},
        {"\x1b[1;31m\x1b[0m", {}},
        {"\x1b[1;31m\x1b[00m", {}},
        {"\x1b[1;2m\x1b[22m", {}},
        {"\x1b[01;02;03;04;05;07;08m", make([](CellAttr& a) {
             a.bold = a.faint = a.italic = a.underline = a.blink = a.inverse = a.invisible = true;
         })},
        {"\x1b[1;3;4;5;7;8m\x1b[21;23;24;25;27;28m", {}},
        {"\x1b[001;6;9;29;53m", {}},
        {"\x1b[38:5:1m", {}},
        {"\x1b[39;49m", make([](CellAttr& a) {
             a.fgColor = CellColor::named(Cr::foreground);
             a.bgColor = CellColor::named(Cr::background);
         })},
        {"\x1b[97;100m", make([](CellAttr& a) {
             a.fgColor = CellColor::named(Cr::brightWhite);
             a.bgColor = CellColor::named(Cr::brightBlack);
         })},
        {"\x1b[47;90m", make([](CellAttr& a) {
             a.bgColor = CellColor::named(Cr::white);
             a.fgColor = CellColor::named(Cr::brightBlack);
         })},
        {"\x1b[38;5;196m", make([](CellAttr& a) { a.fgColor = fixed(0xFFFF0000); })},
        {"\x1b[38;5;232m", make([](CellAttr& a) { a.fgColor = fixed(0xFF080808); })},
        {"\x1b[48;5;15m", make([](CellAttr& a) { a.bgColor = fixed(0xFFFFFFFF); })},
        {"\x1b[38;5;16;48;5;231m", make([](CellAttr& a) {
             a.fgColor = fixed(0xFF000000);
             a.bgColor = fixed(0xFFFFFFFF);
         })},
        {"\x1b[38;2;10;20;30m", make([](CellAttr& a) { a.fgColor = fixed(0xFF0A141E); })},
        {"\x1b[38;2;300;0;0m", make([](CellAttr& a) { a.fgColor = fixed(0xFF2C0000); })},
        // The rest of the sequence applies after an extended colour.
        {"\x1b[38;2;10;20;30;1m", make([](CellAttr& a) { a.fgColor = fixed(0xFF0A141E); a.bold = true; })},
        {"\x1b[38;2;1;2;3;48;5;4m", make([](CellAttr& a) {
             a.fgColor = fixed(0xFF010203);
             a.bgColor = fixed(0xFF2472C8);
         })},
        {"\x1b[38;5;1;1m", make([](CellAttr& a) { a.fgColor = fixed(0xFFCD3131); a.bold = true; })},
        {"\x1b[38;5;300m", make([](CellAttr& a) { a.fgColor = fixed(0xFF000000); })},
        {"\x1b[38m", make([](CellAttr& a) { a.fgColor = fixed(0xFF000000); })},
        {"\x1b[48;7;4m", make([](CellAttr& a) { a.bgColor = fixed(0xFF000000); a.underline = true; })},
        {"\x1b[38;2;1;2m", make([](CellAttr& a) { a.fgColor = fixed(0xFF000000); })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attrAfter(QString::fromLatin1(c.sgr)), c.attr) << c.sgr + 1;
}

TEST(SgrTest, TheColourTable)
{
    // Indexes from 16 form a 6 by 6 by 6 cube: 196 is 16 + 5 * 36, full red. From 232 the greys
    // start at 8 and rise by 10, so 255 is 8 + 23 * 10 = 238, or EE.
    const struct {
        int index;
        TerminalColor argb;
    } cases[] = {
        {0, 0xFF000000}, {1, 0xFFCD3131}, {8, 0xFF666666}, {15, 0xFFFFFFFF}, {16, 0xFF000000},
        {17, 0xFF00005F}, {196, 0xFFFF0000}, {231, 0xFFFFFFFF}, {232, 0xFF080808}, {255, 0xFFEEEEEE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse8BitSgrColour(c.index), c.argb) << c.index;
}

TEST(SgrTest, NamedColoursFollowTheThemeAndIndexedOnesDoNot)
{
    TerminalTheme custom;
    custom.red = 0xFF123456;
    TestTerminal t(80, 25);
    // Both cells ask for colour 1, but 31 stores a name that the theme resolves later, while
    // 38;5;1 stores the palette value at once.
    t.write(QStringLiteral("\x1b[31ma\x1b[38;5;1mb"));
    EXPECT_EQ(t.attrAt(0, 0).fgColor.resolve(custom, custom.foreground), 0xFF123456u);
    EXPECT_EQ(t.attrAt(1, 0).fgColor.resolve(custom, custom.foreground), 0xFFCD3131u);
}

TEST(SgrTest, AttributesOutliveBufferSwitchesAndComeBackWithTheSavedCursor)
{
    TestTerminal t(80, 25);
    // Bold red is saved in the main buffer, then replaced by a green background before the switch.
    // The restore in the alternate buffer must not find the main buffer's save.
    t.write(QStringLiteral("\x1b[1;31m\x1b" "7\x1b[0;42m\x1b[?1049hA\x1b" "8B"));
    EXPECT_EQ(t.attrAt(0, 0).bgColor, CellColor::named(Cr::green));
    EXPECT_EQ(t.attrAt(1, 0).bgColor, CellColor::named(Cr::green)) << "nothing saved in this buffer: the attributes stay";
    EXPECT_FALSE(t.attrAt(1, 0).bold);
    // The earlier save must survive both 1049 switches, so C is bold and red, not green.
    t.write(QStringLiteral("\x1b[?1049l\x1b" "8C"));
    EXPECT_TRUE(t.attrAt(0, 0).bold);
    EXPECT_EQ(t.attrAt(0, 0).fgColor, CellColor::named(Cr::red));
}
