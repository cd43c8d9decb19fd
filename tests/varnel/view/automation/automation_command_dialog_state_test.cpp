/*
 * Checks the data behind the automation dialog without any widgets: the devices, the commands kept
 * for each of them, the run options and the chosen map and runbook. request() turns these into the
 * message for the server, and nodeAddress() builds the address that opens the resulting node.
 */
#include "varnel/view/automation/automation_command_dialog_state.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace {

SearchDeviceInfo device(const QString& id, int subType = 3)
{
    return {id, "host-" + id, "10.0.0.1", 1, subType, "D1"};
}

TEST(AutomationCommandDialogStateTest, DevicesAndCommandsStayUniqueAndExact)
{
    AutomationCommandDialogState state;
    EXPECT_TRUE(state.addDevice(device("a")));
    EXPECT_FALSE(state.addDevice(device("a")));
    EXPECT_TRUE(state.addDevice(device("b")));
    EXPECT_EQ(state.devices().size(), 2);
    state.addCommand("show ver", {"a"});
    state.addCommand("show ver", {"a"});
    // Commands are compared exactly, so the trailing space makes this a different command, while
    // the empty one after it is ignored.
    state.addCommand("show ver ", {"a"});
    state.addCommand("", {"a"});
    EXPECT_EQ(state.commandsOf("a"), QStringList({"show ver", "show ver "}));
    state.addCommand("show ip", {"b", "a"});
    // Only commands that all the given devices have are common. "show ver" belongs to a alone,
    // which leaves "show ip", and an empty device list has none.
    EXPECT_EQ(state.commonCommands({"a", "b"}), QStringList({"show ip"}));
    EXPECT_EQ(state.commonCommands({"a"}), QStringList({"show ver", "show ver ", "show ip"}));
    EXPECT_TRUE(state.commonCommands({}).isEmpty());
    state.removeCommand("show ip", {"a"});
    EXPECT_EQ(state.commandsOf("b"), QStringList({"show ip"}));
    // A deleted device drops its commands; added again it starts empty.
    state.removeDevices({0});
    EXPECT_TRUE(state.commandsOf("a").isEmpty());
    EXPECT_TRUE(state.addDevice(device("a")));
    EXPECT_TRUE(state.commandsOf("a").isEmpty());
    // The device that was added again goes to the end, which moves b to the front.
    EXPECT_EQ(state.devices().first().id, "b");
}

TEST(AutomationCommandDialogStateTest, TheRunSettingIsSentAsTheOptions)
{
    struct Case {
        int option, times, minutes, seconds;
        bool runOnce;
        int sentTimes, sentInterval;
    };
    // The interval is sent in seconds: 1 minute 30 gives 1 * 60 + 30 = 90, and 60 minutes 59 gives
    // 3659. Values are not clamped, so zeros go out as zeros.
    const Case cases[] = {
        {1, 7, 5, 9, true, 0, 0},   // Once ignores the fields
        {2, 3, 1, 30, false, 3, 90},
        {2, 0, 0, 0, false, 0, 0},  // sent as they are
        {2, 1000, 60, 59, false, 1000, 3659},
    };
    for (const Case& c : cases) {
        AutomationCommandDialogState state;
        state.runOption = c.option;
        state.repeatTimes = c.times;
        state.intervalMinutes = c.minutes;
        state.intervalSeconds = c.seconds;
        const AddCliNodeReq request = state.request();
        EXPECT_EQ(request.options.runOnce, c.runOnce) << c.option << " " << c.times;
        EXPECT_EQ(request.options.repeatTimes, c.sentTimes);
        EXPECT_EQ(request.options.intervalSeconds, c.sentInterval);
    }
}

TEST(AutomationCommandDialogStateTest, EveryDeviceIsSentAndCommandsAreNeeded)
{
    AutomationCommandDialogState state;
    state.addDevice(device("a", 7));
    state.addDevice(device("b", 9));
    EXPECT_FALSE(state.hasCommand());
    EXPECT_TRUE(state.needsMapRunbook());
    state.addCommand("show run", {"b"});
    EXPECT_TRUE(state.hasCommand());
    state.selection = CurSelectedIncidentInfo{"m1", "Map", "", "Runbook"};
    EXPECT_TRUE(state.needsMapRunbook()) << "a runbook id is needed too";
    state.selection->runbookId = "r1";
    EXPECT_FALSE(state.needsMapRunbook());
    const AddCliNodeReq request = state.request();
    EXPECT_EQ(request.mapId, "m1");
    EXPECT_EQ(request.runbookId, "r1");
    ASSERT_EQ(request.retrieveItems.size(), 2);
    EXPECT_EQ(request.retrieveItems[0].deviceId, "a");
    EXPECT_EQ(request.retrieveItems[0].deviceSubType, 7);
    // A device without commands is still sent, with an empty list, as long as some device has one.
    EXPECT_TRUE(request.retrieveItems[0].commands.isEmpty());
    EXPECT_EQ(request.retrieveItems[1].commands, QStringList({"show run"}));
}

TEST(AutomationCommandDialogStateTest, TheNodeAddressEncodesEachId)
{
    // The ids hold a space and the characters &, # and =, which would split or end the query if
    // they were not encoded.
    const QString address =
        AutomationCommandDialogState::nodeAddress("T1", "D&1", {"m 1", "Map", "r#1", "Runbook"}, "n=1");
    EXPECT_EQ(address, "map.html?t=T1&d=D%261&id=m%201&rba=r%231&rbNodeId=n%3D1");
    const QUrlQuery query(address.mid(address.indexOf('?') + 1));
    EXPECT_EQ(query.queryItemValue("d", QUrl::FullyDecoded), "D&1");
    EXPECT_EQ(query.queryItemValue("rbNodeId", QUrl::FullyDecoded), "n=1");
}

} // namespace
