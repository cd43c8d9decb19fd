/*
 * Checks the two masks that keep secrets out of the log: one shortens launch URLs to scheme and
 * length, the other replaces ticket values inside JSON.
 */
#include <gtest/gtest.h>

#include "varnel/util/log_mask.h"

// The scheme is found in any letter case and after other text, and both are kept as written. The
// payload counts 20 characters, or 21 with the slash at the end.
TEST(LogMaskTest, LaunchUrlsShowOnlyTheSchemeAndTheLength)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"cvlaunchvarnel://eyJ0aWNrZXQiOiJUIn0=", "cvlaunchvarnel://<20 chars>"},
        {"  cvlaunchvarnel://eyJ0aWNrZXQiOiJUIn0=", "  cvlaunchvarnel://<20 chars>"},
        {"\tCVLaunchVarnel://eyJ0aWNrZXQiOiJUIn0=/", "\tCVLaunchVarnel://<21 chars>"},
        {"--url=cvlaunchvarnel://abc", "--url=cvlaunchvarnel://<3 chars>"},
        {"https://hub.example/", "https://hub.example/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogMask::launchUrl(c.text), c.shown) << c.text.toStdString();
}

// Masking works on the parsed JSON, so an escaped or differently written key is caught and a list
// or object is replaced as a whole. The result is written anew, without the blanks of the input.
// Text that does not parse has no keys to go by and is reduced to its length, here 20 characters.
TEST(LogMaskTest, TicketsAreMaskedOnTheParsedValue)
{
    const struct {
        const char* name;
        QString json;
        QString shown;
    } cases[] = {
        {"text", R"({"userId":"7","ticket":"T-SECRET"})", R"({"userId":"7","ticket":"***"})"},
        {"array", R"({"ticket":["T-SECRET","T-SECRET-2"],"userId":7})", R"({"ticket":"***","userId":7})"},
        {"object", R"({"ticket":{"v":"T-SECRET"}})", R"({"ticket":"***"})"},
        {"escaped key", R"({"tick\u0065t":"T-SECRET","x":1})", R"({"ticket":"***","x":1})"},
        {"other case", R"({"Ticket":"T-SECRET"})", R"({"Ticket":"***"})"},
        {"nested", R"([{"a":{"ticket":"T-SECRET"}}])", R"([{"a":{"ticket":"***"}}])"},
        {"blanks", " {\n \"ticket\" :\t\"T-SECRET\" } ", R"({"ticket":"***"})"},
        {"not JSON", R"({"ticket" "T-SECRET")", "<20 chars>"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogMask::ticket(c.json), c.shown) << c.name;
}
