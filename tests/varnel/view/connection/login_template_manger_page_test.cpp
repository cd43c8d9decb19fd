/*
 * Works the login template manager as a user would and compares its table with the requests the
 * test server received and the records it holds. Setup puts three templates and a small group tree
 * on the server before the page opens. A test then selects rows, opens menus or buttons, and
 * answers the dialogs that stack up above the manager, in the order they appear. Cases the menus
 * do not offer, such as a row index past the end, are reached by starting the page's coroutines
 * directly.
 */
#include "varnel/view/connection/login_template_manger_page.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTableView>

#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/dlg_select_device_group.h"
#include "varnel/widget/cv/table_view.h"

using json = nlohmann::ordered_json;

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
        // The services' callback returns this scope, which the request checks expect as "T1/D1".
        selected = {"T1", "D1"};
        // g1 is a folder and g2 a group inside it; the test that ticks g1 expects g2 to be sent.
        data.deviceGroups = json::parse(R"([{"ID": "g1", "Name": "Sites", "isFolder": true,
                                             "children": [{"ID": "g2", "Name": "Berlin"}]}])");
    }

    // The count must equal the templates on the server. Waiting for it makes sure that the list
    // has arrived before a row is clicked.
    void open(qsizetype rows = 3)
    {
        task.emplace(LoginTemplateMangerPage::show(window.get(), services()));
        ASSERT_TRUE(waitForTop("Login Template Manager"));
        ASSERT_TRUE(waitUntil([this, rows] { return column("name").size() == rows; }));
    }
    // Call it before open(), which then needs a count of 4. The enable password is emptied
    // separately because HubdeckData::profile() fills in one of its own, as "pw-1-enable" beside
    // "pw-1". With both empty the template can be applied over plain http.
    void addTemplateWithoutPasswords()
    {
        json withoutPasswords = HubdeckData::profile("P4", "Open", "guest", "");
        withoutPasswords["connectionTemplete"]["EnablePassword"] = "";
        data.domain("D1").profiles.push_back(withoutPasswords);
    }
    // Right-clicks the row alone and chooses the apply entry; the picker opens.
    void applyRow(int row)
    {
        // A plain click leaves just this row selected; with two rows selected the menu would offer
        // nothing but Delete.
        clickRow(row);
        EXPECT_EQ(rightClickRow(row), (QStringList{"Edit", "Delete", "Apply to Selected Device Groups"}));
        chooseMenu("Apply to Selected Device Groups");
    }
    // Null while another dialog is on top, because find() searches the top dialog alone.
    LoginTemplateMangerPage* page() const { return find<LoginTemplateMangerPage>("loginTemplateMangerPage"); }
};

TEST_F(LoginTemplateMangerPageTest, AddSavesInTheShownDomainAndSelectsTheNewRowAlone)
{
    open();
    EXPECT_EQ(UiProbe::button(top(), "OK"), nullptr);
    // Row 0 is selected beforehand so that the check after the save can tell a replaced selection
    // from an extended one.
    clickRow(0);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Add"));
    ASSERT_TRUE(waitForTop("New Login Template"));
    type("nameField", "Branch");
    type("passwordField", "secret-9");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return column("name").size() == 4; }));
    EXPECT_EQ(column("name").last(), "Branch");
    // Three templates were there before, so the new last row has index 3.
    EXPECT_EQ(table()->controller()->getAllSelected(), QList<int>{3});
    const HubdeckRequest save = only("/Varnel/Profile/save");
    EXPECT_EQ(scopeOf(save), "T1/D1");
    // The password is not readable in the body, yet the server's record below holds the typed
    // value, so it does arrive intact.
    EXPECT_FALSE(save.body.contains("secret-9"));
    EXPECT_EQ(data.domain("D1").profiles.back().at("connectionTemplete").at("UserPassword"), "secret-9");

    // A double click edits its row whatever else is selected.
    QTableView* grid = table()->grid();
    // Row 3 is still selected at this point, but the editor has to open with row 1, "Edge".
    UiProbe::doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_TRUE(waitForTop("Edit Login Template"));
    EXPECT_EQ(fieldText("nameField"), "Edge");
    type("descriptionField", "Edge routers");
    UiProbe::clickButton(top(), "OK");
    // value(1) gives an empty string for a list that is too short, so polling during a reload
    // cannot run past its end.
    ASSERT_TRUE(waitUntil([this] { return column("description").value(1) == "Edge routers"; }));
    EXPECT_EQ(column("name"), (QStringList{"Core", "Edge", "Lab", "Branch"}));
}

TEST_F(LoginTemplateMangerPageTest, TwoSelectedRowsOfferOnlyDeleteWhichRemovesBothAfterOneConfirmation)
{
    open();
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    // The right click lands on a row that is already selected and must leave the other one
    // selected too.
    EXPECT_EQ(rightClickRow(2), QStringList{"Delete"});
    chooseMenu("Delete");
    answer("Confirmation",
           "Are you sure to delete the template(s)? All related device setting will be delete together.", "Yes");
    ASSERT_TRUE(waitUntil([this] { return column("name").size() == 1; }));
    EXPECT_EQ(column("name"), QStringList{"Edge"});
    // One confirmation covers both rows, but each template gets its own remove request.
    EXPECT_EQ(requestsTo("/Varnel/Profile/remove/").size(), 2);
    EXPECT_EQ(data.domain("D1").profiles.size(), 1u);

    table()->controller()->clearSelect();
    // The coroutine is started without waiting for it: it stops at its warning box, which the next
    // line has to answer from this same thread.
    spawnGuarded(page()->deleteItem());
    answer("Warning", "Please select the template to be deleted first.");
    // One row is left, so index 5 names no template and is handled like an empty selection.
    spawnGuarded(page()->editItem(5));
    answer("Warning", "Please select the template to be edited first.");
}

TEST_F(LoginTemplateMangerPageTest, ApplyWithNothingTickedStillAsksAndSendsAnEmptyList)
{
    addTemplateWithoutPasswords();
    open(4);
    applyRow(3);
    ASSERT_TRUE(waitForTop("Device Group"));
    EXPECT_EQ(scopeOf(only("/DeviceGroup/tree")), "T1/D1");
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", "Are you sure you want to apply this login template to the selected device group(s)?", "Yes");
    answer("Notification", "Successfully applied to the Device Groups");
    const HubdeckRequest apply = only("/Varnel/Profile/apply");
    EXPECT_EQ(scopeOf(apply), "T1/D1");
    const json body = apply.bodyJson();
    // Ticking nothing must not turn into applying to everything: applyAll stays false and the ID
    // list arrives as an empty array.
    EXPECT_EQ(body.at("applyAll"), false);
    EXPECT_EQ(body.at("applyGroup"), true);
    EXPECT_EQ(body.at("deviceGroupIds"), json::array());
    EXPECT_EQ(body.at("profile").at("id"), "P4");
    EXPECT_EQ(body.at("profile").at("name"), "Open");

    // "No" at the confirmation sends nothing.
    applyRow(3);
    ASSERT_TRUE(waitForTop("Device Group"));
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", "Are you sure you want to apply this login template to the selected device group(s)?", "No");
    // This is still the request from the first round; a send after "No" would make it 2.
    EXPECT_EQ(requestsTo("/Varnel/Profile/apply").size(), 1);
    spawnGuarded(page()->applyToDevicegroup(7));
    // The text is compared letter for letter, so it has to match the page's own wording.
    answer("Warning", "Please select the template to be aplly first.");
}

TEST_F(LoginTemplateMangerPageTest, ApplyFailuresAndPasswordsOverPlainHttpAreShown)
{
    addTemplateWithoutPasswords();
    open(4);
    // The template carries a password, which never goes to a plain http:// address.
    applyRow(0);
    ASSERT_TRUE(waitForTop("Device Group"));
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", "Are you sure you want to apply this login template to the selected device group(s)?", "Yes");
    answer("Error", "Failed applied to the Device Groups\nThe template's passwords are not sent to a server address "
                    "that starts with http://. Use an https:// server address.");
    // The refusal comes after the picker and the confirmation, but before a request is sent.
    EXPECT_TRUE(requestsTo("/Varnel/Profile/apply").isEmpty());

    server->route("POST", "/Varnel/Profile/apply", [](const HubdeckRequest&) { return HubdeckReply::fail(5, "Busy"); });
    // Row 3 has no passwords, so it passes the http check and reaches the server, whose "Busy"
    // becomes the second line of the message.
    applyRow(3);
    ASSERT_TRUE(waitForTop("Device Group"));
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", "Are you sure you want to apply this login template to the selected device group(s)?", "Yes");
    answer("Error", "Failed applied to the Device Groups\nBusy");

    // The tree is requested anew for each apply, so a route replaced now takes effect at the next
    // one.
    server->route("GET", "/DeviceGroup/tree", [](const HubdeckRequest&) { return HubdeckReply::fail(4, "Tree locked"); });
    applyRow(1);
    answer("Error", "Failed to load device group.\nTree locked");
    // With no tree the picker is not left open, and the manager is on top again.
    EXPECT_EQ(topTitle(), "Login Template Manager");
}

TEST_F(LoginTemplateMangerPageTest, OverHttpsTheTemplateGoesWithItsPasswordsAsThePeerReadsThem)
{
    // Takes the place of the http server from setup. The new one needs the token and the data
    // again, and web must point to it before the page opens.
    server = std::make_unique<HubdeckServer>(HubdeckServer::Scheme::https);
    ASSERT_TRUE(server->start());
    server->acceptToken(kToken);
    data.install(*server);
    web->setApiServerUrl(server->baseUrl());
    web->initOption();
    web->setVerifyCertificate(false);
    const QByteArray digest = QCryptographicHash::hash(server->certificate().toDer(), QCryptographicHash::Sha256);
    // The certificate is accepted by the SHA-256 digest of its DER form, for this host and port.
    // The port is known only once the server has started.
    ASSERT_TRUE(web->trustCertificate({"127.0.0.1", server->port(), QString::fromLatin1(digest.toHex())}));
    open();
    applyRow(0);
    ASSERT_TRUE(waitForTop("Device Group"));
    find<DlgSelectDeviceGroup>("dlgSelectDeviceGroup")->onGroupSelectChange("g1", true);
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", "Are you sure you want to apply this login template to the selected device group(s)?", "Yes");
    answer("Notification", "Successfully applied to the Device Groups");
    const json body = only("/Varnel/Profile/apply").bodyJson();
    // The folder g1 was ticked, but the list names just its child g2.
    EXPECT_EQ(body.at("deviceGroupIds"), json::array({"g2"}));
    EXPECT_EQ(body.at("profile").at("connectionTemplete").at("UserPassword"), "pw-1");
    EXPECT_EQ(body.at("profile").at("connectionTemplete").at("EnablePassword"), "pw-1-enable");
    // "pw-1" is also the start of "pw-1-enable", so one search covers both passwords.
    EXPECT_FALSE(core.logText().contains("pw-1")) << "the body is never logged";
}

} // namespace
