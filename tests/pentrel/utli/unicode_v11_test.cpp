/*
 * Compares UnicodeV11::wcwidth with a table of code points and expected column counts, many of
 * them on both sides of a range border, so that a bound shifted by one fails.
 */
#include <gtest/gtest.h>

#include "pentrel/utli/unicode_v11.h"

TEST(UnicodeV11Test, WidthsOfTellingCodePoints)
{
    const struct {
        std::int64_t codePoint;
        // Borders come in pairs: 0xFF60 takes 2 columns and 0xFF61 takes 1. Numbers outside
        // Unicode have an answer too: 0x110000 gives 1 and -5 gives 0.
        int width;
    } cases[] = {
        {'A', 1},     {0x0301, 0},  {0x4E2D, 2},  {0x1F600, 2}, {0x00AD, 1},   {0x0085, 0},
        {0x0007, 0},  {0x3000, 2},  {0x1160, 0},  {0x11FF, 0},  {0x1100, 2},   {0x115F, 2},
        {0x0600, 0},  {0x061C, 0},  {0x036F, 0},  {0x0370, 1},  {0xFF01, 2},   {0xFF60, 2},
        {0xFF61, 1},  {0xFFE6, 2},  {0x302A, 0},  {0x3029, 2},  {0x302E, 2},   {0xAC00, 2},
        {0xD7A3, 2},  {0x16FE0, 2}, {0x17000, 2}, {0x187F7, 2}, {0x1FA95, 2},  {0x101FD, 0},
        {0xE0001, 0}, {0xE0100, 0}, {0xE01EF, 0}, {0x20000, 2}, {0x2FFFD, 2},  {0x3FFFD, 2},
        {0x3FFFE, 1}, {0x10000, 1}, {0x10FFFF, 1}, {0x110000, 1}, {0x7FFFFFFF, 1}, {-5, 0},
        {0, 0},       {31, 0},      {32, 1},      {126, 1},     {127, 0},      {159, 0},
        {160, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeV11::wcwidth(c.codePoint), c.width) << std::hex << c.codePoint;
}
