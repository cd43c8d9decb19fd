/*
 * Checks two text helpers by plain calls, with no window or server.
 */
#include <gtest/gtest.h>

#include "varnel/view/login/login_page_state.h"

TEST(LoginPageStateTest, GreetsAnAddressAsItselfAndAnyOtherNameByName)
{
    // An at sign alone is not enough to count as an address: "a@b" is still greeted by name.
    const struct {
        QString name, greeting;
    } rows[] = {
        {"a.b@x.io", "a.b@x.io"},
        {"bob", "Hello bob,"},
        {"a@b", "Hello a@b,"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LoginPageState::greeting(row.name), row.greeting) << row.name.toStdString();
}

TEST(LoginPageStateTest, CutsAProviderAliasAfterTenCharacters)
{
    // Ten characters pass unchanged; the eleventh is replaced by dots.
    EXPECT_EQ(LoginPageState::ssoCaption("0123456789"), "0123456789");
    EXPECT_EQ(LoginPageState::ssoCaption("0123456789A"), "0123456789...");
}
