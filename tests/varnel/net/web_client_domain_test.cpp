/*
 * Checks how the challenge rules in a domain's options reach the caller, from seeded domain data
 * through the client to the returned record and the log. Good rules must arrive in their order,
 * absent ones count as an empty list, and malformed ones give an error text and one error line.
 */
#include <gtest/gtest.h>

#include "tests/support/server_data_fixture.h"
#include "tests/varnel/net/web_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class WebClientDomainOptionTest : public ServerDataFixture {};

TEST_F(WebClientDomainOptionTest, TheRulesOfTheScopeArriveInOrder)
{
    data.domain("D2").globalCliSetting = json::parse(R"j({"decodeChallengeRule": [
        {"challengeFormat": "Challenge: $(challenge text)", "challengeResponse": "$(challenge code)"},
        {"challengeFormat": "Code:", "challengeResponse": "$(password)"}]})j");
    // The rules were seeded in D2, so the scope must move there; the scope check below proves that
    // the request carried it.
    web->setTenantDomain("T1", "D2");
    WebLogTail log(core);
    const DomainOptionRsp rsp = run(web->getDomainOption());

    EXPECT_FALSE(rsp.hasError());
    ASSERT_EQ(rsp.globalCliSetting.decodeChallengeRule.size(), 2);
    EXPECT_EQ(rsp.globalCliSetting.decodeChallengeRule[0].challengeFormat, "Challenge: $(challenge text)");
    EXPECT_EQ(rsp.globalCliSetting.decodeChallengeRule[1].challengeResponse, "$(password)");
    EXPECT_EQ(scopeOf(only("/Admin/DomainOptions")), "T1/D2");
    EXPECT_TRUE(log.texts().contains("INFO request domain option"));
}

// Null, a null list and a missing key all mean no rules. A number as format or a text in place of
// the list is an error, and the rule list stays empty then too.
TEST_F(WebClientDomainOptionTest, MissingRulesAreNoneAndBadOnesAnErrorText)
{
    web->setTenantDomain("T1", "D1");
    const struct {
        const char* name;
        json setting;
        bool error;
    } cases[] = {
        {"null setting", json(), false},
        {"null rules", json::parse(R"({"decodeChallengeRule": null})"), false},
        {"no rules", json::object(), false},
        {"numeric format", json::parse(R"({"decodeChallengeRule": [{"challengeFormat": 1, "challengeResponse": ""}]})"), true},
        {"rules not a list", json::parse(R"({"decodeChallengeRule": "x"})"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data.domain("D1").globalCliSetting = c.setting;
        // A new tail for each case, so the count of error lines belongs to this one request.
        WebLogTail log(core);
        const DomainOptionRsp rsp = run(web->getDomainOption());
        EXPECT_EQ(rsp.hasError(), c.error);
        EXPECT_TRUE(rsp.globalCliSetting.decodeChallengeRule.isEmpty());
        EXPECT_EQ(log.texts().filter("ERROR domain option response: ").size(), c.error ? 1 : 0);
    }
}

} // namespace
