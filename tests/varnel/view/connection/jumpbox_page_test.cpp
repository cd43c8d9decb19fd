#include "varnel/view/connection/jumpbox_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/support/plink_processes.h"
#include "tests/support/temp_dir.h"
#include "varnel/view/connection/jumpbox_test_page.h"
#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"

namespace {

using json = nlohmann::ordered_json;

class JumpboxPageTest : public LoginMaterialFixture {
protected:
    void SetUp() override
    {
        LoginMaterialFixture::SetUp();
        HubdeckData::Domain& d1 = data.domain("D1");
        d1.jumpboxes.push_back(HubdeckData::jumpbox("J1", "JB", "jump-pw", "K1"));
        d1.privateKeys.push_back(HubdeckData::privateKey("K1", "Key one", "phrase-1"));
        data.domain("D3").jumpboxes.push_back(HubdeckData::jumpbox("J3", "Far", "pw3"));
        mgr = std::make_unique<NetworkSettingMgr>(*web);
        awaitTask(mgr->loadUserNetworkSetting("D1", "T1"));
        server->clearRequests();
    }

    void TearDown() override
    {
        // The window's going closes what is still open; the dialog's task then ends.
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        LoginMaterialFixture::TearDown();
    }

    void open(std::shared_ptr<const Jumpbox> given = nullptr,
              std::optional<JumpboxTestPage::Services> test = std::nullopt)
    {
        const QString title = given ? "Edit Jumpbox" : "New Jumpbox";
        task.emplace(JumpboxPage::ask(window.get(), std::move(given), {*mgr, files, std::move(test)}));
        ASSERT_TRUE(waitForTop(title));
    }
    const JumpboxPageState& state() const { return find<JumpboxPage>("jumpboxPage")->state(); }
    std::optional<JumpboxPage::Result> finish(const QString& button)
    {
        UiProbe::clickButton(top(), button);
        return resultOf(*task);
    }

    std::unique_ptr<NetworkSettingMgr> mgr;
    std::optional<QCoro::Task<std::optional<JumpboxPage::Result>>> task;
};

TEST_F(JumpboxPageTest, ANewJumpboxStartsWithTheDefaultsAndComesBackWithoutAnId)
{
    open();
    EXPECT_TRUE(find<CVTextField>("aliasField")->lineEdit()->isEnabled());
    EXPECT_EQ(find<PopupDropdown>("modeDropdown")->text(), "Telnet");
    EXPECT_EQ(fieldText("portField"), "23");
    EXPECT_EQ(find<PopupDropdown>("privateKeyDropdown"), nullptr);
    type("aliasField", "Edge");
    type("ipField", "10.1.2.3x/");
    type("userField", "ops");
    type("passwordField", "s3cret");
    type("confirmPasswordField", "s3cret");
    EXPECT_EQ(fieldText("ipField"), "10.1.2.3");
    EXPECT_EQ(find<CVTextField>("passwordField")->lineEdit()->echoMode(), QLineEdit::Password);
    const auto result = finish("OK");
    ASSERT_TRUE(result);
    const Jumpbox& made = **result;
    EXPECT_TRUE(made.ID.isEmpty());
    const QList<std::pair<QString, QString>> expected = {
        {made.alias, "Edge"},
        {made.ipAddr, "10.1.2.3"},
        {made.userName, "ops"},
        {made.password, "s3cret"},
        {made.loginPrompt, "login:"},
        {made.passwordPrompt, "password:"},
        {made.commandPrompt, ">"},
        {made.yesNoPrompt, "(yes/no)?"},
        {made.telnetCommand, "telnet $(IP) $(PORT)"},
        {made.SSHCommand, "ssh -l $(USERNAME) -p $(PORT) $(IP)"},
        {made.quitCmd, "exit"},
        {made.enableCmd, ""},
        {made.enablePassword, ""},
    };
    for (const auto& [got, want] : expected)
        EXPECT_EQ(got, want);
    EXPECT_EQ(made.port, 23);
    EXPECT_EQ(made.mode, 0);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(JumpboxPageTest, ModesSetTheirPortsAndThePublicKeyModeDropsThePasswords)
{
    open();
    type("portField", "2222");
    choose("modeDropdown", 1);
    EXPECT_EQ(fieldText("portField"), "22");
    EXPECT_EQ(state().jumpbox.mode, 1);
    choose("modeDropdown", 0);
    EXPECT_EQ(fieldText("portField"), "23");
    type("portField", "2222");
    choose("modeDropdown", 0);
    EXPECT_EQ(state().jumpbox.port, 2222);

    type("passwordField", "pw");
    type("confirmPasswordField", "pw");
    choose("modeDropdown", 2);
    EXPECT_EQ(fieldText("passwordField"), "");
    EXPECT_EQ(fieldText("confirmPasswordField"), "");
    EXPECT_EQ(state().jumpbox.port, 22);
    ASSERT_NE(find<PopupDropdown>("privateKeyDropdown"), nullptr);
    EXPECT_EQ(find<PopupDropdown>("privateKeyDropdown")->text(), "Select");
    choose("privateKeyDropdown", 0);
    EXPECT_EQ(state().jumpbox.SSHKeyId, "K1");
    EXPECT_EQ(find<PopupDropdown>("privateKeyDropdown")->text(), "Key one");
    // Leaving the mode keeps the key.
    choose("modeDropdown", 1);
    EXPECT_EQ(find<PopupDropdown>("privateKeyDropdown"), nullptr);
    EXPECT_EQ(state().jumpbox.SSHKeyId, "K1");
}

TEST_F(JumpboxPageTest, APortTextKeepsItsDigitsAndNeverWrapsIntoAPort)
{
    open();
    struct Case {
        QString typed;
        QString shown;
        int port;
    };
    const QList<Case> cases = {
        {"4294967318", "4294967318", 65536},
        {"65535", "65535", 65535},
        // Typed digit by digit: the last number that fitted 64 bits stays.
        {"99999999999999999999999", "99999999999999999999999", 65536},
        {"", "", 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type("portField", c.typed);
        EXPECT_EQ(fieldText("portField"), c.shown);
        EXPECT_EQ(state().jumpbox.port, c.port);
    }
    QApplication::clipboard()->setText("8a0");
    QLineEdit* port = find<CVTextField>("portField")->lineEdit();
    port->selectAll();
    QTest::keyClick(port, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fieldText("portField"), "80");
    EXPECT_EQ(state().jumpbox.port, 80);
}

TEST_F(JumpboxPageTest, ChecksRunInOrderAndOnlyTheFirstFailureShows)
{
    struct Case {
        QString alias;
        QString ip;
        QString password;
        QString confirm;
        QString message; // empty: the dialog closes with the jumpbox
    };
    const QString special = "Alias should not contain any char of \\/:*?\"<>|";
    const QList<Case> cases = {
        {"", "bad", "a", "b", "Alias is required."},
        {"a/b", "", "a", "b", special},
        {"Edge", "", "a", "b", "IP address is required."},
        {"Edge", "01.2.3.4", "", "", "Invalid IP address"},
        {"Edge", "256.1.1.1", "", "", "Invalid IP address"},
        {"Edge", "1.2.3", "", "", "Invalid IP address"},
        {"Edge", "1.2.3.4.5", "", "", "Invalid IP address"},
        {"Edge", "1.2.3.4", "a", "b", "Password is not match!"},
        {"JB", "1.2.3.4", "", "", "The jumpbox already exists."},
        {"jb", "1.2.3.4", "", "", ""},  // names match exactly
        {"Far", "1.2.3.4", "", "", ""}, // another domain's alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.alias + " " + c.ip).toStdString());
        open();
        type("aliasField", c.alias);
        type("ipField", c.ip);
        type("passwordField", c.password);
        type("confirmPasswordField", c.confirm);
        UiProbe::clickButton(top(), "OK");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(resultOf(*task));
            continue;
        }
        answer("Warning", c.message);
        EXPECT_EQ(topTitle(), "New Jumpbox");
        EXPECT_FALSE(finish("Cancel"));
    }
}

TEST_F(JumpboxPageTest, EditingReturnsANewObjectWithTheSameIdAndChecksNoDuplicate)
{
    const std::shared_ptr<Jumpbox> stored = mgr->setting().jumpboxes.at(0);
    open(stored);
    EXPECT_FALSE(find<CVTextField>("aliasField")->lineEdit()->isEnabled());
    EXPECT_EQ(fieldText("confirmPasswordField"), "jump-pw");
    type("ipField", "10.0.0.9");
    const auto result = finish("OK");
    ASSERT_TRUE(result);
    EXPECT_NE(result->get(), stored.get());
    EXPECT_EQ((*result)->ID, "J1");
    EXPECT_EQ((*result)->alias, "JB");
    EXPECT_EQ((*result)->ipAddr, "10.0.0.9");
    EXPECT_EQ(stored->ipAddr, QString::fromStdString(data.domain("D1").jumpboxes.at(0).at("ipAddr").get<std::string>()));
}

TEST_F(JumpboxPageTest, AdvancedFieldsReachTheJumpboxOnlyThroughBothOks)
{
    open();
    type("aliasField", "Edge");
    type("ipField", "1.2.3.4");
    const auto openAdvanced = [this] {
        ASSERT_TRUE(UiProbe::clickButton(top(), "Advanced"));
        ASSERT_TRUE(waitForTop("Advanced Settigns of Jumpbox"));
    };
    openAdvanced();
    EXPECT_EQ(fieldText("telnetCommandField"), "telnet $(IP) $(PORT)");
    type("enableCmdField", "enable");
    UiProbe::clickButton(top(), "Cancel");
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    EXPECT_EQ(state().jumpbox.enableCmd, "");

    openAdvanced();
    type("enableCmdField", "enable");
    type("enablePasswordField", "en-pw");
    type("confirmEnablePasswordField", "other");
    EXPECT_EQ(find<CVTextField>("enablePasswordField")->lineEdit()->echoMode(), QLineEdit::Password);
    UiProbe::clickButton(top(), "OK");
    answer("Warning", "Password is not match!");
    type("confirmEnablePasswordField", "en-pw");
    type("quitCmdField", "logout");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    EXPECT_EQ(state().jumpbox.enableCmd, "enable");
    EXPECT_EQ(state().jumpbox.enablePassword, "en-pw");
    EXPECT_EQ(state().jumpbox.quitCmd, "logout");
    EXPECT_FALSE(finish("Cancel"));
}

TEST_F(JumpboxPageTest, AKeyAddedFromTheListIsStoredAtOnceAndChosen)
{
    TempDir dir;
    files.path = dir.write("id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n");
    // Another screen's scope: the key goes to the editor's domain.
    web->setTenantDomain("T2", "D3");

    open();
    choose("modeDropdown", 2);
    const auto addKey = [this](const QString& alias) {
        choose("privateKeyDropdown", 1);
        ASSERT_TRUE(waitForTop("New Private Key"));
        type("aliasField", alias);
        ASSERT_TRUE(UiProbe::clickButton(top(), "Browser..."));
        ASSERT_TRUE(waitUntil([this] { return fieldText("keyNameField") == "id_ed25519"; }));
        type("passPhraseField", "kp");
        type("confirmPassPhraseField", "kp");
        UiProbe::clickButton(top(), "OK");
    };
    server->route("POST", "/Varnel/SSHPrivateKey/save", [](const HubdeckRequest&) { return HubdeckReply::fail(3, "Quota"); });
    addKey("Fresh");
    answer("Error", "Failed to save the Private Key.\nQuota");
    EXPECT_EQ(state().jumpbox.SSHKeyId, "");
    EXPECT_EQ(mgr->setting().privateKeys.size(), 1);

    data.install(*server);
    addKey("Fresh");
    ASSERT_TRUE(waitUntil([this] { return !state().jumpbox.SSHKeyId.isEmpty(); }));
    ASSERT_EQ(mgr->setting().privateKeys.size(), 2);
    EXPECT_EQ(state().jumpbox.SSHKeyId, mgr->setting().privateKeys.at(1)->ID);
    EXPECT_EQ(find<PopupDropdown>("privateKeyDropdown")->text(), "Fresh");
    const json& stored = data.domain("D1").privateKeys.back();
    EXPECT_EQ(stored.at("passwordPhrase").get<std::string>(), "kp");
    EXPECT_EQ(stored.at("keyContent").get<std::string>(), "-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n");
    EXPECT_EQ(scopeOf(server->requestsTo("/Varnel/SSHPrivateKey/save").last()), "T1/D1");
    // The key stays stored when the editor is cancelled.
    EXPECT_FALSE(finish("Cancel"));
    EXPECT_EQ(data.domain("D1").privateKeys.size(), 2u);
}

TEST_F(JumpboxPageTest, TestChecksTheInputFirstThenTestsTheWorkingCopy)
{
    open(nullptr, JumpboxTestPage::Services{core.config, core.log, JumpboxTestClient::puttyFactory(core.session())});
    type("aliasField", "Edge");
    find<QAbstractButton>("testButton")->click();
    answer("Warning", "IP address is required.");
    EXPECT_EQ(topTitle(), "New Jumpbox");
    type("ipField", "127.0.0.1");
    // Nothing listens on loopback port 1.
    type("portField", "1");
    find<QAbstractButton>("testButton")->click();
    ASSERT_TRUE(waitForTop("Test Jumpbox"));
    auto* log = find<QLabel>("testLog");
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(waitUntil([log] { return log->text().contains("---Jumpbox is tested unsuccessfully---"); }))
        << log->text().toStdString();
    EXPECT_TRUE(log->text().contains("Telnet login to Jumpbox 127.0.0.1\n"));
    EXPECT_TRUE(log->text().contains("Connect to Jumpbox 127.0.0.1 failed"));
    pressClose();
    ASSERT_TRUE(waitForTop("New Jumpbox"));
    EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 6000));
    // The test changed nothing in the working copy.
    EXPECT_EQ(state().jumpbox.port, 1);
    EXPECT_TRUE(requestsTo("/Varnel/").isEmpty());
}

} // namespace
