/*
 * Checks the dialog that asks for a connection name: input is cut at 48 characters, an empty name
 * gives a warning that leaves the dialog open, and Cancel yields nullopt.
 */
#include "varnel/view/connection/rename_dlg.h"

#include <gtest/gtest.h>

#include "tests/varnel/view/connection/login_material_fixture.h"

namespace {

using RenameDlgTest = LoginMaterialFixture;

TEST_F(RenameDlgTest, TakesAtMostFortyEightCharactersAndAnyNonEmptyText)
{
    auto asking = RenameDlg::show(window.get(), "old", {.title = QStringLiteral("Save as Favorite Connection")});
    ASSERT_TRUE(waitForTop("Save as Favorite Connection"));
    EXPECT_EQ(fieldText("nameField"), "old");
    type("nameField", QString(50, 'x'));
    EXPECT_EQ(fieldText("nameField"), QString(48, 'x'));
    type("nameField", "");
    UiProbe::clickButton(top(), "OK");
    answer("Warning", "The connection name can't be empty.");
    // Two blanks count as a name and come back untrimmed.
    type("nameField", "  ");
    UiProbe::clickButton(top(), "OK");
    EXPECT_EQ(resultOf(asking), std::optional<QString>("  "));

    // Without options the title is Rename.
    auto cancelled = RenameDlg::show(window.get(), "old");
    ASSERT_TRUE(waitForTop("Rename"));
    UiProbe::clickButton(top(), "Cancel");
    EXPECT_EQ(resultOf(cancelled), std::nullopt);
}

} // namespace
