/*
 * Checks the value types behind a character cell: what an empty cell reports compared with one
 * that was set, how attributes compare and hash, and how a colour turns into an ARGB value under a
 * theme.
 */
#include <gtest/gtest.h>

#include "pentrel/buffer/cell.h"

TEST(CellTest, FillerAndFieldsRoundTripInTwelveBytes)
{
    // A buffer holds one of these for each stored column, so a field that breaks this bound costs
    // memory in all of the scroll-back.
    static_assert(sizeof(Cell) <= 12);
    const Cell filler;
    EXPECT_FALSE(filler.hasCodePoint());
    EXPECT_EQ(filler.width(), 1);
    EXPECT_FALSE(filler.hasAttr());
    EXPECT_EQ(filler.toString(), "Cell(null)");

    CellAttr attr;
    attr.fgColor = CellColor::named(Cr::brightCyan);
    attr.bgColor = CellColor::fixed(0xFF0A141E);
    attr.faint = attr.underline = attr.invisible = true;
    const Cell wide(U'\U0001F600', 2, attr);
    EXPECT_EQ(wide.codePoint(), U'\U0001F600');
    EXPECT_EQ(wide.width(), 2);
    EXPECT_EQ(wide.attr(), attr);
    EXPECT_EQ(wide.toString(), "Cell(128512)");

    // A code point of 0 and default attributes still count as present once given. That sets the
    // placeholder after a wide character apart from filler.
    const Cell placeholder(U'\0', 0, CellAttr{});
    EXPECT_TRUE(placeholder.hasCodePoint());
    EXPECT_EQ(placeholder.width(), 0);
    EXPECT_TRUE(placeholder.hasAttr());
    EXPECT_EQ(placeholder.attr(), CellAttr{});
}

TEST(CellTest, AttributesAreEqualFieldByField)
{
    CellAttr a;
    CellAttr b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    // Hashes stay within 29 bits.
    EXPECT_LT(a.hashCode(), 1u << 29);
    b.inverse = true;
    EXPECT_NE(a, b);
    b = a;
    b.fgColor = CellColor::named(Cr::foreground);
    EXPECT_NE(a, b) << "a theme colour by name is not the absent colour";
    // A colour named by the theme is never equal to a fixed value, whatever the bits.
    EXPECT_NE(CellColor::named(Cr::red), CellColor::fixed(2));
    EXPECT_TRUE(CellColor::fixed(0x00000005).isFixed());
}

TEST(CellTest, ColoursResolveAgainstTheTheme)
{
    TerminalTheme theme;
    theme.red = 0xFF112233;
    EXPECT_EQ(CellColor::named(Cr::red).resolve(theme, 0), 0xFF112233u);
    EXPECT_EQ(CellColor::fixed(0xFFCD3131).resolve(theme, 0), 0xFFCD3131u);
    // The second argument is the fallback for an absent colour; for a named or fixed one it is
    // ignored.
    EXPECT_EQ(CellColor().resolve(theme, theme.background), theme.background);
}
