/*
 * Checks how a rule takes the challenge out of a device's text and how it builds the reply. One
 * table feeds the same text to isMatch and getChallengeText, because a match does not promise a
 * challenge. The reply is tested apart from that with an empty format, since makeResponse is
 * handed the challenge directly.
 */
#include "varnel/model/decode_challenge_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeChallengeRuleTest, ExtractsTheChallenge)
{
    struct Case {
        QString format;
        QString piece;
        bool matches;
        QString challenge;
    };
    const QString standard = "Challenge: $(challenge text) Response:";
    // A carriage return with its line feed inside the challenge disappears, while a bare line feed
    // stays. Rows that expect true with an empty challenge match as a whole but lack usable text
    // on both sides of the placeholder.
    const std::vector<Case> cases = {
        {standard, "Challenge: QUJD Response: ", true, "QUJD"},
        {standard, "\r\nChallenge: QU\r\nJD Response: ", true, "QUJD"},
        {standard, "Challenge: QU\nJD Response: ", true, "QU\nJD"},
        {standard, "| Challenge: > QUJD Response: ", true, "QUJD"},
        // Matching ignores case, the search for the parts does not.
        {standard, "challenge: QUJD response: ", true, ""},
        {standard, "Challenge: QUJD", false, ""},
        {standard, "R1>", false, ""},
        {"$(challenge text) Response:", "QUJD Response:", true, ""},
        {"Challenge: $(challenge text)", "Challenge: QUJD", true, ""},
        {"Response: $(challenge text) Challenge:", " Challenge: QUJD Response: ", true, ""},
        {"Press any key", "Press any key now", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " / " + c.piece.toStdString());
        const DecodeChallengeRule rule{c.format, "$(challenge code)"};
        EXPECT_EQ(rule.isMatch(c.piece), c.matches);
        EXPECT_EQ(rule.getChallengeText(c.piece), c.challenge);
    }
}

TEST(DecodeChallengeRuleTest, MakesTheResponse)
{
    EXPECT_EQ((DecodeChallengeRule{"", "$(challenge code)"}.makeResponse("123456", "pw")), "123456");
    // Each placeholder is replaced where it stands, so pw and 123456 join to pw123456. A template
    // without placeholders is returned as it is.
    EXPECT_EQ((DecodeChallengeRule{"", "$(password)$(challenge code)"}.makeResponse("123456", "pw")), "pw123456");
    EXPECT_EQ((DecodeChallengeRule{"", "fixed"}.makeResponse("1", "pw")), "fixed");
    EXPECT_EQ((DecodeChallengeRule{"", ""}.makeResponse("1", "pw")), "");
}

} // namespace
