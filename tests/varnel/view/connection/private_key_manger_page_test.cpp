/*
 * Runs the private key manager in its two modes, managing keys and picking one, through clicks,
 * menus and message boxes against a test server. Three keys in domain D2 of tenant T1 fill the
 * table. A change goes to the server first and reaches the rows after it succeeds, so the tests
 * compare both sides. Failures are made by the refusals of a domain, which reject a key id with a
 * given text.
 */
#include "varnel/view/connection/private_key_manger_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>

#include "tests/support/temp_dir.h"
#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/table_view.h"

namespace {

using json = nlohmann::ordered_json;

class PrivateKeyMangerPageTest : public ManagerPageFixture<std::optional<PrivateKeyMangerPage::Result>> {
protected:
    void SetUp() override
    {
        ManagerPageFixture::SetUp();
        json& d2 = data.domain("D2").privateKeys;
        for (const char* id : {"K1", "K2", "K3"}) {
            d2.push_back(HubdeckData::privateKey(id, QString("Key %1").arg(id), QString("phrase-%1").arg(id)));
            // The helper takes id, alias and pass phrase, so the file name for the keyName column
            // is put into the record by hand.
            d2.back()["keyName"] = QString("id_%1").arg(id).toStdString();
        }
        // The scope in which the manager opens. The selection test empties it and relies on the
        // last used domain instead.
        selected = {"T1", "D2"};
    }

    void open(bool isSelect)
    {
        task.emplace(PrivateKeyMangerPage::ask(window.get(), isSelect, services()));
        ASSERT_TRUE(waitForTop(isSelect ? "Select private key..." : "Private Key Manager"));
        // The title can be there before the list has arrived, so open() also waits for the rows.
        // It expects exactly three, so a test may not change the number of keys before this
        // returns.
        ASSERT_TRUE(waitUntil([this] { return column("alias").size() == 3; }));
    }
    PrivateKeyMangerPage* page() const { return find<PrivateKeyMangerPage>("privateKeyMangerPage"); }
    std::optional<PrivateKeyMangerPage::Result> closeWith(const QString& button)
    {
        if (button == "Close")
            pressClose();
        else
            UiProbe::clickButton(top(), button);
        return resultOf(*task);
    }

    TempDir dir;
};

TEST_F(PrivateKeyMangerPageTest, ManageModeKeepsKeysOnTheServerOfTheTabsDomain)
{
    open(false);
    EXPECT_EQ(column("keyName"), (QStringList{"id_K1", "id_K2", "id_K3"}));
    // The path is set before Browser... is pressed, because files answers with it in place of a
    // real file dialog.
    files.path = dir.write("new_key", "NEW KEY TEXT");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Add"));
    ASSERT_TRUE(waitForTop("New Private Key"));
    type("aliasField", "Key K4");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Browser..."));
    ASSERT_TRUE(waitUntil([this] { return fieldText("keyNameField") == "new_key"; }));
    type("passPhraseField", "secret phrase");
    type("confirmPassPhraseField", "secret phrase");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return column("alias").size() == 4; }));
    EXPECT_EQ(column("keyName").last(), "new_key");
    const HubdeckRequest save = only("/Varnel/SSHPrivateKey/save");
    EXPECT_EQ(scopeOf(save), "T1/D2");
    // The pass phrase is not in the request body as plain text, yet the server's record below
    // holds it, so it is sent in another form. The log must not show it either.
    EXPECT_FALSE(save.body.contains("secret phrase"));
    const json& stored = data.domain("D2").privateKeys.back();
    EXPECT_EQ(stored.at("passwordPhrase").get<std::string>(), "secret phrase");
    EXPECT_EQ(stored.at("keyContent").get<std::string>(), "NEW KEY TEXT");
    EXPECT_FALSE(core.logText().contains("secret phrase"));

    // Edit from the menu: the alias stays, the new pass phrase reaches the server.
    clickRow(0);
    // Edit is offered for a single selected row. With several rows selected just Delete remains,
    // as the deletion test shows.
    EXPECT_EQ(rightClickRow(0), (QStringList{"Edit", "Delete"}));
    chooseMenu("Edit");
    ASSERT_TRUE(waitForTop("Edit Private Key"));
    type("passPhraseField", "changed");
    type("confirmPassPhraseField", "changed");
    UiProbe::clickButton(top(), "OK");
    // An edit leaves the table at four rows, so the second save request is what tells that it went
    // out.
    ASSERT_TRUE(waitUntil([this] { return server->requestsTo("/Varnel/SSHPrivateKey/save").size() == 2; }));
    ASSERT_TRUE(waitForTop("Private Key Manager"));
    EXPECT_EQ(data.domain("D2").privateKeys.at(0).at("passwordPhrase").get<std::string>(), "changed");
    EXPECT_EQ(column("alias").first(), "Key K1");

    // A refused edit keeps the row as it was.
    data.domain("D2").refusals["K2"] = "Read only";
    // The coroutine is started without waiting for it, since it cannot finish until the test has
    // answered its dialog and the error box.
    spawnGuarded(page()->editItem(1));
    ASSERT_TRUE(waitForTop("Edit Private Key"));
    UiProbe::clickButton(top(), "OK");
    answer("Error", "Failed to save the Private Key.\nRead only");
    EXPECT_EQ(column("keyName").value(1), "id_K2");
    // Management mode hands no key back, so closing gives an empty result.
    EXPECT_FALSE(closeWith("Close"));
}

TEST_F(PrivateKeyMangerPageTest, DeletingStopsAtTheFirstFailure)
{
    data.domain("D2").refusals["K3"] = "In use";
    open(false);
    // Keys are deleted in the order they were clicked, here K3, K1, K2. K3 is refused at once, so
    // there is one request and three rows remain.
    clickRow(2);
    clickRow(0, Qt::ControlModifier);
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(rightClickRow(0), QStringList{"Delete"});
    chooseMenu("Delete");
    answer("Confirmation", "Are you sure you want to delete the private key?", "Yes");
    answer("Error", "Failed to delete the Private Key.\nIn use");
    // The first selected failed: nothing after it was asked for.
    EXPECT_EQ(requestsTo("/Varnel/SSHPrivateKey/remove/").size(), 1);
    EXPECT_EQ(column("alias").size(), 3);

    // Now the order is K1, K2, K3 and the second one is refused. K1 is gone and is not brought
    // back, K3 is not tried, so K2 and K3 remain.
    data.domain("D2").refusals.clear();
    data.domain("D2").refusals["K2"] = "In use";
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    rightClickRow(2);
    chooseMenu("Delete");
    answer("Confirmation", "Are you sure you want to delete the private key?", "Yes");
    answer("Error", "Failed to delete the Private Key.\nIn use");
    EXPECT_EQ(column("alias"), (QStringList{"Key K2", "Key K3"}));
    EXPECT_EQ(data.domain("D2").privateKeys.size(), 2u);
    // The log spans both rounds, and each remove request must carry the scope of the shown domain.
    for (const HubdeckRequest& request : requestsTo("/Varnel/SSHPrivateKey/remove/"))
        EXPECT_EQ(scopeOf(request), "T1/D2");
    // With nothing selected, or a row index of -1, the actions end in a warning before a
    // confirmation or an edit dialog appears.
    table()->controller()->clearSelect();
    spawnGuarded(page()->deleteItem());
    answer("Warning", "Please select the private key to be deleted first.");
    spawnGuarded(page()->editItem(-1));
    answer("Warning", "Please select the private key to be edited first.");
}

TEST_F(PrivateKeyMangerPageTest, SelectionModeReturnsTheKeyOfItsList)
{
    // With no scope selected, the dialog opens in the last used domain, so that has to be the one
    // holding the three keys.
    domains->setLastUseDomainId("D2");
    selected = {};
    open(true);
    EXPECT_EQ(find<QWidget>("addButton"), nullptr);
    UiProbe::clickButton(top(), "OK");
    answer("Information", "Please select one private key first.");
    clickRow(1);
    EXPECT_EQ(rightClickRow(1), (QStringList{"Edit", "Delete"}));
    // The menu was opened just to read its entries and is closed again before OK is pressed.
    QApplication::activePopupWidget()->close();
    const auto chosen = closeWith("OK");
    ASSERT_TRUE(chosen);
    EXPECT_EQ((*chosen)->ID, "K2");
    EXPECT_EQ((*chosen)->passwordPhrase, "phrase-K2");

    // open() replaces the finished task with a new one, so one test can ask twice.
    open(true);
    EXPECT_FALSE(closeWith("Close"));
}

TEST_F(PrivateKeyMangerPageTest, AFailedReloadLeavesNoRowsAndNoScope)
{
    open(false);
    // The failing route is set after open(), so the first load succeeds. Clearing the log then
    // leaves just the requests of the reload that the change of tenant causes.
    server->route("GET", "/Varnel/SSHPrivateKey/list", [](const HubdeckRequest&) { return HubdeckReply::fail(9, "Down"); });
    server->clearRequests();
    find<PopupDropdown>("tenantDropdown")->choose(1);
    answer("Error", "Failed to load SSH Private Key.\nDown");
    EXPECT_TRUE(column("alias").isEmpty());
    // After a failed load the manager belongs to no domain, so an emptied list is not paired with
    // the scope of an earlier one.
    EXPECT_TRUE(page()->networkSettingMgr().domainId().isEmpty());
    // Jumpboxes are fetched before keys. The failing key request is enough to make the whole load
    // fail, although the one before it succeeded.
    EXPECT_EQ(calls(), (QStringList{"GET /Varnel/Jumpbox/list", "GET /Varnel/SSHPrivateKey/list"}));
    EXPECT_FALSE(closeWith("Close"));
}

} // namespace
