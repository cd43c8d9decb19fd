/*
 * Checks how a launch request, naming one device and a list of others, becomes open tabs. A test
 * stores the launch in the IpcServer; addNewConnection takes it from there, opens the devices one
 * after another over fake sessions and lets a dialog ask for missing credentials of the last one.
 * The results show in the tab names, the dialogs shown, the requests sent to the fake server and
 * whether a launch is still pending. The tenants must be loaded before a launch, because its
 * devices belong to a domain.
 */
#include "varnel/widget/connection_launcher.h"

#include <gtest/gtest.h>

#include "tests/support/await_task.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "tests/support/fake_connection_dialogs.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/main_channel.h"

namespace {

using json = nlohmann::ordered_json;

// Launches of devices of domain D1 over fake sessions; dev-N has the host name host-N and, unless
// left out, a login setting of its own with a user name.
class ConnectionLauncherTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Waits for the tenants, so that domain D1 is known before a test launches its devices.
        awaitTask(sessions.domains->loadTenants(*sessions.web));
        for (const char* id : {"dev-1", "dev-2", "dev-3", "dev-4"})
            withUser(id, true);
    }

    // Stores the device's login setting under its id. A test calls it again with false to replace
    // the setting from SetUp by one with an empty user name.
    void withUser(const QString& devId, bool user)
    {
        json setting = HubdeckData::deviceSetting("S-" + devId, devId, user ? "admin" : "", "pw");
        setting["hostname"] = ("host-" + devId.mid(4)).toStdString();
        sessions.data.domain("D1").deviceSettings.insert(devId, setting);
    }

    // Only stores the launch; nothing opens until addNewConnection is called.
    void launch(const QString& deviceId, const QStringList& devices)
    {
        LaunchInfo info;
        info.domainId = "D1";
        info.deviceId = deviceId;
        info.devices = devices;
        info.incidentId = "I-9";
        ipc.setLaunchInfo(info);
    }

    QStringList tabs() const
    {
        QStringList names;
        for (int index = 0; index < sessions.mgr->count(); ++index)
            names.append(sessions.mgr->at(index).data().name);
        return names;
    }

    // Members are built in the order declared and destroyed in reverse. The sessions come first
    // because later members use their log, file system and managers, and the launcher comes last
    // because it refers to the IPC server and the dialogs.
    OpenSessions sessions;
    ChannelMessenger messenger;
    LoginStatus loginStatus{sessions.log.log()};
    MainChannel mainChannel{sessions.log.log(), sessions.fileSys, messenger,
                            {[] { return IpcPeer(); }, [](QString) -> QCoro::Task<> { co_return; }}};
    IpcServer ipc{sessions.log.log(), sessions.fileSys, [this] { return loginStatus.userId(); }, mainChannel,
                  [](QStringList) -> QCoro::Task<bool> { co_return false; }};
    FakeConnectionDialogs dialogs;
    ConnectionLauncher launcher{{ipc, *sessions.mgr, *sessions.connectionDataMgr, dialogs, sessions.log.log()}};
};

} // namespace

TEST_F(ConnectionLauncherTest, OpensEveryDeviceButTheLastDirectlyAndAsksForTheLastOnesCredentials)
{
    withUser("dev-2", false);
    withUser("dev-3", false);
    // Returns an edited copy. The name "typed in" on the tab then proves that the dialog's result
    // was opened and not the stored data.
    dialogs.answer = [](const std::shared_ptr<ConnectionData>& shown) {
        std::shared_ptr<ConnectionData> edited = shown->clone(true);
        edited->name = "typed in";
        return edited;
    };
    launch("dev-1", {"dev-2", "dev-3"});

    awaitTask(launcher.addNewConnection(window.get()));
    // dev-2 has no user name either, but only the last device asks.
    EXPECT_EQ(tabs(), QStringList({"host-1(10.9.9.9)", "host-2(10.9.9.9)", "typed in"}));
    EXPECT_EQ(dialogs.shownTypes, QList<ConnectionDlgType>{ConnectionDlgType::EDIT_DEVICE_INFO});
    EXPECT_TRUE(sessions.log.contains("load connection data,open session:"));
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(sessions.mgr->at(index).data().incidentId.value_or(""), "I-9");
    // Each of the three opened devices reports its profile once, the one from the dialog included.
    EXPECT_EQ(sessions.server.requestsTo("/Varnel/DeviceProfileRel/updateLastProfile").size(), 3);
    EXPECT_FALSE(ipc.launchInfo());

    // The launch is used up.
    awaitTask(launcher.addNewConnection(window.get()));
    EXPECT_EQ(sessions.mgr->count(), 3);
}

// No answer is set here, so the fake dialog acts as cancelled: dev-3 gets no tab, and the launch
// still counts as done.
TEST_F(ConnectionLauncherTest, CancellingTheLastDeviceLeavesTheOthersOpenAndTheLaunchDone)
{
    withUser("dev-3", false);
    launch("dev-1", {"dev-2", "dev-3"});

    awaitTask(launcher.addNewConnection(window.get()));
    EXPECT_EQ(tabs(), QStringList({"host-1(10.9.9.9)", "host-2(10.9.9.9)"}));
    EXPECT_EQ(dialogs.shownTypes.size(), 1);
    EXPECT_FALSE(ipc.launchInfo());
}

TEST_F(ConnectionLauncherTest, EmptyAndRepeatedIdsOpenOneTabEachInOrder)
{
    // The order is dev-2, empty, dev-1, dev-2, dev-1. Skipping the empty id and keeping first
    // appearances leaves dev-2 and dev-1.
    launch("dev-2", {"", "dev-1", "dev-2", "dev-1"});

    awaitTask(launcher.addNewConnection(window.get()));
    EXPECT_EQ(tabs(), QStringList({"host-2(10.9.9.9)", "host-1(10.9.9.9)"}));
    EXPECT_TRUE(dialogs.shownTypes.isEmpty());
    EXPECT_TRUE(sessions.server.requestsTo("/Varnel/DeviceProfileRel/getDeviceProfileRel/").isEmpty());
}

TEST_F(ConnectionLauncherTest, AllOpenSelectsTheTabOfTheLastDevice)
{
    launch("dev-1", {"dev-2", "dev-3"});
    awaitTask(launcher.addNewConnection(window.get()));
    // Leaves the last device's tab, so that staying there cannot pass for selecting it.
    sessions.mgr->selector().select(0);
    // Another launch of the same devices, the last of them open twice.
    awaitTask(launcher.addNewConnectionByDeviceDirectly(window.get(), [] {
        // Opening a device directly does not look for an open tab, so dev-3 gets a second one, at
        // index 3 beside index 2.
        SearchDeviceInfo device;
        device.id = "dev-3";
        device.domainId = "D1";
        return device;
    }(), {}));
    // All the devices are open, so no tab is added. The last one named is dev-3, open at 2 and 3,
    // and the later tab is selected.
    launch("dev-3", {"dev-1", "dev-3"});

    awaitTask(launcher.addNewConnection(window.get()));
    EXPECT_EQ(sessions.mgr->count(), 4);
    EXPECT_EQ(sessions.mgr->selector().index(), 3);
    EXPECT_FALSE(ipc.launchInfo());
}

TEST_F(ConnectionLauncherTest, AServerErrorForOneDeviceShowsOneErrorBoxAndTheRestOpen)
{
    // dev-2 uses a login template, and the template list fails.
    json rel = json::object();
    // The relation points dev-2 to template P1, which sends the launcher to the failing template
    // list.
    rel["id"] = "R2";
    rel["lastProfileId"] = "P1";
    sessions.data.domain("D1").relations.insert("dev-2", rel);
    sessions.server.route("GET", "/Varnel/Profile/list",
                          [](const HubdeckRequest&) { return HubdeckReply::fail(500200, "template store offline"); });
    launch("dev-1", {"dev-2", "dev-3"});

    // The task is kept and not awaited yet, because it stays suspended until the error box is
    // closed.
    auto opening = launcher.addNewConnection(window.get());
    ASSERT_TRUE(waitUntil([&] { return UiProbe::topDialog(window.get()) != nullptr; }));
    EXPECT_EQ(UiProbe::dialogTitle(UiProbe::topDialog(window.get())), "Error");
    EXPECT_TRUE(UiProbe::dialogText(UiProbe::topDialog(window.get())).contains("template store offline"))
        << UiProbe::dialogText(UiProbe::topDialog(window.get())).toStdString();
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(opening));

    // The failed device is left out and the loop goes on to dev-3.
    EXPECT_EQ(tabs(), QStringList({"host-1(10.9.9.9)", "host-3(10.9.9.9)"}));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    EXPECT_FALSE(ipc.launchInfo());
}

TEST_F(ConnectionLauncherTest, ALaunchThatArrivesWhileOpeningStaysPending)
{
    launch("dev-1", {});
    LaunchInfo next;
    next.domainId = "D1";
    next.deviceId = "dev-4";
    dialogs.answer = nullptr;
    // The call has already taken the dev-1 launch when it returns at its first wait, so the next
    // launch can be stored while dev-1 is opening.
    auto opening = launcher.addNewConnection(window.get());
    ipc.setLaunchInfo(next);
    awaitTask(std::move(opening));

    EXPECT_EQ(tabs(), QStringList({"host-1(10.9.9.9)"}));
    // Clearing the pending launch at the end of the work, and not at its start, would lose dev-4.
    ASSERT_TRUE(ipc.launchInfo());
    EXPECT_EQ(ipc.launchInfo()->deviceId, "dev-4");
}
