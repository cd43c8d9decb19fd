/*
 * Feeds byte strings to Utf8Decoder and compares the text with a table, first in one piece, then
 * cut at each position and byte by byte, since the decoder holds an unfinished character between
 * calls. Random bytes widen the same check, with Qt's conversion as a reference for the
 * well-formed parts. The helpers build a fresh decoder for each call, so held bytes never pass
 * from one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pentrel/utli/utf8_decoder.h"

namespace {

const QString R = QString(QChar(0xFFFD));

// There is no flush here, so an unfinished character at the end of the bytes adds nothing to the
// text.
QString decodeWhole(const QByteArray& bytes)
{
    Utf8Decoder decoder;
    return decoder.decode(bytes);
}

// The text of the bytes written in pieces cut at the given points.
QString decodeCut(const QByteArray& bytes, std::vector<qsizetype> cuts)
{
    Utf8Decoder decoder;
    QString text;
    qsizetype at = 0;
    // The end counts as the last cut, so the rest is decoded too. The cuts must ascend and lie
    // within the bytes, or sliced gets a negative length. Five bytes cut at 2 give the pieces 0 to
    // 2 and 2 to 5.
    cuts.push_back(bytes.size());
    for (qsizetype cut : cuts) {
        text += decoder.decode(QByteArrayView(bytes).sliced(at, cut - at));
        at = cut;
    }
    return text;
}

// The number of R shows how bytes are grouped: f0 9f 98 is a valid beginning and gives one R,
// while in e0 80 af the 80 may not follow e0, so the three bytes give three.
const struct {
    const char* name;
    // Literals such as "\xc3" "a" are split because a hex escape would take the letter as a
    // further digit.
    QByteArray bytes;
    QString text;
} cases[] = {
    {"ascii", QByteArrayLiteral("R1#show ip\x1b[31m\r\n\x00\x7f"), QStringLiteral("R1#show ip\x1b[31m\r\n") + QChar(0) + QChar(0x7F)},
    {"two-byte", QByteArrayLiteral("caf\xc3\xa9"), QStringLiteral("caf\u00e9")},
    {"cut before ESC", QByteArrayLiteral("caf\xc3\x1b[31mred"), QStringLiteral("caf") + R + QStringLiteral("\x1b[31mred")},
    {"cut before a letter", QByteArrayLiteral("caf\xc3" "a"), QStringLiteral("caf") + R + QStringLiteral("a")},
    {"latin-1 banner", QByteArrayLiteral("R\xe9seau \xe4 \xff!"), QStringLiteral("R") + R + QStringLiteral("seau ") + R + QStringLiteral(" ") + R + QStringLiteral("!")},
    {"four-byte", QByteArrayLiteral("\xf0\x9f\x98\x80!"), QStringLiteral("\U0001F600!")},
    {"three of four", QByteArrayLiteral("\xf0\x9f\x98!"), R + QStringLiteral("!")},
    {"line drawing", QByteArrayLiteral("\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90"), QStringLiteral("\u250c\u2500\u2510")},
    {"overlong", QByteArrayLiteral("\xe0\x80\xaf" "a"), R + R + R + QStringLiteral("a")},
    {"overlong two-byte", QByteArrayLiteral("\xc0\xaf"), R + R},
    {"surrogate", QByteArrayLiteral("\xed\xa0\x80"), R + R + R},
    {"above U+10FFFF", QByteArrayLiteral("\xf4\x90\x80\x80"), R + R + R + R},
    {"largest", QByteArrayLiteral("\xf4\x8f\xbf\xbf"), QString::fromUcs4(U"\U0010FFFF", 1)},
    {"stray continuation", QByteArrayLiteral("a\x80\xbf" "b"), QStringLiteral("a") + R + R + QStringLiteral("b")},
    {"lead after lead", QByteArrayLiteral("\xe2\xe2\x94\x80"), R + QStringLiteral("\u2500")},
    {"long ascii run", QByteArrayLiteral("0123456789abcdefghij\xc3\xa9xyz0123456789"), QStringLiteral("0123456789abcdefghij\u00e9xyz0123456789")},
};

} // namespace

TEST(Utf8DecoderTest, DecodesAndReplacesEachIllFormedPartOnce)
{
    for (const auto& c : cases)
        EXPECT_EQ(decodeWhole(c.bytes), c.text) << c.name;
}

// The text never depends on where a stream is cut: no byte after a bad one is lost.
TEST(Utf8DecoderTest, EveryCutGivesTheTextOfTheWholeStream)
{
    for (const auto& c : cases) {
        // The cuts at 0 and at the full size also pass an empty piece to the decoder.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut)
            ASSERT_EQ(decodeCut(c.bytes, {cut}), c.text) << c.name << " cut at " << cut;
        std::vector<qsizetype> everyByte;
        for (qsizetype i = 1; i < c.bytes.size(); ++i)
            everyByte.push_back(i);
        EXPECT_EQ(decodeCut(c.bytes, everyByte), c.text) << c.name << " byte by byte";
    }

    // The fixed seed repeats the same sequence, so a failing round can be run again.
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        // Odd rounds set the top bit, turning 0x41 into 0xC1, so they hold no ASCII and are dense
        // in lead and continuation bytes.
        for (int i = 0; i < 64; ++i)
            bytes += static_cast<char>(round % 2 ? byte(rng) | 0x80 : byte(rng));
        const QString whole = decodeWhole(bytes);
        std::uniform_int_distribution<qsizetype> at(0, bytes.size());
        std::vector<qsizetype> cuts{at(rng), at(rng), at(rng)};
        // decodeCut needs ascending cuts; two equal ones give an empty piece.
        std::sort(cuts.begin(), cuts.end());
        ASSERT_EQ(decodeCut(bytes, cuts), whole) << bytes.toHex().toStdString();
        // Where the stream is well formed, the text is Qt's; only the replacements may differ in number.
        QString qt = QString::fromUtf8(bytes);
        // Dropping the replacements also evens out the end: Qt replaces a character cut off there,
        // while decode still holds it.
        QString ours = whole;
        EXPECT_EQ(ours.remove(R), qt.remove(R)) << bytes.toHex().toStdString();
    }
}

TEST(Utf8DecoderTest, FlushEndsAHeldCharacterAndResetForgetsIt)
{
    Utf8Decoder decoder;
    // The bytes e2 94 begin a three-byte character, so they are held and do not show in the text
    // yet.
    EXPECT_EQ(decoder.decode("caf\xe2\x94"), QStringLiteral("caf"));
    EXPECT_EQ(decoder.flush(), R);
    // The first flush emptied the decoder, so a second one has nothing to replace.
    EXPECT_EQ(decoder.flush(), QString());
    EXPECT_EQ(decoder.decode("\xc3"), QString());
    // Without the reset the held c3 would come out as a replacement before the letter.
    decoder.reset();
    EXPECT_EQ(decoder.decode("a"), QStringLiteral("a"));
}
