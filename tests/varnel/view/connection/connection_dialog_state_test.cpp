/*
 * Exercises the rules behind the connection dialog without any widget: titles, input checks,
 * protocol and port changes, templates and the final naming of the record. The fixture loads
 * templates and network settings for one domain from the test server into two managers, and each
 * state is made over those managers. Edits go into the state or its record; updateSession(true)
 * then commits them before the outcome is read. Templates and jumpboxes have to be in the server
 * data before load() runs.
 */
#include "varnel/view/connection/connection_dialog_state.h"

#include <gtest/gtest.h>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_data.h"
#include "tests/support/server_data_fixture.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/mgr/network_setting_mgr.h"

namespace {

using json = nlohmann::ordered_json;

class ConnectionDialogStateTest : public ServerDataFixture {
protected:
    void SetUp() override
    {
        // The managers are built on web from the base fixture, so they are made after its SetUp()
        // and released before its TearDown().
        ServerDataFixture::SetUp();
        profilesMgr = std::make_unique<LoginProfileMgr>(*web);
        networkMgr = std::make_unique<NetworkSettingMgr>(*web);
    }
    void TearDown() override
    {
        profilesMgr.reset();
        networkMgr.reset();
        ServerDataFixture::TearDown();
    }
    void load(const QString& domain = QStringLiteral("D1"))
    {
        run(profilesMgr->loadAllLoginProfiles(domain, "T1"));
        run(networkMgr->loadUserNetworkSetting(domain, "T1"));
    }
    ConnectionDialogState make(bool local)
    {
        // The state is given the two managers by reference, so it must not be used after
        // TearDown() has released them.
        ConnectionDialogState state(ConnectionDlgType::NEW_CONNECT_TYPE, *profilesMgr, *networkMgr);
        // Decides which checks apply: a local record needs a host, and a user name outside Telnet,
        // while a server device passes without either.
        state.record().isLocal = local;
        return state;
    }

    std::unique_ptr<LoginProfileMgr> profilesMgr;
    std::unique_ptr<NetworkSettingMgr> networkMgr;
};

TEST_F(ConnectionDialogStateTest, EachKindHasItsTitleAndButton)
{
    auto named = std::make_shared<ConnectionData>();
    // Longer than the 48 characters that a title shows, so the name is cut and followed by dots.
    // The 48-character name further down fits whole.
    named->name = QString(60, 'n');
    struct Case {
        ConnectionDlgType type;
        QString title;
        QString button;
    };
    const QList<Case> cases = {
        {ConnectionDlgType::NEW_CONNECT_TYPE, "New Connection", "Connect"},
        {ConnectionDlgType::NEW_SAVE_TYPE, "New Connection", "Save"},
        {ConnectionDlgType::EDIT_TYPE, "Connection Property", "Save"},
        {ConnectionDlgType::EDIT_SESSION_TAB_TYPE, "Edit Connection of " + QString(48, 'n') + "...", "Connect"},
        {ConnectionDlgType::EDIT_DEVICE_INFO, "New Connection", "Connect"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionDialogState::dlgTitle(c.type, named), c.title);
        EXPECT_EQ(ConnectionDialogState::submitText(c.type), c.button);
    }
    named->name = QString(48, 'n');
    EXPECT_EQ(ConnectionDialogState::dlgTitle(ConnectionDlgType::EDIT_SESSION_TAB_TYPE, named),
              "Edit Connection of " + QString(48, 'n'));
}

TEST_F(ConnectionDialogStateTest, ValidInputReportsTheFirstFailingCheckInOrder)
{
    load();
    const auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "K9";
    struct Case {
        bool local;
        QString host;
        int method;
        QString user;
        bool challenge;
        bool challengeKey; // object and id
        bool challengeIdOnly;
        bool sshKey;
        std::optional<qint64> port;
        QString message;
    };
    const QString challenge = "Please select a private key for Decode Challenge to connect.";
    const QString portText = "Invalid port. Please enter a port between 1 and 65535.";
    // A row's message names the first check it fails and is empty if it passes. The first row has
    // no host, user or challenge key and port 0, yet reports the host alone; the third has a host
    // and reports the user. Rows with local false skip both. The port 4294967318 is 2^32 + 22 and
    // would look like 22 if cut to 32 bits; 65535 and 1 are the accepted ends of the range.
    const QList<Case> cases = {
        {true, "", 1, "", true, false, false, false, 0, "Please enter an IP address to connect."},
        {true, "-oProxyCommand=x", 0, "", false, false, false, false, 23,
         "The host cannot begin with \"-\". Please enter an IP address or a host name."},
        {true, "10.1.1.1", 1, "", true, false, false, false, 0, "Please enter the Username to connect."},
        {true, "10.1.1.1", 0, "", false, false, false, false, 0, portText},
        {true, "10.1.1.1", 1, "u", true, false, true, false, 22, challenge},
        {false, "", 1, "", true, false, false, false, 22, challenge},
        {false, "", 1, "", true, true, false, false, 0, portText},
        {false, "", 2, "", false, false, false, false, 22, "Please select a private key to connect."},
        {false, "", 2, "", false, false, false, true, 65536, portText},
        {false, "", 2, "", false, false, false, true, 4294967318LL, portText},
        {false, "", 0, "", false, false, false, false, std::nullopt, portText},
        {false, "", 1, "", false, false, false, false, 65535, ""},
        {true, "10.1.1.1", 2, "u", false, false, false, true, 1, ""},
    };
    for (const Case& c : cases) {
        ConnectionDialogState state = make(c.local);
        CliSetting& cli = state.record().stDeviceSetting.cliSetting;
        // Set before onPortChanged(), because the port is stored for the protocol in use at that
        // time.
        cli.AccessMethod = c.method;
        cli.UserName = c.user;
        cli.decodeChallengeEnable = c.challenge;
        if (c.challengeKey)
            state.record().decodeChallengePrivateKey(key);
        if (c.challengeIdOnly)
            cli.decodeChallengePrivateKeyID.clear();
        if (c.sshKey)
            state.record().privateKey(key);
        state.onPortChanged(c.port);
        state.hostText = c.host;
        // Comes after the port and host edits, since it copies hostText into the record.
        state.updateSession(true);
        EXPECT_EQ(state.validInput(), c.message) << c.host.toStdString() << " method " << c.method;
    }
}

TEST_F(ConnectionDialogStateTest, ProtocolChangesKeepBothPortsAndUntickTheChallengeOffSsh)
{
    ConnectionDialogState state = make(true);
    EXPECT_EQ(state.currProtocols(), "Telnet");
    EXPECT_EQ(state.port(), 23);
    // Choosing the protocol already in use reports no change.
    EXPECT_FALSE(state.onChangeProtocol("Telnet"));
    EXPECT_TRUE(state.onChangeProtocol("SSH"));
    EXPECT_EQ(state.port(), 22);
    // Goes to SSH's port alone: Telnet still has 23 afterwards, and both SSH kinds share the 2222.
    state.onPortChanged(2222);
    state.record().stDeviceSetting.cliSetting.decodeChallengeEnable = true;
    EXPECT_TRUE(state.onChangeProtocol("Telnet"));
    EXPECT_EQ(state.port(), 23);
    EXPECT_FALSE(state.record().stDeviceSetting.cliSetting.decodeChallengeEnable);
    EXPECT_TRUE(state.onChangeProtocol("SSH Public Key"));
    EXPECT_EQ(state.port(), 2222);
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.AccessMethod, 2);
    // A method outside 0 to 2 has no protocol name and gives an empty text.
    state.record().stDeviceSetting.cliSetting.AccessMethod = 7;
    EXPECT_EQ(state.currProtocols(), "");
}

TEST_F(ConnectionDialogStateTest, TickingWithoutTemplatesReadsSelectAndSubmitsTheOwnSetting)
{
    // D2 has no templates, so the tick has nothing to select.
    load("D2");
    ConnectionDialogState state = make(false);
    state.updateSession(false);
    EXPECT_FALSE(state.useTemplate);
    EXPECT_EQ(state.selectedProfileId, "DEVICE_CUSTOMIZED_PROFILE");
    state.onChangeTemplete(true);
    EXPECT_TRUE(state.useTemplate);
    EXPECT_EQ(state.profileCaption(), "Select");
    EXPECT_EQ(state.profileItems(), QStringList{"--New Template--"});
    // With no template chosen, the commit keeps the device's own settings although the box is
    // ticked.
    state.updateSession(true);
    EXPECT_EQ(state.record().stDeviceSetting.profileId, "DEVICE_CUSTOMIZED_PROFILE");
}

TEST_F(ConnectionDialogStateTest, TemplatesCopyTheirSettingsAndTheRememberedOneComesBack)
{
    HubdeckData::Domain& d1 = data.domain("D1");
    d1.jumpboxes.push_back(HubdeckData::jumpbox("J1", "JB", "jump-pw"));
    json t1 = HubdeckData::profile("P1", "T1", "ops", "pw1");
    t1["connectionTemplete"]["TelnetProxyIdForVarnel"] = "J1";
    json t2 = HubdeckData::profile("P2", "T2", "eng", "pw2");
    t2["connectionTemplete"]["AccessMethod"] = 1;
    t2["connectionTemplete"]["SSHPort"] = 2200;
    // Neither this jumpbox id nor the key id below exists in the domain.
    t2["connectionTemplete"]["TelnetProxyIdForVarnel"] = "J-gone";
    t2["connectionTemplete"]["SSHKeyId"] = "K-gone";
    d1.profiles.push_back(t1);
    d1.profiles.push_back(t2);
    load();
    ConnectionDialogState state = make(false);
    state.record().stDeviceSetting.hostname = "R1";
    state.record().stDeviceSetting.manageIp = "10.0.0.1";
    state.updateSession(false);

    // The first tick takes the first template of the list and copies its settings into the record.
    state.onChangeTemplete(true);
    EXPECT_EQ(state.selectedProfileId, "P1");
    EXPECT_EQ(state.profileCaption(), "T1");
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.UserName, "ops");
    EXPECT_EQ(state.jumpboxCaption(), "JB");

    // selectNewProfile() copies the settings and returns the id, which the caller stores itself.
    state.selectedProfileId = state.selectNewProfile("P2");
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.UserName, "eng");
    // P2 uses method 1, so its SSHPort is the one read.
    EXPECT_EQ(state.port(), 2200);
    // Ids that the domain does not know lose their objects.
    EXPECT_EQ(state.jumpboxCaption(), "None");
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.TelnetProxyIdForVarnel, "");
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.SSHKeyId, "");

    // Unticked, the template's values stay as the user's own; ticked again, P2 returns.
    state.onChangeTemplete(false);
    state.record().stDeviceSetting.cliSetting.UserName = "mine";
    state.updateSession(true);
    EXPECT_EQ(state.record().stDeviceSetting.profileId, "DEVICE_CUSTOMIZED_PROFILE");
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.UserName, "mine");
    // Built as hostname(manageIp) from the two values set above.
    EXPECT_EQ(state.record().name, "R1(10.0.0.1)");
    // Ticking again overwrites the typed "mine" with the template's user.
    state.onChangeTemplete(true);
    EXPECT_EQ(state.selectedProfileId, "P2");
    EXPECT_EQ(state.record().stDeviceSetting.cliSetting.UserName, "eng");
    state.updateSession(true);
    EXPECT_EQ(state.record().stDeviceSetting.profileId, "P2");
    EXPECT_EQ(state.record().profileName, "T2");
}

TEST_F(ConnectionDialogStateTest, CommitNamesTheRecordAfterItsHost)
{
    ConnectionDialogState local = make(true);
    // The commit replaces a name given earlier; for a local record the host name, address and name
    // all become the typed host.
    local.record().name = "renamed";
    local.hostText = "10.1.1.1";
    local.updateSession(true);
    EXPECT_EQ(local.record().stDeviceSetting.hostname, "10.1.1.1");
    EXPECT_EQ(local.record().stDeviceSetting.manageIp, "10.1.1.1");
    EXPECT_EQ(local.record().name, "10.1.1.1");
    EXPECT_EQ(local.jumpboxLinkText(false), "None");
    EXPECT_EQ(local.jumpboxLinkText(true), "Select");
}

} // namespace
