/*
 * Checks two message hooks: one puts a carriage return before each line feed that lacks one, the
 * other returns no value and so leaves the text alone.
 */
#include "varnel/putty/crlf_fixup_addon.h"

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "varnel/putty/putty_debug_addon.h"

namespace {

TEST(CrlfFixupAddonTest, BareLineFeedsGainACarriageReturn)
{
    struct Case {
        QString in;
        QString out;
    };
    // A NUL between CR and LF is dropped, so the pair counts as complete; it is added as a QChar
    // because a literal would end there. The emoji takes two UTF-16 units, which must stay
    // together.
    for (const Case& c : std::vector<Case>{
             {"a\nb", "a\r\nb"},
             {"a\r\nb", "a\r\nb"},
             {QString("\r") + QChar(0) + "\n", "\r\n"},
             {"\n", "\r\n"},
             {"\n\n", "\r\n\r\n"},
             {QString::fromUtf8("\xF0\x9F\x98\x80\n"), QString::fromUtf8("\xF0\x9F\x98\x80\r\n")},
             {"", ""},
         }) {
        CrlfFixupAddon addon;
        EXPECT_EQ(addon.onBeforeMessage(1, c.in), c.out) << c.in.toStdString();
    }
    // Each message starts afresh: a CR LF split between two messages becomes CR, then CR LF.
    CrlfFixupAddon addon;
    EXPECT_EQ(addon.onBeforeMessage(1, "a\r"), "a\r");
    EXPECT_EQ(addon.onBeforeMessage(1, "\nb"), "\r\nb");
}

TEST(PuttyDebugAddonTest, ChangesNothing)
{
    CapturedLog log;
    PuttyDebugAddon addon(log.log());
    EXPECT_EQ(addon.onBeforeMessage(1, "text"), std::nullopt);
}

} // namespace
