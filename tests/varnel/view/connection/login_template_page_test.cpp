/*
 * Drives the login template dialog through its widgets against a test server and checks both what
 * the user sees and the profile handed back. A test opens the dialog as a coroutine task, types
 * and chooses in it, then presses a button and reads the task's result. The managers are loaded
 * from domain D1 of tenant T1 before a test body starts, and the request log is emptied
 * afterwards, so a request found later was caused by the test itself.
 */
#include "varnel/view/connection/login_template_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/text_check_box.h"

namespace {

class LoginTemplatePageTest : public LoginMaterialFixture {
protected:
    void SetUp() override
    {
        LoginMaterialFixture::SetUp();
        // The records go in before the two load calls below, because the dropdowns list what those
        // calls fetched. With one jumpbox, index 1 of its list is JB and index 2 opens the New
        // Jumpbox dialog.
        HubdeckData::Domain& d1 = data.domain("D1");
        d1.jumpboxes.push_back(HubdeckData::jumpbox("J1", "JB", "jump-pw"));
        d1.privateKeys.push_back(HubdeckData::privateKey("K1", "Key one", "phrase-1"));
        d1.profiles.push_back(HubdeckData::profile("P1", "Core", "ops", "pw"));
        profiles = std::make_unique<LoginProfileMgr>(*web);
        mgr = std::make_unique<NetworkSettingMgr>(*web);
        awaitTask(profiles->loadAllLoginProfiles("D1", "T1"));
        awaitTask(mgr->loadUserNetworkSetting("D1", "T1"));
        server->clearRequests();
    }

    void TearDown() override
    {
        // The window goes first: that closes a dialog the test left open, which lets its coroutine
        // end. The wait comes before the base teardown, so that the coroutine is not still running
        // while the fixture is taken apart.
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        LoginMaterialFixture::TearDown();
    }

    void open(std::shared_ptr<const LoginProfile> given = nullptr)
    {
        // The title is settled while given still holds its pointer. The next line moves it away,
        // and a test on the moved pointer could take an edit for a new template.
        const QString title = given ? "Edit Login Template" : "New Login Template";
        task.emplace(LoginTemplatePage::ask(window.get(), std::move(given), {*profiles, *mgr, files}));
        ASSERT_TRUE(waitForTop(title));
    }
    const LoginTemplatePageState& state() const { return find<LoginTemplatePage>("loginTemplatePage")->state(); }
    QString caption(const QString& dropdown) const
    {
        // A missing dropdown gives a readable text instead of a null access, so a wrong set of
        // rows shows up as a failed comparison.
        auto* found = find<PopupDropdown>(dropdown);
        return found ? found->text() : QStringLiteral("<none>");
    }
    std::optional<LoginTemplatePage::Result> finish(const QString& button)
    {
        // The outer optional is empty after Cancel. When it is set it holds a pointer to the
        // profile, hence the double dereference in the tests.
        UiProbe::clickButton(top(), button);
        return resultOf(*task);
    }

    // Members are destroyed in reverse order, so task goes before the managers that were handed to
    // its dialog.
    std::unique_ptr<LoginProfileMgr> profiles;
    std::unique_ptr<NetworkSettingMgr> mgr;
    std::optional<QCoro::Task<std::optional<LoginTemplatePage::Result>>> task;
};

TEST_F(LoginTemplatePageTest, ANewTemplateIsFilledInAndComesBackAsTyped)
{
    // A new template starts with Telnet on port 23, which has a password row but no challenge box.
    open();
    EXPECT_TRUE(find<CVTextField>("nameField")->lineEdit()->isEnabled());
    EXPECT_EQ(caption("protocolDropdown"), "Telnet");
    EXPECT_EQ(fieldText("portField"), "23");
    EXPECT_EQ(caption("jumpboxDropdown"), "None");
    EXPECT_NE(find<CVTextField>("passwordField"), nullptr);
    EXPECT_EQ(find<TextCheckBox>("decodeChallengeBox"), nullptr);

    // The duplicate's warning keeps the dialog open and the fields as typed.
    type("nameField", "Core");
    // Core is the name of the seeded profile P1, so this OK is refused.
    UiProbe::clickButton(top(), "OK");
    answer("Warning", "The template name already exists.");
    EXPECT_EQ(fieldText("nameField"), "Core");

    type("nameField", "Branch");
    type("descriptionField", "Branch routers");
    // Telnet and SSH keep separate ports: the field changes from 23 to 22 here. The 2222 typed
    // next therefore ends up in SSHPort, while TelnetPort stays 23.
    choose("protocolDropdown", 1);
    EXPECT_EQ(fieldText("portField"), "22");
    type("portField", "2222");
    type("userField", "ops");
    type("passwordField", "s3cret");
    EXPECT_EQ(find<CVTextField>("passwordField")->lineEdit()->echoMode(), QLineEdit::Password);
    type("enableUserField", "admin");
    type("enablePasswordField", "en-pw");
    EXPECT_EQ(find<CVTextField>("enablePasswordField")->lineEdit()->echoMode(), QLineEdit::Password);
    choose("jumpboxDropdown", 1);
    EXPECT_EQ(caption("jumpboxDropdown"), "JB");

    // The challenge key follows the box; the box alone keeps the chosen key.
    EXPECT_FALSE(find<PopupDropdown>("challengeKeyDropdown")->isEnabled());
    find<TextCheckBox>("decodeChallengeBox")->box()->click();
    ASSERT_TRUE(find<PopupDropdown>("challengeKeyDropdown")->isEnabled());
    UiProbe::clickButton(top(), "OK");
    answer("Warning", "Please select a private key for Decode Challenge to connect.");
    // Index 0 is already the first key; this list has no None entry ahead of it, unlike the
    // jumpbox list.
    choose("challengeKeyDropdown", 0);
    EXPECT_EQ(caption("challengeKeyDropdown"), "Key one");

    const auto result = finish("OK");
    ASSERT_TRUE(result);
    const LoginProfile& made = **result;
    // The dialog assigns no id to a new template. An edit carries on the id of the profile it was
    // given.
    EXPECT_TRUE(made.id.isEmpty());
    EXPECT_EQ(made.name, "Branch");
    EXPECT_EQ(made.description, "Branch routers");
    const CliSetting& cli = made.connectionTemplete;
    EXPECT_EQ(cli.AccessMethod, 1);
    EXPECT_EQ(cli.SSHPort, 2222);
    EXPECT_EQ(cli.TelnetPort, 23);
    EXPECT_EQ(cli.UserName, "ops");
    EXPECT_EQ(cli.UserPassword, "s3cret");
    EXPECT_EQ(cli.EnableUsername, "admin");
    EXPECT_EQ(cli.EnablePassword, "en-pw");
    EXPECT_EQ(cli.TelnetProxyIdForVarnel, "J1");
    EXPECT_TRUE(cli.decodeChallengeEnable);
    EXPECT_EQ(cli.decodeChallengePrivateKeyID, "K1");
    // Nothing was stored by the editor.
    EXPECT_TRUE(server->requestsTo("/Varnel/Profile/save").isEmpty());
}

TEST_F(LoginTemplatePageTest, ProtocolRowsFollowTheProtocol)
{
    open();
    // Index 2 logs in with a private key: the password row is gone and a key dropdown appears,
    // which reads Select until a key is chosen.
    choose("protocolDropdown", 2);
    EXPECT_EQ(find<CVTextField>("passwordField"), nullptr);
    EXPECT_EQ(caption("privateKeyDropdown"), "Select");
    choose("privateKeyDropdown", 0);
    EXPECT_EQ(caption("privateKeyDropdown"), "Key one");
    // Leaving the key protocol takes the chosen key along with its row. SSHKeyId is empty again,
    // so a key picked earlier cannot travel in the result unseen.
    choose("protocolDropdown", 1);
    EXPECT_EQ(find<PopupDropdown>("privateKeyDropdown"), nullptr);
    EXPECT_NE(find<TextCheckBox>("decodeChallengeBox"), nullptr);
    EXPECT_TRUE(state().profile.connectionTemplete.SSHKeyId.isEmpty());
    choose("protocolDropdown", 0);
    EXPECT_EQ(find<TextCheckBox>("decodeChallengeBox"), nullptr);
    // An emptied port field reads as 0 and does not keep the last number.
    type("portField", "");
    EXPECT_EQ(state().port(), 0);
}

TEST_F(LoginTemplatePageTest, AnEditKeepsTheNameAndGivesANewObject)
{
    // The dialog must edit a copy. The result is another object with the same id P1, and given
    // keeps its empty description although Changed was typed.
    const auto given = profiles->profiles().at(0);
    open(given);
    EXPECT_FALSE(find<CVTextField>("nameField")->lineEdit()->isEnabled());
    EXPECT_EQ(fieldText("nameField"), "Core");
    type("descriptionField", "Changed");
    const auto result = finish("OK");
    ASSERT_TRUE(result);
    EXPECT_NE(result->get(), given.get());
    EXPECT_EQ((*result)->id, "P1");
    EXPECT_EQ((*result)->description, "Changed");
    EXPECT_EQ(given->description, "");
}

TEST_F(LoginTemplatePageTest, AJumpboxCreatedFromTheListIsSavedAtOnceAndStaysAfterCancel)
{
    open();
    // Stops after pressing OK, because the two uses end differently: the first in an error box,
    // the second in a new caption.
    const auto addJumpbox = [this] {
        choose("jumpboxDropdown", 2);
        ASSERT_TRUE(waitForTop("New Jumpbox"));
        type("aliasField", "Fresh");
        type("ipField", "10.0.0.9");
        UiProbe::clickButton(top(), "OK");
    };
    // With the save failing, neither side may take the jumpbox: the dropdown stays at None and the
    // manager keeps its one entry.
    server->route("POST", "/Varnel/Jumpbox/save", [](const HubdeckRequest&) { return HubdeckReply::fail(3, "Quota"); });
    addJumpbox();
    answer("Error", "Failed to save the Jumpbox.\nQuota");
    EXPECT_EQ(caption("jumpboxDropdown"), "None");
    EXPECT_EQ(mgr->setting().jumpboxes.size(), 1);

    // Installing the data again puts the working save handler back in place of the failing route.
    data.install(*server);
    addJumpbox();
    ASSERT_TRUE(waitUntil([this] { return caption("jumpboxDropdown") == "Fresh"; }));
    ASSERT_EQ(mgr->setting().jumpboxes.size(), 2);
    // The new jumpbox is also selected for the template, by the ID of the second entry in the
    // manager's list.
    EXPECT_EQ(state().profile.connectionTemplete.TelnetProxyIdForVarnel, mgr->setting().jumpboxes.at(1)->ID);
    EXPECT_FALSE(finish("Cancel"));
    ASSERT_EQ(data.domain("D1").jumpboxes.size(), 2u);
    EXPECT_EQ(data.domain("D1").jumpboxes.at(1).at("alias"), "Fresh");
}

} // namespace
