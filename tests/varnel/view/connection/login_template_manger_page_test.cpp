#include "varnel/view/connection/login_template_manger_page.h"

#include <gtest/gtest.h>

#include <QTableView>

#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/table_view.h"

namespace {

class LoginTemplateMangerPageTest : public ManagerPageFixture<void> {
protected:
    void SetUp() override
    {
        ManagerPageFixture::SetUp();
        auto& d1 = data.domain("D1").profiles;
        d1.push_back(HubdeckData::profile("P1", "Core", "ops", "pw-1"));
        d1.push_back(HubdeckData::profile("P2", "Edge", "ops", "pw-2"));
        d1.push_back(HubdeckData::profile("P3", "Lab", "ops", "pw-3"));
        selected = {"T1", "D1"};
    }

    void open()
    {
        task.emplace(LoginTemplateMangerPage::show(window.get(), services()));
        ASSERT_TRUE(waitForTop("Login Template Manager"));
        ASSERT_TRUE(waitUntil([this] { return column("name").size() == 3; }));
    }
    LoginTemplateMangerPage* page() const { return find<LoginTemplateMangerPage>("loginTemplateMangerPage"); }
};

TEST_F(LoginTemplateMangerPageTest, AddSavesInTheShownDomainAndSelectsTheNewRowAlone)
{
    open();
    EXPECT_EQ(UiProbe::button(top(), "OK"), nullptr);
    clickRow(0);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Add"));
    ASSERT_TRUE(waitForTop("New Login Template"));
    type("nameField", "Branch");
    type("passwordField", "secret-9");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return column("name").size() == 4; }));
    EXPECT_EQ(column("name").last(), "Branch");
    EXPECT_EQ(table()->controller()->getAllSelected(), QList<int>{3});
    const HubdeckRequest save = only("/Varnel/Profile/save");
    EXPECT_EQ(scopeOf(save), "T1/D1");
    EXPECT_FALSE(save.body.contains("secret-9"));
    EXPECT_EQ(data.domain("D1").profiles.back().at("connectionTemplete").at("UserPassword"), "secret-9");

    // A double click edits its row whatever else is selected.
    QTableView* grid = table()->grid();
    UiProbe::doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_TRUE(waitForTop("Edit Login Template"));
    EXPECT_EQ(fieldText("nameField"), "Edge");
    type("descriptionField", "Edge routers");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return column("description").value(1) == "Edge routers"; }));
    EXPECT_EQ(column("name"), (QStringList{"Core", "Edge", "Lab", "Branch"}));
}

TEST_F(LoginTemplateMangerPageTest, TwoSelectedRowsOfferOnlyDeleteWhichRemovesBothAfterOneConfirmation)
{
    open();
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(rightClickRow(2), QStringList{"Delete"});
    chooseMenu("Delete");
    answer("Confirmation",
           "Are you sure to delete the template(s)? All related device setting will be delete together.", "Yes");
    ASSERT_TRUE(waitUntil([this] { return column("name").size() == 1; }));
    EXPECT_EQ(column("name"), QStringList{"Edge"});
    EXPECT_EQ(requestsTo("/Varnel/Profile/remove/").size(), 2);
    EXPECT_EQ(data.domain("D1").profiles.size(), 1u);

    table()->controller()->clearSelect();
    spawnGuarded(page()->deleteItem());
    answer("Warning", "Please select the template to be deleted first.");
    spawnGuarded(page()->editItem(5));
    answer("Warning", "Please select the template to be edited first.");
}

} // namespace
