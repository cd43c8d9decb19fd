/*
 * Checks the logic behind the login template form without a window or a server: validation,
 * protocol changes, the copy made for an edit and the texts of the drop-downs. A state is built
 * from an existing profile, or from null for a new one. The tests then change its profile directly
 * or through its handlers and read the outcome from the same object.
 */
#include "varnel/view/connection/login_template_page_state.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::shared_ptr<LoginProfile> named(const QString& name)
{
    // Fields other than the name keep their defaults, so a case sets just what it is about.
    auto profile = std::make_shared<LoginProfile>();
    profile->name = name;
    return profile;
}

// valideInput() returns the message of the first check that fails, or an empty string for valid
// input. Cases with two faults pin the order: an empty or duplicate name is reported before a bad
// port.
TEST(LoginTemplatePageStateTest, ChecksRunInOrderAndTheFirstFailureIsTheMessage)
{
    const QList<std::shared_ptr<LoginProfile>> existing = {named("Core")};
    struct Case {
        const char* what;
        // True starts from a profile named "Core", false from a new one without a name.
        bool editing;
        std::function<void(LoginProfile&)> change;
        QString expected;
    };
    const QList<Case> cases = {
        {"empty name before a bad port", false,
         [](LoginProfile& p) { p.connectionTemplete.TelnetPort = 0; }, "Template name is required."},
        {"special character", false, [](LoginProfile& p) { p.name = "a/b"; },
         R"(Name should not contain any char of \/:*?"<>|)"},
        {"special character on edit too", true, [](LoginProfile& p) { p.name = "a|b"; },
         R"(Name should not contain any char of \/:*?"<>|)"},
        {"duplicate before a bad port", false,
         [](LoginProfile& p) {
             p.name = "Core";
             p.connectionTemplete.TelnetPort = 0;
         },
         "The template name already exists."},
        {"no duplicate check on edit", true, [](LoginProfile& p) { p.name = "Core"; }, ""},
        {"other case is another name", false, [](LoginProfile& p) { p.name = "core"; }, ""},
        {"port 0", false,
         [](LoginProfile& p) {
             // An unused, valid name passes the name checks and leaves the port as the one fault.
             p.name = "New";
             p.connectionTemplete.TelnetPort = 0;
         },
         "Invalid port. Please enter a port between 1 and 65535."},
        {"port past the range", false,
         [](LoginProfile& p) {
             p.name = "New";
             // AccessMethod 1 is SSH, so SSHPort is the port that counts; 65536 is one past the
             // highest valid port.
             p.connectionTemplete.AccessMethod = 1;
             p.connectionTemplete.SSHPort = 65536;
         },
         "Invalid port. Please enter a port between 1 and 65535."},
        {"port 65535", false,
         [](LoginProfile& p) {
             p.name = "New";
             p.connectionTemplete.TelnetPort = 65535;
         },
         ""},
        {"public key without a key", false,
         [](LoginProfile& p) {
             p.name = "New";
             // AccessMethod 2 is the public key login, and SSHKeyId is still empty.
             p.connectionTemplete.AccessMethod = 2;
         },
         "Please select a private key."},
        {"challenge without a key under SSH", false,
         [](LoginProfile& p) {
             p.name = "New";
             p.connectionTemplete.AccessMethod = 1;
             p.connectionTemplete.decodeChallengeEnable = true;
         },
         "Please select a private key for Decode Challenge to connect."},
        {"challenge without a key under Telnet", false,
         [](LoginProfile& p) {
             p.name = "New";
             // The challenge needs a key under SSH, but under Telnet the same setting is ignored
             // and the input is valid.
             p.connectionTemplete.decodeChallengeEnable = true;
         },
         ""},
    };
    for (const Case& c : cases) {
        // "Core" is also in the existing list, so an edit that ran the duplicate check would
        // collide with its own record.
        std::shared_ptr<const LoginProfile> given = c.editing ? named("Core") : nullptr;
        LoginTemplatePageState state(given);
        c.change(state.profile);
        EXPECT_EQ(state.valideInput(existing), c.expected) << c.what;
    }
}

TEST(LoginTemplatePageStateTest, ProtocolChangesResetTheNewPortAndDropTheKeyOutsidePublicKey)
{
    LoginTemplatePageState state(nullptr);
    EXPECT_EQ(state.title, "New Login Template");
    EXPECT_EQ(state.protocolName(), "Telnet");
    EXPECT_EQ(state.port(), 23);
    // A reference into the state: it shows what the handlers change, and writes through it reach
    // the state.
    CliSetting& cli = state.profile.connectionTemplete;

    // Choosing the current protocol reports false; a real switch reports true.
    EXPECT_FALSE(state.onChangeProtocol("Telnet"));
    ASSERT_TRUE(state.onChangeProtocol("SSH"));
    state.onPortChanged(2222);
    cli.decodeChallengeEnable = true;
    cli.decodeChallengePrivateKeyID = "K2";
    ASSERT_TRUE(state.onChangeProtocol("Telnet"));
    EXPECT_EQ(state.port(), 23);
    // Leaving SSH keeps 2222 in its field. The reset happens on entering a protocol, so the return
    // to SSH below gives 22.
    EXPECT_EQ(cli.SSHPort, 2222);
    ASSERT_TRUE(state.onChangeProtocol("SSH"));
    EXPECT_EQ(state.port(), 22);

    // K1 survives the move into public key mode and is dropped on leaving it. The challenge key K2
    // is a separate field and stays.
    cli.SSHKeyId = "K1";
    ASSERT_TRUE(state.onChangeProtocol("SSH Public Key"));
    EXPECT_EQ(cli.SSHKeyId, "K1");
    ASSERT_TRUE(state.onChangeProtocol("SSH"));
    EXPECT_TRUE(cli.SSHKeyId.isEmpty());
    EXPECT_TRUE(cli.decodeChallengeEnable);
    EXPECT_EQ(cli.decodeChallengePrivateKeyID, "K2");

    // A port field without a number counts as 0, which validation rejects.
    state.onPortChanged(std::nullopt);
    EXPECT_EQ(state.port(), 0);
    // The number is 2 to the power of 32 plus 22, so cutting it to 32 bits would yield the valid
    // port 22. It is capped at 65536 instead, which validation rejects.
    state.onPortChanged(4294967318LL);
    EXPECT_EQ(state.port(), 65536);
    cli.AccessMethod = 7;
    EXPECT_EQ(state.protocolName(), "");
}

TEST(LoginTemplatePageStateTest, AnEditWorksOnACopy)
{
    auto given = named("Core");
    given->connectionTemplete.UserName = "ops";
    LoginTemplatePageState state(given);
    EXPECT_EQ(state.title, "Edit Login Template");
    EXPECT_TRUE(state.editing);
    // The state holds its own profile, so an abandoned edit leaves the shared record as it was.
    state.profile.connectionTemplete.UserName = "other";
    EXPECT_EQ(given->connectionTemplete.UserName, "ops");
}

TEST(LoginTemplatePageStateTest, DropDownsListTheDomainsRecordsAndShowTheChosenOne)
{
    NetworkSetting setting;
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->ID = "J1";
    jumpbox->alias = "Edge";
    setting.jumpboxes.append(jumpbox);
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "K1";
    key->alias = "Key one";
    setting.privateKeys.append(key);
    // "None" comes first, so "Edge" is at index 1, while the key list has no such entry and "Key
    // one" is at index 0. Both end with the entry for a new record.
    EXPECT_EQ(LoginTemplatePageState::jumpboxItems(setting), (QStringList{"None", "Edge", "--New Jumpbox--"}));
    EXPECT_EQ(LoginTemplatePageState::privateKeyItems(setting), (QStringList{"Key one", "--New Private Key--"}));
    EXPECT_EQ(LoginTemplatePageState::privateKeyCaption(setting, "K1"), "Key one");
    // An ID that matches no record falls back to the neutral caption, "Select" for keys and "None"
    // for jumpboxes.
    EXPECT_EQ(LoginTemplatePageState::privateKeyCaption(setting, "gone"), "Select");
    LoginTemplatePageState state(nullptr);
    EXPECT_EQ(state.jumpboxCaption(setting), "None");
    state.profile.connectionTemplete.TelnetProxyIdForVarnel = "J1";
    EXPECT_EQ(state.jumpboxCaption(setting), "Edge");
    state.profile.connectionTemplete.TelnetProxyIdForVarnel = "gone";
    EXPECT_EQ(state.jumpboxCaption(setting), "None");
}

} // namespace
