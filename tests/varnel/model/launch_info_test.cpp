/*
 * Checks that trimServerUrl strips outer blanks and a port that is the default of the written
 * scheme, 443 for https and 80 for http. The port stays when a path follows it or when no scheme
 * is given.
 */
#include <gtest/gtest.h>

#include "varnel/model/launch_info.h"

TEST(LaunchInfoTest, TrimServerUrlDropsOnlyADefaultPortAtTheEnd)
{
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"  https://h.example:443 ", "https://h.example"},
        {"http://h.example:80", "http://h.example"},
        {"http://h.example:443", "http://h.example:443"},
        {"https://h.example:80", "https://h.example:80"},
        {"https://h.example:443/x", "https://h.example:443/x"},
        {"https://h.example:8443", "https://h.example:8443"},
        {"h.example:443", "h.example:443"},
        {"", ""},
    };
    for (const auto& c : cases) {
        LaunchInfo info;
        info.cliSvrBase = c.given;
        info.trimServerUrl();
        EXPECT_EQ(info.cliSvrBase.toStdString(), c.expected) << c.given;
    }
}
