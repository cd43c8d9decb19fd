/*
 * Writes a long run of random output to one terminal, with a resize now and then, and checks after
 * each write that the cursor, line count, line lengths and memory stay within limits. It does not
 * check what is on the screen.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/pentrel/pentrel_test_util.h"

namespace {

// Random device output: bytes biased towards the characters that start and shape sequences.
QString randomText(std::mt19937& rng, int length)
{
    static const char16_t alphabet[] = u"\x1b[]();?>=0123456789mHJKLMPX@ABCDrhlnc\x07\x08\t\n\r\\#%*NOP_^X~q";
    std::uniform_int_distribution<int> pick(0, 99);
    // The array size includes the closing null and the upper bound is inclusive, hence minus 2.
    std::uniform_int_distribution<int> fromAlphabet(0, std::size(alphabet) - 2);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        // About 60 in 100 characters come from the alphabet, 35 are any 7-bit value and 5 any
        // UTF-16 unit, lone surrogates included.
        const int p = pick(rng);
        if (p < 60)
            text += QChar(alphabet[fromAlphabet(rng)]);
        else if (p < 95)
            text += QChar(static_cast<char16_t>(any(rng) % 0x80));
        else
            text += QChar(static_cast<char16_t>(any(rng)));
    }
    return text;
}

} // namespace

TEST(TerminalFuzzTest, RandomOutputKeepsTheModelInBounds)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> chunk(1, 300);
    std::uniform_int_distribution<int> size(1, 140);
    TestTerminal t(80, 25, withMaxLines(200));
    for (int round = 0; round < 20000; ++round) {
        t.write(randomText(rng, chunk(rng)));
        // The height can be drawn as 1 / 2 = 0, which resize must raise to 1.
        if (round % 97 == 0)
            t->resize(size(rng), size(rng) / 2);
        // Fetched anew each round, since the text may have switched buffers.
        Buffer& buffer = t.buffer();
        ASSERT_LE(buffer.lines().size(), *t->maxLines()) << round;
        ASSERT_GE(buffer.cursorY(), 0);
        ASSERT_LT(buffer.cursorY(), t->viewHeight()) << round;
        // The limit is 140, the widest view drawn, and not just the current width.
        ASSERT_LE(buffer.rawCursorX(), std::max(t->viewWidth(), 140)) << round;
        for (int i = 0; i < buffer.lines().size(); ++i)
            ASSERT_LE(buffer.lines()[i].length(), 140) << round;
        ASSERT_LT(buffer.lines().memoryUsed(), 8u << 20) << round;
    }
}
