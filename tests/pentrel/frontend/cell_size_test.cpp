/*
 * Checks how a measured text sample becomes the size of a terminal cell, and how font families,
 * sizes and weights are chosen. The tests that load a font depend on DejaVu Sans Mono being
 * installed.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include "pentrel/frontend/cell_size.h"
#include "pentrel/frontend/terminal_style.h"

TEST(CellSizeTest, CellOfTheSample)
{
    // The sample's width is divided by 10000, which gives 8.4 here. The height grows by the factor
    // 1.1 from 16 to 17.6, and the 1.6 added is the line spacing.
    const CellSize size = CellSize::fromSample(QSizeF(84000, 16));
    EXPECT_DOUBLE_EQ(size.charWidth, 8.4);
    EXPECT_DOUBLE_EQ(size.cellWidth, 8.4);
    EXPECT_DOUBLE_EQ(size.charHeight, 16);
    EXPECT_DOUBLE_EQ(size.cellHeight, 17.6);
    EXPECT_DOUBLE_EQ(size.letterSpacing, 0);
    EXPECT_NEAR(size.lineSpacing, 1.6, 1e-9);
    EXPECT_EQ(toString(size), QStringLiteral("CellSize{charWidth: 8.4, charHeight: 16, letterSpacing: 0, "
                                             "lineSpacing: 1.6, cellWidth: 8.4, cellHeight: 17.6}"));
    // A sample without width gives an empty size, which callers can test for before dividing by
    // it.
    EXPECT_TRUE(CellSize::fromSample(QSizeF(0, 16)).isEmpty());
}

TEST(CellSizeTest, MeasuresTheFontAndTheDefaultSizeForNone)
{
    const CellSize size = measureCellSize(QStringLiteral("DejaVu Sans Mono"), 400, 14);
    // The exact advance depends on the installed font and its rendering, so only a range is
    // checked; the height is tied to the measured one by the factor.
    EXPECT_GT(size.cellWidth, 7);
    EXPECT_LT(size.cellWidth, 10);
    EXPECT_NEAR(size.cellHeight, size.charHeight * 1.1, 1e-9);
    EXPECT_EQ(measureCellSize(QStringLiteral("DejaVu Sans Mono"), 400, 28).cellWidth > size.cellWidth, true);
    // A size missing from the settings reads 0: measured as the default 14, never as nothing.
    EXPECT_EQ(measureCellSize(QStringLiteral("DejaVu Sans Mono"), 400, 0), size);
    EXPECT_EQ(measureCellSize(QStringLiteral("DejaVu Sans Mono"), 400, -3), size);
}

TEST(CellSizeTest, StyleWeightsAndFamilies)
{
    EXPECT_EQ(nextHeavierWeight(100), 200);
    EXPECT_EQ(nextHeavierWeight(400), 500);
    EXPECT_EQ(nextHeavierWeight(700), 800);
    // 900 is the top of the scale and stays as it is.
    EXPECT_EQ(nextHeavierWeight(900), 900);
    EXPECT_EQ(fontFallbackList().size(), 23);
    EXPECT_EQ(fontFallbackList().front(), QStringLiteral("Monaco"));
    EXPECT_EQ(fontFallbackList().back(), QStringLiteral("monospace"));
    const TerminalStyle style;
    EXPECT_EQ(style.fontSize, 14);
    EXPECT_EQ(style.fontHeightScaleFactor, 1.1);

    // DejaVu Sans Mono has no face between regular and bold: bold must still look bold.
    const int bold = boldWeight(QStringLiteral("DejaVu Sans Mono"), 400, 14);
    EXPECT_GE(bold, 500);
    // The weights differ anyway, so the comparison uses QFontInfo, which reports the face really
    // matched: two weights that fall on the same face would look alike on screen.
    EXPECT_NE(QFontInfo(terminalFont(QStringLiteral("DejaVu Sans Mono"), bold, 14)).styleName(),
              QFontInfo(terminalFont(QStringLiteral("DejaVu Sans Mono"), 400, 14)).styleName());
    // Nothing is heavier than 900, so bold text at that weight keeps it.
    EXPECT_EQ(boldWeight(QStringLiteral("DejaVu Sans Mono"), 900, 14), 900);

    // No family: an installed monospaced family, not the proportional first name of the list.
    const QFont font = terminalFont(QString(), 400, 14);
    EXPECT_EQ(QFontInfo(font).family(), defaultFixedFamily());
    EXPECT_TRUE(QFontDatabase::isFixedPitch(defaultFixedFamily()));
    const QFontMetricsF fixed(font);
    // A narrow letter, a wide one and a full stop with equal advances show that the font in use is
    // truly fixed, whatever its name says.
    EXPECT_EQ(fixed.horizontalAdvance(u'i'), fixed.horizontalAdvance(u'W'));
    EXPECT_EQ(fixed.horizontalAdvance(u'i'), fixed.horizontalAdvance(u'.'));
    EXPECT_EQ(terminalFont(QString(), 400, 0).pixelSize(), 14);
    // Measuring a long sample must agree with the advance of one character, or columns would drift
    // away from the text.
    EXPECT_NEAR(measureCellSize(QString(), 400, 14).cellWidth, fixed.horizontalAdvance(u'x'), 1e-6);
}
