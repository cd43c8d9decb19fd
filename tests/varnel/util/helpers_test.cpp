/*
 * Pins down edge cases of the text and time helpers, mostly by running small tables of inputs
 * against expected results. The tests share no state and need no fixture.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "varnel/util/string_helper.h"
#include "varnel/util/time_helper.h"
#include "varnel/util/wording.h"

namespace {

TEST(StringHelperTest, Ellipses)
{
    EXPECT_EQ(StringHelper::ellipses(QString("abcdef"), 3), "abc...");
    // Text exactly as long as the limit is kept whole and gets no dots.
    EXPECT_EQ(StringHelper::ellipses(QString("abcdef"), 6), "abcdef");
    EXPECT_EQ(StringHelper::ellipses(std::nullopt, 3), "");
}

TEST(StringHelperTest, CutsNeverSplitASurrogatePair)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // n counts UTF-16 units, and the smile takes two of them. "a" + smile has three units, so a
    // cut at 2 would keep half a pair; the result drops back to "a". A cut at 3 keeps both.
    const struct {
        QString text;
        qsizetype n;
        QString cut;
    } cases[] = {
        {"abcdef", 3, "abc"},       {"ab", 5, "ab"},          {"ab", 0, ""},
        {"a" + smile, 2, "a"},      {"a" + smile, 3, "a" + smile}, {smile + smile, 3, smile},
        {"ab" + smile, 2, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelper::cut(c.text, c.n), c.cut) << c.text.toStdString() << " " << c.n;
    // The limit of 2 falls inside the pair, so the dots follow "a" alone.
    EXPECT_EQ(StringHelper::ellipses("a" + smile + "b", 2), "a...");
}

TEST(StringHelperTest, BreakWordKeepsSurrogatePairsWhole)
{
    // A zero width space, which lets a line wrap without showing anything. It follows each
    // character, the last one too, but never stands between the halves of a pair.
    const QString zw(QChar(0x200B));
    EXPECT_EQ(StringHelper::breakWord("ab"), "a" + zw + "b" + zw);
    const QString smile = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(StringHelper::breakWord(smile), smile + zw);
}

TEST(StringHelperTest, CleanCommandTrimsOnlyTheEnds)
{
    EXPECT_EQ(StringHelper::cleanCommand("  show   run \t\n"), "show   run");
}

TEST(StringHelperTest, IpTests)
{
    // isValideIp accepts an address found anywhere in the text, while verifyIpAddress wants the
    // whole text to be one. verified holds the expected message, empty when the address is
    // accepted.
    struct Case {
        const char* text;
        bool anywhere;
        const char* verified;
    };
    const Case cases[] = {
        {"10.1.1.1", true, ""},
        {"255.255.255.255", true, ""},
        {"x10.1.1.256y", true, "Invalid IP address"},
        {"10.0.0.01", true, "Invalid IP address"},
        {"256.1.1.1", true, "Invalid IP address"}, // 56.1.1.1 stands inside it
        {"1.2.3", false, "Invalid IP address"},
        {"", false, "IP address is required."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::isValideIp(c.text), c.anywhere) << c.text;
        EXPECT_EQ(wording::verifyIpAddress(c.text), c.verified) << c.text;
    }
}

TEST(WordingTest, SpecialCharacters)
{
    const QString expected = QStringLiteral(R"(Alias should not contain any char of \/:*?"<>|)");
    EXPECT_EQ(wording::verifySpecilChar("a/b", "Alias"), expected);
    // Without a second argument the message speaks of "Name".
    EXPECT_EQ(wording::verifySpecilChar("a|b"), QStringLiteral(R"(Name should not contain any char of \/:*?"<>|)"));
    EXPECT_EQ(wording::verifySpecilChar("plain name-1"), "");
}

TEST(TimeHelperTest, Formats)
{
    struct Case {
        int offsetSeconds;
        const char* zoned;
    };
    // The zone is the signed hour followed by two zeros: 8 hours give +800, and 5 hours 30 minutes
    // give +500, without the half hour. This format pads neither minutes nor seconds, hence
    // 21:5:3.
    const Case cases[] = {
        {8 * 3600, "2024-03-07 21:5:3+800"},
        {5 * 3600 + 1800, "2024-03-07 21:5:3+500"},
        {-5 * 3600, "2024-03-07 21:5:3-500"},
        {0, "2024-03-07 21:5:3+000"},
    };
    for (const Case& c : cases) {
        const QDateTime time(QDate(2024, 3, 7), QTime(21, 5, 3), QTimeZone(c.offsetSeconds));
        EXPECT_EQ(TimeHelper::ymdhms24zone(time), c.zoned);
        // The 12-hour forms pad minutes and seconds but not the hour, and show the time's own
        // clock reading whatever its offset.
        EXPECT_EQ(TimeHelper::ymdhms12(time), "2024-03-07 9:05:03 PM");
        EXPECT_EQ(TimeHelper::hms12(time), "9:05:03 PM");
    }
}

} // namespace
