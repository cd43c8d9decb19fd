/*
 * Checks a layout cache limited to 1024 entries: once it is full, a new text drops the entry that
 * has gone unused longest. An entry is found again only for the same text with an equal font,
 * which shows in the length: a hit leaves it alone, a miss below the limit adds one.
 */
#include <gtest/gtest.h>

#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/text_layout_cache_v2.h"

TEST(TextLayoutCacheV2Test, DropsTheLeastRecentlyUsed)
{
    TextLayoutCacheV2 cache;
    const LayoutFont font(terminalFont(QStringLiteral("DejaVu Sans Mono"), 400, 14));
    for (int i = 0; i < 1024; ++i)
        cache.getOrPerformLayout(QString::number(i), font);
    EXPECT_EQ(cache.length(), 1024u);
    // Reading "0" makes it recent, so "1" is the one dropped for the next.
    const QStaticText& zero = cache.getOrPerformLayout(QStringLiteral("0"), font);
    EXPECT_EQ(zero.text(), QStringLiteral("0"));
    cache.getOrPerformLayout(QStringLiteral("new"), font);
    EXPECT_EQ(cache.length(), 1024u);
    cache.getOrPerformLayout(QStringLiteral("0"), font);
    EXPECT_EQ(cache.length(), 1024u);
    cache.getOrPerformLayout(QStringLiteral("1"), font);
    EXPECT_EQ(cache.length(), 1024u);
    cache.clear();
    EXPECT_EQ(cache.length(), 0u);
}

TEST(TextLayoutCacheV2Test, KeyedByTheExactTextAndFont)
{
    TextLayoutCacheV2 cache;
    QFont italic = terminalFont(QStringLiteral("DejaVu Sans Mono"), 400, 14);
    italic.setItalic(true);
    // Each later font differs from the first in a single property (weight, size, family or slant),
    // so the one text "x" must take five entries.
    const LayoutFont fonts[] = {
        LayoutFont(terminalFont(QStringLiteral("DejaVu Sans Mono"), 400, 14)),
        LayoutFont(terminalFont(QStringLiteral("DejaVu Sans Mono"), 700, 14)),
        LayoutFont(terminalFont(QStringLiteral("DejaVu Sans Mono"), 400, 20)),
        LayoutFont(terminalFont(QStringLiteral("DejaVu Serif"), 400, 14)),
        LayoutFont(italic),
    };
    for (const LayoutFont& font : fonts)
        cache.getOrPerformLayout(QStringLiteral("x"), font);
    EXPECT_EQ(cache.length(), 5u);
    // Only "y" is new, taking the length from 5 to 6. The font for "x" is built afresh, so its hit
    // shows that fonts match by value, not by object.
    cache.getOrPerformLayout(QStringLiteral("y"), fonts[0]);
    cache.getOrPerformLayout(QStringLiteral("x"), LayoutFont(terminalFont(QStringLiteral("DejaVu Sans Mono"), 400, 14)));
    EXPECT_EQ(cache.length(), 6u);
}
