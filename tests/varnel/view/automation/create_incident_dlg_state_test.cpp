/*
 * Plain data tests of the incident form's state, with no window or server. They feed a
 * CreateIncidentDlgState by hand and read back what it derives: the subject's error message, the
 * request to send, and the path of the chosen folder. Devices, known interfaces and selected
 * interfaces are tied together by device id, and the folder id is looked up in the tree under
 * root.
 */
#include "varnel/view/automation/create_incident_dlg_state.h"

#include <gtest/gtest.h>

namespace {

const QString kSpecial = QStringLiteral(
    "The following special characters are not allowed in incident subject: \\/:*?\"<>|#%&$.");

TEST(CreateIncidentDlgStateTest, TheSubjectIsCheckedInOrder)
{
    // An empty message means the subject is accepted. Three blanks pass, so the required check
    // looks at the text untrimmed.
    const struct {
        QString subject;
        QString message;
    } cases[] = {
        {"", "The Name field is required."},
        {"core.down", kSpecial},
        {"core #1", kSpecial},
        {"A&B", kSpecial},
        {"say \"hi\"", kSpecial},
        {"50% loss", kSpecial},
        {"a/b", kSpecial},
        {"   ", ""},
        {QString(128, 'x'), ""},
        {"Core uplink flapping", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateIncidentDlgState::validate(c.subject), c.message) << c.subject.toStdString();
}

TEST(CreateIncidentDlgStateTest, TheRequestKeepsTheOrderOfChoosingAndTheServersInterfaceOrder)
{
    CreateIncidentDlgState state;
    state.subject = "Outage";
    state.description = "two lines\nof text";
    EXPECT_EQ(state.locationText(), "") << "the empty root matches the empty folder id";
    EXPECT_TRUE(state.request().devices.isEmpty());
    // Only d2 gets known interfaces, so d1 later shows the case of a device with none.
    state.knownIntfs.insert("d2", {"d2", "R2", {{"i1", "gi0/1"}, {"i2", "gi0/2"}, {"i3", "gi0/3"}}});
    state.choose({"d2", "R2", "", 1, 4, "D1"});
    state.choose({"d1", "R1", "", 1, 4, "D1"});
    state.choose({"d2", "R2 again", "", 1, 4, "D1"});
    EXPECT_EQ(state.chosenDevices.size(), 2);
    // Selected as i3, i1 but sent as i1, i3: the known list sets the order and the selection only
    // filters it.
    state.selectedIntfs["d2"] = {"i3", "i1"};
    const NewIncidentReq request = state.request();
    ASSERT_EQ(request.devices.size(), 2);
    EXPECT_EQ(request.devices[0].first, "d2");
    ASSERT_EQ(request.devices[0].second.size(), 2);
    EXPECT_EQ(request.devices[0].second[0].name, "gi0/1");
    EXPECT_EQ(request.devices[0].second[1].name, "gi0/3");
    EXPECT_EQ(request.devices[1].first, "d1");
    EXPECT_TRUE(request.devices[1].second.isEmpty()) << "none known, none selected";
    // Deleted and chosen again, a device starts with no interfaces selected; what is known stays.
    state.remove(0);
    // Index 0 is d2, the first one chosen, so removing it must also drop its selection of i1 and
    // i3.
    state.choose({"d2", "R2", "", 1, 4, "D1"});
    EXPECT_TRUE(state.selectedIntfs.value("d2").isEmpty());
    EXPECT_EQ(state.interfacesOf("d2").size(), 3);
}

TEST(CreateIncidentDlgStateTest, TheLocationIsThePathOfTheChosenFolder)
{
    CreateIncidentDlgState state;
    state.root = IncidentTreeInfo::fromJson(Json::parse(R"({"folderType":0,"id":"root","name":"All","children":[
        {"folderType":1,"id":"a","name":"East","children":[{"folderType":4,"id":"a1","name":"Pod"}]}]})"));
    state.folderId = "a1";
    EXPECT_EQ(state.locationText(), "All/East/Pod");
    // An id that is not in a loaded tree gives "None", unlike the empty text for an empty root.
    state.folderId = "zz";
    EXPECT_EQ(state.locationText(), "None");
}

} // namespace
