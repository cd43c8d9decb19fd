/*
 * Runs the jumpbox manager page in its two modes, managing and selecting, over a shown window and
 * the Hubdeck test server. Each test starts the page as a task, works its table, menus and message
 * boxes like a user, and then checks both the rows shown and what the server received or stored.
 * Much of it is about scope: requests must carry the tenant and domain of the list on screen,
 * whatever other screens set on the shared client. The failure tests check what is left after a
 * refused delete, a failed reload and a failed first load.
 */
#include "varnel/view/connection/jumpbox_manger_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/manager_template.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/table_view.h"

namespace {

using json = nlohmann::ordered_json;

class JumpboxMangerPageTest : public ManagerPageFixture<std::optional<JumpboxMangerPage::Result>> {
protected:
    void SetUp() override
    {
        ManagerPageFixture::SetUp();
        json& d1 = data.domain("D1").jumpboxes;
        d1.push_back(HubdeckData::jumpbox("J1", "First", "pw-1"));
        d1.push_back(HubdeckData::jumpbox("J2", "Second", "pw-2"));
        d1.push_back(HubdeckData::jumpbox("J3", "Third", "pw-3"));
        // A mode the table has no name for: its cell is expected to be empty.
        d1.back()["mode"] = 5;
        data.domain("D2").jumpboxes.push_back(HubdeckData::jumpbox("J9", "Other", "pw-9"));
        selected = {"T1", "D1"};
    }

    // Waits for three rows, the number in D1, so it only suits a page that shows D1 with its
    // starting data. D2 has a single jumpbox and would fail here.
    void open(bool isSelect)
    {
        task.emplace(JumpboxMangerPage::ask(window.get(), isSelect, services()));
        ASSERT_TRUE(waitForTop(isSelect ? "Select Jumpbox" : "Jumpbox Manager"));
        ASSERT_TRUE(waitUntil([this] { return column("alias").size() == 3; }));
    }
    JumpboxMangerPage* page() const { return find<JumpboxMangerPage>("jumpboxMangerPage"); }
    // The removals in the order they were sent, each as id and scope: a path ending in "/J1" sent
    // for tenant T1 and domain D1 gives "J1@T1/D1".
    QStringList removals() const
    {
        QStringList ids;
        for (const HubdeckRequest& request : requestsTo("/Varnel/Jumpbox/remove/"))
            ids.append(request.path.section('/', -1) + "@" + scopeOf(request));
        return ids;
    }
    // Ends the dialog and waits for its task. An empty result means that nothing was chosen.
    std::optional<JumpboxMangerPage::Result> closeWith(const QString& button)
    {
        if (button == "Close")
            pressClose();
        else
            UiProbe::clickButton(top(), button);
        return resultOf(*task);
    }
};

TEST_F(JumpboxMangerPageTest, ManageModeAddsAndEditsOnTheServerInTheShownDomain)
{
    open(false);
    EXPECT_EQ(column("mode"), (QStringList{"SSH", "SSH", ""}));
    EXPECT_EQ(column("port"), (QStringList{"22", "22", "22"}));
    EXPECT_EQ(UiProbe::button(top(), "OK"), nullptr);
    EXPECT_EQ(UiProbe::button(top(), "Cancel"), nullptr);
    // Another screen's scope: every call still goes to the manager's domain.
    web->setTenantDomain("T2", "D3");

    ASSERT_TRUE(UiProbe::clickButton(top(), "Add"));
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    type("aliasField", "Fourth");
    type("ipField", "10.0.0.4");
    type("passwordField", "pw-4");
    type("confirmPasswordField", "pw-4");
    choose("modeDropdown", 1);
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return column("alias").size() == 4; }));
    EXPECT_EQ(column("alias").last(), "Fourth");
    EXPECT_EQ(column("mode").last(), "SSH");
    // The server ends up with the typed password, while the request body checked below must not
    // contain it in plain text.
    const json& stored = data.domain("D1").jumpboxes.back();
    EXPECT_EQ(stored.at("password").get<std::string>(), "pw-4");
    // A new jumpbox gets a random (version 4) UUID as its ID.
    EXPECT_EQ(QUuid::fromString(QString::fromStdString(stored.at("ID").get<std::string>())).version(), QUuid::Random);
    const HubdeckRequest save = only("/Varnel/Jumpbox/save");
    EXPECT_EQ(scopeOf(save), "T1/D1");
    EXPECT_FALSE(save.body.contains("pw-4"));

    // A double click edits its row, which keeps its place.
    QTableView* grid = table()->grid();
    UiProbe::doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_TRUE(waitForTop("Edit Jumpbox"));
    EXPECT_EQ(fieldText("aliasField"), "Second");
    type("portField", "2323");
    UiProbe::clickButton(top(), "OK");
    // value(1) gives an empty string when the row is missing, so polling is harmless should the
    // table be short of rows for a moment.
    ASSERT_TRUE(waitUntil([this] { return column("port").value(1) == "2323"; }));
    EXPECT_EQ(column("alias"), (QStringList{"First", "Second", "Third", "Fourth"}));
    EXPECT_EQ(data.domain("D1").jumpboxes.at(1).at("port"), 2323);
    // There are two saves by now, one from the add and one from this edit, so the last one is
    // checked.
    EXPECT_EQ(scopeOf(server->requestsTo("/Varnel/Jumpbox/save").last()), "T1/D1");
    EXPECT_FALSE(closeWith("Close"));
}

TEST_F(JumpboxMangerPageTest, DeletingSeveralStopsAtTheFailureAndKeepsWhatWasDeleted)
{
    // The server refuses to remove J2, the middle one of the three rows selected below.
    data.domain("D1").refusals["J2"] = "In use";
    open(false);
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    // A right click on a selected row keeps the whole selection, and with several rows selected
    // the menu offers no "Edit".
    EXPECT_EQ(rightClickRow(1), QStringList{"Delete"});
    chooseMenu("Delete");
    answer("Confirmation", "Are you sure you want to delete the Jumpbox?", "Yes");
    answer("Error", "Failed to delete the Jumpbox.\nIn use");
    // J1 was removed and J2 refused; J3 was never asked for, because the run stops at the first
    // failure. The table drops only J1, in step with the server.
    EXPECT_EQ(removals(), (QStringList{"J1@T1/D1", "J2@T1/D1"}));
    EXPECT_EQ(column("alias"), (QStringList{"Second", "Third"}));
    EXPECT_EQ(data.domain("D1").jumpboxes.size(), 2u);

    // "No" deletes nothing; no selection asks for one first.
    clickRow(1);
    EXPECT_EQ(rightClickRow(1), (QStringList{"Edit", "Delete"}));
    chooseMenu("Delete");
    answer("Confirmation", "Are you sure you want to delete the Jumpbox?", "No");
    EXPECT_EQ(removals().size(), 2);
    table()->controller()->clearSelect();
    // Started without waiting for it, since the call cannot finish until the box it opens is
    // answered by the next line.
    spawnGuarded(page()->deleteItem());
    answer("Warning", "Please select the Jumpbox to be deleted first.");
    // Row 7 does not exist, as two rows are left, and is treated like no selection.
    spawnGuarded(page()->editItem(7));
    answer("Warning", "Please select the Jumpbox to be edited first.");
}

TEST_F(JumpboxMangerPageTest, SelectionModeReturnsTheChosenJumpboxOfItsList)
{
    // The last used domain decides the list here. open() waits for the three rows of D1, so it
    // would fail if the page followed the tab to D2.
    domains->setLastUseDomainId("D1");
    selected = {"T1", "D2"}; // selection mode does not follow the tab
    open(true);
    EXPECT_EQ(find<QWidget>("addButton"), nullptr);
    EXPECT_EQ(UiProbe::buttonTexts(top()), (QStringList{"Tenant One", "Domain One", "Cancel", "OK"}));
    UiProbe::clickButton(top(), "OK");
    answer("Information", "Please select at least one jumpbox.");
    // One row at a time.
    clickRow(0);
    // Even with Ctrl held, the second click replaces the first row instead of adding to it.
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(table()->controller()->getAllSelected(), QList<int>{2});
    EXPECT_EQ(rightClickRow(2), (QStringList{"Edit", "Delete"}));
    // rightClickRow() leaves the menu open, and an open popup would take the mouse input meant for
    // the "OK" button.
    QApplication::activePopupWidget()->close();
    const auto chosen = closeWith("OK");
    ASSERT_TRUE(chosen);
    EXPECT_EQ((*chosen)->ID, "J3");

    open(true);
    QTableView* grid = table()->grid();
    // In this mode a double click chooses the row and ends the dialog without "OK"; in manage mode
    // it opens the editor.
    UiProbe::doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    const auto doubled = resultOf(*task);
    ASSERT_TRUE(doubled);
    EXPECT_EQ((*doubled)->ID, "J2");

    open(true);
    EXPECT_FALSE(closeWith("Cancel"));
}

TEST_F(JumpboxMangerPageTest, AFailedReloadEmptiesTheTableSoNothingReachesEitherDomain)
{
    open(false);
    // Only the listing is made to fail. The page has already loaded D1, so this tests a switch of
    // domain and not the first load.
    server->route("GET", "/Varnel/Jumpbox/list", [](const HubdeckRequest&) { return HubdeckReply::fail(9, "Locked"); });
    // Forgets the requests made so far, so the checks for no save and no removal cover only what
    // follows the failed switch.
    server->clearRequests();
    find<PopupDropdown>("domainDropdown")->choose(1);
    answer("Error", "Failed to load the Jumpbox.\nLocked");
    EXPECT_EQ(topTitle(), "Jumpbox Manager");
    EXPECT_TRUE(column("alias").isEmpty());
    // The dropdown already names the new domain although nothing of it was loaded. If the rows of
    // D1 stayed, a delete or save could go to the wrong domain, so the page must refuse both.
    EXPECT_EQ(find<ManagerTemplate>("managerTemplate")->domainName(), "Domain Two");

    spawnGuarded(page()->deleteItem());
    answer("Warning", "Please select the Jumpbox to be deleted first.");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Add"));
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    type("aliasField", "Lost");
    type("ipField", "1.1.1.1");
    UiProbe::clickButton(top(), "OK");
    answer("Error", "Failed to save the Jumpbox.\nNo domain is loaded.");
    EXPECT_TRUE(requestsTo("/Varnel/Jumpbox/save").isEmpty());
    EXPECT_TRUE(requestsTo("/Varnel/Jumpbox/remove").isEmpty());
    EXPECT_EQ(data.domain("D1").jumpboxes.size(), 3u);

    // Back to a domain that loads: its rows again.
    data.install(*server);
    find<PopupDropdown>("domainDropdown")->choose(0);
    ASSERT_TRUE(waitUntil([this] { return column("alias").size() == 3; }));
    EXPECT_FALSE(closeWith("Close"));
}

TEST_F(JumpboxMangerPageTest, AFailedFirstLoadClosesTheDialog)
{
    server->route("GET", "/Varnel/Jumpbox/list", [](const HubdeckRequest&) { return HubdeckReply::fail(9, "Locked"); });
    // open() cannot be used, as it waits for rows that never come. Unlike a failed reload, which
    // leaves the dialog open, a failed first load ends it with an empty result once the error is
    // answered.
    task.emplace(JumpboxMangerPage::ask(window.get(), false, services()));
    answer("Error", "Failed to load the Jumpbox.\nLocked");
    EXPECT_FALSE(resultOf(*task));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
}

} // namespace
