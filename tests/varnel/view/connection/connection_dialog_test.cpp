/*
 * Drives the connection dialog through its widgets against a test server. ConnectionDialog::ask()
 * yields a task that stays pending while the dialog is up; open() starts it and waits for the
 * first loads, a test then types, chooses and clicks by widget name, and finish() presses a button
 * and takes the task's result. No value means that the dialog was closed or cancelled. Server data
 * and failing routes are set before the step that requests them, and waits stand between an action
 * and the check of an effect that arrives later.
 */
#include "varnel/view/connection/connection_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include "tests/support/hubdeck_data.h"
#include "tests/varnel/view/connection/connection_screen_fixture.h"
#include "varnel/model/connection_data.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/link_with_delete.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/text_check_box.h"

namespace {

using json = nlohmann::ordered_json;

class ConnectionDialogTest : public ConnectionScreenFixture {
protected:
    void TearDown() override
    {
        // A dialog still open ends with the window, which lets its pending ask() finish. The task
        // is awaited before the base class takes down what the dialog works with.
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        ConnectionScreenFixture::TearDown();
    }

    // Must stay void, as the ASSERT macros return without a value. A failed one ends open() and
    // not the calling test.
    void open(ConnectionDlgType type, std::shared_ptr<ConnectionData> given = nullptr)
    {
        // Read before given is moved into ask(); afterwards the pointer would be empty and the
        // title of an edit could not be worked out.
        const QString title = ConnectionDialogState::dlgTitle(type, given);
        task.emplace(ConnectionDialog::ask(window.get(), std::move(given), type, dialogServices()));
        ASSERT_TRUE(waitForTop(title));
        dialog = find<ConnectionDialog>("connectionDialog");
        ASSERT_NE(dialog, nullptr);
        // The user acts once the opening loads are over.
        ASSERT_TRUE(waitUntil([this] { return dialog->opened(); }));
    }
    const ConnectionDialogState& state() const { return dialog->state(); }
    QString caption(const QString& dropdown) const
    {
        auto* found = find<PopupDropdown>(dropdown);
        return found ? found->text() : QStringLiteral("<none>");
    }
    // A missing widget counts as disabled. Tests that expect false therefore also check that the
    // widget is there, by an earlier enabled check or by its caption.
    bool enabled(const QString& name) const
    {
        auto* found = find<QWidget>(name);
        return found && found->isEnabled();
    }
    bool buttonShown(const QString& text) const { return UiProbe::button(top(), text) != nullptr; }
    // The outer optional is empty when the dialog ends without a result; otherwise it holds the
    // record, which is why tests check result and then *result before reading it.
    std::optional<ConnectionDialog::Result> finish(const QString& button)
    {
        UiProbe::clickButton(top(), button);
        return resultOf(*task);
    }
    // A server device of D1 named after its id, with the template list of D1.
    std::shared_ptr<ConnectionData> serverRecord(const QString& id)
    {
        auto record = std::make_shared<ConnectionData>();
        record->name = id + "(10.0.0.1)";
        record->tenantId = "T1";
        record->tenantName = "Tenant One";
        record->domainId = "D1";
        record->domainName = "Domain One";
        record->devId(id);
        record->hostname(id);
        record->mgmtIp("10.0.0.1");
        // Marks the device as having its own settings, so the form opens with the template box
        // unticked.
        record->stDeviceSetting.profileId = "DEVICE_CUSTOMIZED_PROFILE";
        return record;
    }

    // Empty until open() or a test starts ask(); TearDown() waits for it only if it was started.
    std::optional<QCoro::Task<std::optional<ConnectionDialog::Result>>> task;
    ConnectionDialog* dialog = nullptr;
};

TEST_F(ConnectionDialogTest, ANewConnectionSearchesFirstThenDirectConnectSubmitsTheTypedHost)
{
    open(ConnectionDlgType::NEW_CONNECT_TYPE);
    EXPECT_EQ(state().mode, ConnectionDisplayMode::Search);
    EXPECT_NE(find<SearchDeviceDropDown>("searchDeviceDropDown"), nullptr);
    EXPECT_FALSE(buttonShown("Connect"));
    EXPECT_FALSE(buttonShown("Cancel"));
    // Logged in: the tenants are reloaded once the dialog is up, and the search box takes the focus.
    EXPECT_TRUE(waitUntil([this] { return !requestsTo("/Admin/User/GetUserInfo").isEmpty(); }));
    auto* search = find<SearchDeviceDropDown>("searchDeviceDropDown");
    // The list opens by itself as the search box gains the focus; it has to be open before the
    // press can show that it closes.
    ASSERT_TRUE(waitUntil([search] { return search->dropdown()->isListShown(); }));
    // A press elsewhere in the dialog closes the list.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(waitUntil([search] { return !search->dropdown()->isListShown(); }));

    // Called directly in place of a choice in the search list. The trailing x shows that the typed
    // text reaches the host field unchanged.
    dialog->onDirectConnect("10.1.1.1x");
    ASSERT_TRUE(waitUntil([this] { return find<CVTextField>("hostField") != nullptr; }));
    EXPECT_EQ(fieldText("hostField"), "10.1.1.1x");
    EXPECT_FALSE(find<CVTextField>("hostField")->lineEdit()->isReadOnly());
    EXPECT_TRUE(buttonShown("Connect"));
    EXPECT_EQ(find<CVTextField>("userField"), nullptr); // Telnet has no user
    EXPECT_EQ(find<LinkWithDelete>("jumpboxLink")->link()->text(), "Select");
    type("hostField", "10.1.1.1");
    // Entry 1 is SSH: the port turns to 22 and a user field appears.
    choose("protocolDropdown", 1);
    EXPECT_EQ(fieldText("portField"), "22");
    UiProbe::clickButton(top(), "Connect");
    // A refused submit leaves the dialog open with its input, so the same form can be completed
    // and sent.
    answer("Corvane Varnel", "Please enter the Username to connect.");
    type("userField", "u");
    const auto result = finish("Connect");
    ASSERT_TRUE(result && *result);
    const ConnectionData& made = **result;
    EXPECT_TRUE(made.isLocal);
    EXPECT_EQ(made.name, "10.1.1.1");
    EXPECT_EQ(made.stDeviceSetting.hostname, "10.1.1.1");
    EXPECT_EQ(made.stDeviceSetting.manageIp, "10.1.1.1");
    EXPECT_EQ(made.stDeviceSetting.cliSetting.UserName, "u");
    EXPECT_EQ(made.stDeviceSetting.cliSetting.AccessMethod, 1);
    const QJsonObject network = QJsonDocument::fromJson(made.netwokSetting.toUtf8()).object();
    // Both keys are written even though neither a jumpbox nor a private key was picked.
    EXPECT_TRUE(network.contains("jumpbox"));
    EXPECT_TRUE(network.contains("sshPrivateKey"));
}

TEST_F(ConnectionDialogTest, LoggedOutNoTenantsAreLoadedAndTheLinksReadNoneAndCannotBePressed)
{
    // Has to come before open(), which starts the tenant load for a logged-in user.
    loginStatus.onLogout();
    open(ConnectionDlgType::NEW_CONNECT_TYPE);
    dialog->onDirectConnect("10.4.4.4");
    ASSERT_TRUE(waitUntil([this] { return buttonShown("Connect"); }));
    // Entry 2 is SSH Public Key, whose form has the private key link.
    choose("protocolDropdown", 2);
    for (const QString& name : {QStringLiteral("jumpboxLink"), QStringLiteral("privateKeyLink")}) {
        auto* link = find<LinkWithDelete>(name);
        ASSERT_NE(link, nullptr) << name.toStdString();
        EXPECT_EQ(link->link()->text(), "None");
        link->link()->click();
    }
    // Lets a dialog that the clicks might have started come up before the title is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(topTitle(), "New Connection");
    EXPECT_TRUE(requestsTo("/Admin/User/GetUserInfo").isEmpty());
}

TEST_F(ConnectionDialogTest, AFailedTenantReloadShowsTheErrorAndClosesWithoutAResult)
{
    server->route("GET", "/Admin/User/GetUserInfo/mainUI",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(9, "No tenants today."); });
    // open() is not used here: it waits for the dialog to be opened, while this load ends it with
    // an error.
    task.emplace(ConnectionDialog::ask(window.get(), nullptr, ConnectionDlgType::NEW_CONNECT_TYPE, dialogServices()));
    answer("Error", "Failed to load the Domain information.\nNo tenants today.");
    EXPECT_EQ(resultOf(*task), std::nullopt);
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
}

TEST_F(ConnectionDialogTest, AHostBeginningWithADashIsRefused)
{
    open(ConnectionDlgType::NEW_SAVE_TYPE);
    // The text passes from search to the form as it is; the refusal comes at the submit, and the
    // dialog stays up.
    dialog->onDirectConnect("-oProxyCommand=touch /tmp/x");
    ASSERT_TRUE(waitUntil([this] { return buttonShown("Save"); }));
    UiProbe::clickButton(top(), "Save");
    answer("Corvane Varnel", "The host cannot begin with \"-\". Please enter an IP address or a host name.");
    EXPECT_EQ(topTitle(), "New Connection");
}

TEST_F(ConnectionDialogTest, EditKindsStartInTheRecordsFormWithTheirTitleAndButton)
{
    // A saved direct connection: its host read only.
    open(ConnectionDlgType::EDIT_TYPE, direct("10.2.2.2", 1));
    EXPECT_EQ(state().mode, ConnectionDisplayMode::DirectConnection);
    EXPECT_TRUE(find<CVTextField>("hostField")->lineEdit()->isReadOnly());
    EXPECT_TRUE(buttonShown("Save"));
    EXPECT_EQ(finish("Cancel"), std::nullopt);

    // An open direct tab: the user may change the host.
    open(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, direct("10.2.2.2"));
    EXPECT_FALSE(find<CVTextField>("hostField")->lineEdit()->isReadOnly());
    EXPECT_TRUE(buttonShown("Connect"));
    pressClose();
    EXPECT_EQ(resultOf(*task), std::nullopt);

    // A launch's device without a user name: the server form at once.
    addDevice("dev-9", "R9", "10.0.0.9", "");
    open(ConnectionDlgType::EDIT_DEVICE_INFO, serverRecord("dev-9"));
    EXPECT_EQ(state().mode, ConnectionDisplayMode::OmbrelConnectionShowAdvance);
    EXPECT_EQ(topTitle(), "New Connection");
    EXPECT_TRUE(buttonShown("Connect"));
    EXPECT_TRUE(find<CVTextField>("hostField")->lineEdit()->isReadOnly());
    EXPECT_NE(find<CVTextField>("enableUserField"), nullptr); // the advanced rows show at first
    ASSERT_TRUE(waitUntil([this] { return !requestsTo("/Varnel/Profile/list").isEmpty(); }));
}

TEST_F(ConnectionDialogTest, ConnectionPropertyOfASavedDeviceShowsItsCurrentSettingsOnTheServer)
{
    // The server's user name differs from the one in the saved record, so the field tells which of
    // the two the dialog used.
    addDevice("dev-5", "R5", "10.0.0.5", "server-user");
    auto saved = serverRecord("dev-5");
    saved->name = "my R5";
    saved->stDeviceSetting.cliSetting.UserName = "stale-user";
    open(ConnectionDlgType::EDIT_TYPE, saved);
    EXPECT_EQ(fieldText("userField"), "server-user");
    EXPECT_EQ(state().record().name, "my R5");
    EXPECT_FALSE(requestsTo("/Varnel/DeviceProfileRel/getDeviceProfileRel/dev-5").isEmpty());
    // The saved connection is renamed after its device on submit.
    const auto result = finish("Save");
    ASSERT_TRUE(result && *result);
    // Host name and address come from the server's device, not from the saved record's dev-5 and
    // 10.0.0.1.
    EXPECT_EQ((*result)->name, "R5(10.0.0.5)");
    EXPECT_EQ((*result)->stDeviceSetting.cliSetting.UserName, "server-user");
}

TEST_F(ConnectionDialogTest, TheTemplateTickDisablesTheOtherInputsOfTheServerForm)
{
    data.domain("D1").profiles.push_back(HubdeckData::profile("P1", "Core", "ops", "pw"));
    open(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, serverRecord("dev-1"));
    // Ticking before the template has arrived would find an empty list and show "Select" in place
    // of "Core".
    ASSERT_TRUE(waitUntil([this] { return dialog->profiles().profiles().size() == 1; }));
    const QStringList inputs = {"userField", "passwordField", "jumpboxDropdown", "enableUserField",
                                "enablePasswordField", "protocolDropdown", "portField"};
    // Checked as enabled first, so that the disabled state below is due to the tick.
    for (const QString& name : inputs)
        EXPECT_TRUE(enabled(name)) << name.toStdString();
    EXPECT_NE(find<QWidget>("saveToTemplateLink"), nullptr);

    find<TextCheckBox>("useTemplateBox")->box()->click();
    ASSERT_TRUE(waitUntil([this] { return find<PopupDropdown>("templateDropdown") != nullptr; }));
    EXPECT_EQ(caption("templateDropdown"), "Core");
    EXPECT_EQ(fieldText("userField"), "ops");
    for (const QString& name : inputs)
        EXPECT_FALSE(enabled(name)) << name.toStdString();
    EXPECT_TRUE(enabled("templateDropdown"));
    // The link for saving to a template goes away while a template is in use.
    EXPECT_EQ(find<QWidget>("saveToTemplateLink"), nullptr);
    const auto result = finish("Connect");
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->stDeviceSetting.profileId, "P1");
    EXPECT_EQ((*result)->name, "dev-1(10.0.0.1)");
}

TEST_F(ConnectionDialogTest, TheChallengeKeyIsChosenOnlyWhileDecodeChallengeIsTickedUnderSsh)
{
    data.domain("D1").privateKeys.push_back(HubdeckData::privateKey("K1", "ops-key", "phrase"));
    auto record = serverRecord("dev-1");
    // Method 1 is SSH; under Telnet the challenge row would not exist.
    record->stDeviceSetting.cliSetting.AccessMethod = 1;
    open(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, record);
    ASSERT_NE(find<TextCheckBox>("decodeChallengeBox"), nullptr);
    EXPECT_FALSE(enabled("challengeKeyDropdown"));
    EXPECT_EQ(caption("challengeKeyDropdown"), "Select private key...");
    find<TextCheckBox>("decodeChallengeBox")->box()->click();
    ASSERT_TRUE(waitUntil([this] { return enabled("challengeKeyDropdown"); }));
    // With the tick but no key, the submit is refused and the dialog stays open.
    UiProbe::clickButton(top(), "Connect");
    answer("Corvane Varnel", "Please select a private key for Decode Challenge to connect.");
    choose("challengeKeyDropdown", 0);
    EXPECT_EQ(caption("challengeKeyDropdown"), "ops-key");
    // Telnet unticks the challenge and drops its row.
    find<PopupDropdown>("protocolDropdown")->choose(0);
    // Gives the form the chance to rebuild its rows before they are looked up.
    QCoreApplication::processEvents();
    EXPECT_EQ(find<TextCheckBox>("decodeChallengeBox"), nullptr);
    find<PopupDropdown>("protocolDropdown")->choose(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(find<TextCheckBox>("decodeChallengeBox")->value());
    // The key is not chosen again: K1 is remembered while the box is unticked, so one click is
    // enough for the submit to pass.
    find<TextCheckBox>("decodeChallengeBox")->box()->click();
    const auto result = finish("Connect");
    ASSERT_TRUE(result && *result);
    EXPECT_TRUE((*result)->stDeviceSetting.cliSetting.decodeChallengeEnable);
    EXPECT_EQ((*result)->stDeviceSetting.cliSetting.decodeChallengePrivateKeyID, "K1");
}

TEST_F(ConnectionDialogTest, NewTemplateIsStoredAndApplied)
{
    // D1 has no templates here, so the tick selects none and entry 0 is the one that makes a new
    // template.
    open(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, serverRecord("dev-1"));
    find<TextCheckBox>("useTemplateBox")->box()->click();
    ASSERT_TRUE(waitUntil([this] { return find<PopupDropdown>("templateDropdown") != nullptr; }));
    EXPECT_EQ(caption("templateDropdown"), "Select");
    choose("templateDropdown", 0); // "--New Template--" of an empty domain
    ASSERT_TRUE(waitForTop("New Login Template"));
    type("nameField", "Fresh");
    type("userField", "fresh-user");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("Edit Connection of dev-1(10.0.0.1)"));
    ASSERT_TRUE(waitUntil([this] { return caption("templateDropdown") == "Fresh"; }));
    EXPECT_EQ(fieldText("userField"), "fresh-user");
    const QList<HubdeckRequest> saves = requestsTo("/Varnel/Profile/save");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(scopeOf(saves.first()), "T1/D1");
    const auto result = finish("Connect");
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->profileName, "Fresh");
    // A new template gets a random UUID (version 4) as its id. Text that is not a UUID would parse
    // to a null one and fail this check.
    EXPECT_EQ(QUuid::fromString((*result)->stDeviceSetting.profileId).version(), QUuid::Random);
}

TEST_F(ConnectionDialogTest, NewJumpboxIsStoredAndSelectedAndACancelledEditorKeepsThePreviousOne)
{
    data.domain("D1").jumpboxes.push_back(HubdeckData::jumpbox("J1", "JB", "jump-pw"));
    open(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, serverRecord("dev-1"));
    EXPECT_EQ(dialog->network().setting().jumpboxes.size(), 1);
    EXPECT_EQ(caption("jumpboxDropdown"), "None");
    // With one jumpbox, entry 1 is JB and entry 2 opens the editor.
    choose("jumpboxDropdown", 1);
    EXPECT_EQ(caption("jumpboxDropdown"), "JB");

    choose("jumpboxDropdown", 2);
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    UiProbe::clickButton(top(), "Cancel");
    ASSERT_TRUE(waitForTop("Edit Connection of dev-1(10.0.0.1)"));
    // JB is still the choice, not the entry that opened the editor.
    EXPECT_EQ(caption("jumpboxDropdown"), "JB");

    choose("jumpboxDropdown", 2);
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    type("aliasField", "Edge");
    type("ipField", "10.1.2.3");
    type("userField", "ops");
    type("passwordField", "s3cret");
    type("confirmPasswordField", "s3cret");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("Edit Connection of dev-1(10.0.0.1)"));
    ASSERT_TRUE(waitUntil([this] { return caption("jumpboxDropdown") == "Edge"; }));
    const QList<HubdeckRequest> saves = requestsTo("/Varnel/Jumpbox/save");
    // The cancelled editor sent nothing, so one save stands for the two times it was opened.
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(scopeOf(saves.first()), "T1/D1");
    EXPECT_EQ(data.domain("D1").jumpboxes.size(), 2u);
    const auto result = finish("Connect");
    ASSERT_TRUE(result && *result);
    ASSERT_NE((*result)->jumpbox(), nullptr);
    EXPECT_EQ((*result)->jumpbox()->alias, "Edge");
    EXPECT_EQ(QUuid::fromString((*result)->stDeviceSetting.cliSetting.TelnetProxyIdForVarnel).version(),
              QUuid::Random);
}

TEST_F(ConnectionDialogTest, ASupersededOrCancelledDeviceLoadNeverBecomesTheWorkingRecord)
{
    addDevice("dev-a", "RA", "10.0.0.10", "ua");
    addDevice("dev-b", "RB", "10.0.0.11", "ub");
    // Device A's relation answers late.
    server->route("GET", "/Varnel/DeviceProfileRel/getDeviceProfileRel/dev-a", [](const HubdeckRequest&) {
        json relation = json::object();
        relation["id"] = "";
        relation["devId"] = "dev-a";
        relation["userId"] = "user-1";
        // The relation is answered 800 ms late, which leaves time to cancel or to choose another
        // device while A is still loading.
        HubdeckReply reply = HubdeckReply::ok(relation);
        reply.delayMs = 800;
        return reply;
    });
    open(ConnectionDlgType::NEW_CONNECT_TYPE);
    const SearchDeviceInfo a{"dev-a", "RA", "10.0.0.10", 1, 12, "D1"};
    const SearchDeviceInfo b{"dev-b", "RB", "10.0.0.11", 1, 12, "D1"};

    // Cancelled: the user closes the busy indicator, and the late record is dropped.
    auto first = dialog->onSearchDevice(a);
    // Two dialogs: the connection dialog and the busy indicator over it. The press near the
    // window's corner closes the indicator.
    ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 2; }));
    UiProbe::clickAt(window.get(), {5, 5});
    ASSERT_TRUE(waitUntil([&first] { return first.isReady(); }, 5000));
    EXPECT_EQ(state().mode, ConnectionDisplayMode::Search);
    EXPECT_NE(state().record().devId(), "dev-a");
    EXPECT_TRUE(core.logText().contains("search device breaked by user."));

    // Superseded: B is chosen while A still loads; A's late answer changes nothing.
    auto slow = dialog->onSearchDevice(a);
    ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 2; }));
    UiProbe::clickAt(window.get(), {5, 5});
    // Started while A's answer is still due, so two loads run at once and the later choice must
    // win.
    auto quick = dialog->onSearchDevice(b);
    // Both have to end before the checks; otherwise A's answer might still be on its way and the
    // result would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return slow.isReady() && quick.isReady(); }, 5000));
    EXPECT_EQ(state().mode, ConnectionDisplayMode::OmbrelConnectionShowAdvance);
    EXPECT_EQ(state().record().devId(), "dev-b");
    EXPECT_EQ(fieldText("hostField"), "RB(10.0.0.11)");
    const auto result = finish("Connect");
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->devId(), "dev-b");
    EXPECT_EQ((*result)->name, "RB(10.0.0.11)");
}

TEST_F(ConnectionDialogTest, AFailedDeviceLoadKeepsSearchingAndAFailedSettingsLoadCloses)
{
    addDevice("dev-a", "RA", "10.0.0.10", "ua");
    // The jumpbox id makes the device load ask for the jumpbox list, which fails below.
    data.domain("D1").deviceSettings["dev-a"]["cliSetting"]["TelnetProxyIdForVarnel"] = "J1";
    server->route("GET", "/Varnel/Jumpbox/list",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(5, "Jumpboxes are down."); });
    open(ConnectionDlgType::NEW_CONNECT_TYPE);
    auto loading = dialog->onSearchDevice({"dev-a", "RA", "10.0.0.10", 1, 12, "D1"});
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_TRUE(UiProbe::dialogText(top()).endsWith("Jumpboxes are down."));
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([&loading] { return loading.isReady(); }));
    // The search goes on after this failure: the dialog stays, so another device may be chosen.
    EXPECT_EQ(topTitle(), "New Connection");
    EXPECT_EQ(state().mode, ConnectionDisplayMode::Search);
    EXPECT_TRUE(state().error);
    EXPECT_TRUE(core.logText().contains("search device excepton:"));

    // The device loads, but the domain's lists do not: the dialog closes without a result.
    data.domain("D1").deviceSettings["dev-a"]["cliSetting"]["TelnetProxyIdForVarnel"] = "";
    // With the jumpbox id emptied, the device load passes. The jumpbox route still fails, but the
    // error shown is the one for the templates.
    server->route("GET", "/Varnel/Profile/list",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(6, "Templates are down."); });
    auto closing = dialog->onSearchDevice({"dev-a", "RA", "10.0.0.10", 1, 12, "D1"});
    answer("Error", "Failed to load Login Template(s).\nTemplates are down.");
    EXPECT_EQ(resultOf(*task), std::nullopt);
    ASSERT_TRUE(waitUntil([&closing] { return closing.isReady(); }));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    EXPECT_TRUE(core.logText().contains("search device load ombrelsetting faield:"));
}

TEST_F(ConnectionDialogTest, AFailedSaveToTemplateLeavesTheListAsTheServerHasIt)
{
    // The quotes in the name check that the confirmation shows it as it is, without escaping.
    data.domain("D1").profiles.push_back(HubdeckData::profile("P1", "Lab \"A\"", "ops", "pw"));
    open(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, serverRecord("dev-1"));
    ASSERT_TRUE(waitUntil([this] { return dialog->profiles().profiles().size() == 1; }));
    // The changed user name tells the stored settings from the template's own "ops".
    type("userField", "changed");
    server->route("POST", "/Varnel/Profile/save",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(7, "Save refused."); });
    find<Link>("saveToTemplateLink")->click();
    ASSERT_TRUE(waitForTop("Save Settings to Template"));
    clickRow(0);
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", "Are you sure you want to update the login template \"Lab \"A\"\" with current login settings?",
           "Yes");
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_TRUE(UiProbe::dialogText(top()).contains("Save refused."));
    UiProbe::clickButton(top(), "OK");
    // The list is updated only after the server has accepted the save, so it still has the old
    // user.
    EXPECT_EQ(dialog->profiles().profiles().first()->connectionTemplete.UserName, "ops");
    EXPECT_TRUE(state().error);

    // Saved, the list holds the new settings under the same id and name.
    server->route("POST", "/Varnel/Profile/save", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    // The dialog is the same one as in the failed attempt and "changed" is still in the field, so
    // the second save needs no new input.
    find<Link>("saveToTemplateLink")->click();
    ASSERT_TRUE(waitForTop("Save Settings to Template"));
    clickRow(0);
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("Confirmation"));
    UiProbe::clickButton(top(), "Yes");
    ASSERT_TRUE(waitUntil([this] {
        return dialog->profiles().profiles().first()->connectionTemplete.UserName == "changed";
    }));
    EXPECT_EQ(dialog->profiles().profiles().first()->id, "P1");
    // Saving to a template does not select it; the device keeps its own settings.
    EXPECT_FALSE(state().useTemplate);
}

} // namespace
