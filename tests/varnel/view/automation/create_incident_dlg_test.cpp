/*
 * Drives the real create dialog against a fake server, from opening to the id of the created
 * incident. The fixture starts the dialog as a task and keeps it in shown; the tests then act on
 * widgets or call the dialog's handlers, and compare the requests and JSON bodies the server
 * recorded. Opening must finish loading interfaces and folders before a test touches the form, and
 * the task must end before the fixture goes away.
 */
#include "varnel/view/automation/create_incident_dlg.h"

#include <optional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

#include "tests/support/await_task.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/automation/incident_dialog_fixture.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/automation/select_incident_tree.h"
#include "varnel/view/automation/select_intf_dialog.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/cv_tree_model.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/table_view_controller.h"

namespace {

using json = nlohmann::ordered_json;

const QString kTitle = QStringLiteral("Create Incident");

class CreateIncidentDlgTest : public IncidentDialogFixture {
protected:
    // Two sessions are open in different domains, D1 and D2, so a test can tell that only devices
    // of the dialog's own domain are offered. The folder tree holds one kind that the location
    // picker leaves out, with a child of an allowed kind below it.
    void SetUp() override
    {
        IncidentDialogFixture::SetUp();
        connection = OpenSessions::serverDevice("R1", "D1", "dev-1");
        connection->tenantId = "T1";
        sessions.open(connection);
        sessions.open(OpenSessions::serverDevice("R7", "D2", "dev-7"));
        incidents.tree = json::parse(R"([{"folderType":0,"id":"root","name":"All","children":[
            {"folderType":1,"id":"east","name":"East","children":[{"folderType":4,"id":"pod","name":"Pod"}]},
            {"folderType":2,"id":"hidden","name":"Hidden","children":[{"folderType":1,"id":"below","name":"Below"}]}]}])");
        incidents.deviceIntfs = json::parse(R"([{"ID":"dev-1","name":"R1","mgmtIP":"10.0.0.1",
            "children":[{"ID":"if1","name":"Gi0/1","ip":""},{"ID":"if2","name":"gi0/2","ip":""}]}])");
        // Opening the sessions may have reached the server; clearing here lets calls() show the
        // dialog's own requests alone.
        sessions.server.clearRequests();
    }
    // Dialogs still open are cancelled from the top down, so the pending task can finish while the
    // window and services it was given still exist. After submit() shown is empty and there is
    // nothing to wait for.
    void TearDown() override
    {
        while (top())
            UiProbe::clickButton(top(), "Cancel");
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        IncidentDialogFixture::TearDown();
    }
    void open()
    {
        // The task is stored and not awaited, because it finishes only when the dialog closes and
        // the test has to act before that.
        shown.emplace(CreateIncidentDlg::ask(window.get(), connection, {searchServices(), *sessions.mgr}));
        ASSERT_TRUE(waitForTop(kTitle));
        dialog = UiProbe::find<CreateIncidentDlg>(top(), "createIncidentDlg");
        ASSERT_NE(dialog, nullptr);
        // The title is up before the requests are answered, so the rows and the location can be
        // read only once loaded() is true.
        ASSERT_TRUE(waitUntil([this] { return dialog->loaded(); }));
    }
    QString cell(int row, const char* key) const { return dialog->table()->rows().value(row).value(key).toString(); }
    QString location() const { return UiProbe::find<Link>(dialog, "incidentLocation")->text(); }
    void setSubject(const QString& text)
    {
        UiProbe::find<CVTextField>(dialog, "incidentSubject")->lineEdit()->setFocus();
        UiProbe::typeInto(UiProbe::find<CVTextField>(dialog, "incidentSubject")->lineEdit(), text);
    }
    // Presses OK and returns the task's result, the new incident's id. It suits only a form that
    // will be accepted: on a warning or an error the dialog stays open, the wait runs out and the
    // test fails with an empty result.
    std::optional<QString> submit()
    {
        EXPECT_TRUE(UiProbe::clickButton(top(), "OK"));
        if (!waitUntil([this] { return shown->isReady(); })) {
            ADD_FAILURE() << "the dialog did not close";
            return std::nullopt;
        }
        auto id = awaitTask(std::move(*shown));
        // The task has been moved from, so it is reset to keep TearDown from asking it whether it
        // is ready.
        shown.reset();
        return id;
    }

    std::shared_ptr<ConnectionData> connection;
    std::optional<QCoro::Task<std::optional<QString>>> shown;
    // Points into the open dialog and is not to be used once that has closed.
    CreateIncidentDlg* dialog = nullptr;
};

TEST_F(CreateIncidentDlgTest, OpensWithTheSessionDeviceAndTheRootAndCreatesTheIncident)
{
    open();
    EXPECT_EQ(calls(), QStringList({"POST /topology/getDeviceWithPhysicalIntfs/true", "GET /IncidentTree"}));
    ASSERT_EQ(dialog->state().connectedDevices.size(), 1) << "devices of other domains are left out";
    EXPECT_EQ(cell(0, "device"), "R1");
    EXPECT_EQ(cell(0, "interface"), "0 Selected Interfaces");
    EXPECT_EQ(location(), "All");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    EXPECT_EQ(answerBox("OK"), "Warning: The Name field is required.");
    // The trailing full stop is one of the refused characters. One backspace later turns "Outage."
    // into "Outage", which is accepted.
    setSubject("Outage.");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    // Finding the text at position 0 is a prefix test, so the list of characters is not repeated
    // here.
    EXPECT_EQ(answerBox("OK").rfind("Warning: The following special characters", 0), 0u);
    UiProbe::find<CVTextField>(dialog, "incidentSubject")->lineEdit()->backspace();
    EXPECT_EQ(submit(), "new-1");
    EXPECT_EQ(incidents.created.size(), 1u);
    // The ordered JSON type keeps keys as inserted, so comparing dumps checks the order of the
    // keys as well as their values.
    EXPECT_EQ(incidents.created.at(0).dump(), json::parse(R"({"name":"Outage","description":"","folderId":"root",
        "createMap":true,"devices":[{"deviceId":"dev-1","intfs":[]}]})").dump());
}

TEST_F(CreateIncidentDlgTest, TheSearchFieldChoosesConnectedAndFoundDevicesOnce)
{
    sessions.data.setSearch("D1", {{"dev-9", "r9-core", "10.0.0.9", 1, 4, {}}});
    open();
    SearchDeviceDropDown* field = dialog->deviceField();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->rows().size(), 2);
    EXPECT_EQ(field->rows().first().text, "Connect Devices");
    EXPECT_EQ(field->rows().at(1).deviceInfo->id, "dev-1");
    // Drops the two requests made on opening, so the later list of calls holds just the search and
    // the interfaces of the found device.
    sessions.server.clearRequests();
    // The session's device is chosen already.
    field->choose(field->rows().at(1));
    // Runs pending events before the count, so that a wrongly added second row would have a chance
    // to appear.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->table()->rows().size(), 1);

    field->dropdown()->lineEdit()->setFocus();
    UiProbe::typeInto(field->dropdown()->lineEdit(), "r9-");
    ASSERT_TRUE(waitUntil([field] { return field->state().showResults; }, 3000));
    ASSERT_EQ(field->rows().size(), 1);
    field->choose(field->rows().at(0));
    ASSERT_TRUE(waitUntil([this] { return dialog->table()->rows().size() == 2; }));
    EXPECT_EQ(cell(1, "device"), "r9-core");
    EXPECT_EQ(cell(1, "interface"), "0 Selected Interfaces");
    EXPECT_EQ(calls(), QStringList({"POST /Varnel/Search", "POST /topology/getDeviceWithPhysicalIntfs/true"}));
    // Choosing dev-9 again must neither add a row nor fetch its interfaces a second time; the
    // request count stays at 1.
    field->choose(field->rows().at(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->table()->rows().size(), 2);
    EXPECT_EQ(sessions.server.requestsTo("/topology/getDeviceWithPhysicalIntfs/true").size(), 1);
    setSubject("Outage");
    EXPECT_EQ(submit(), "new-1");
    EXPECT_EQ(incidents.created.at(0).at("devices").dump(),
              R"([{"deviceId":"dev-1","intfs":[]},{"deviceId":"dev-9","intfs":[]}])");
}

TEST_F(CreateIncidentDlgTest, InterfacesArePickedOnACopyAndSent)
{
    open();
    // The handler waits for the picker to be closed, so it is started on its own and the test goes
    // on to work the picker.
    spawnGuarded(dialog->onSelectInterface(0));
    ASSERT_TRUE(waitForTop("Select Interfaces for R1"));
    auto* picker = UiProbe::find<SelectIntfDialog>(top(), "selectIntfDialog");
    ASSERT_NE(picker, nullptr);
    picker->setFilter("GI");
    EXPECT_EQ(picker->shownNames(), QStringList({"Gi0/1", "gi0/2"})) << "the filter ignores case";
    picker->setFilter("nothing");
    EXPECT_TRUE(picker->shownNames().isEmpty());
    picker->setFilter("");
    // Selects if2 and then cancels. If the picker worked on the dialog's own selection, the row
    // would now read 1.
    UiProbe::find<QAbstractButton>(picker, "intf:if2")->click();
    EXPECT_EQ(picker->selectedIntfIds().size(), 1);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Cancel"));
    ASSERT_TRUE(waitForTop(kTitle));
    EXPECT_EQ(cell(0, "interface"), "0 Selected Interfaces") << "a cancelled picker changes nothing";

    spawnGuarded(dialog->onSelectInterface(0));
    ASSERT_TRUE(waitForTop("Select Interfaces for R1"));
    // The first picker closed with its dialog, so the pointer is looked up again.
    picker = UiProbe::find<SelectIntfDialog>(top(), "selectIntfDialog");
    UiProbe::find<QAbstractButton>(picker, "intf:if1")->click();
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    // The row changes only after the handler resumes from the closed picker, hence the wait.
    ASSERT_TRUE(waitUntil([this] { return cell(0, "interface") == "1 Selected Interfaces"; }));
    setSubject("Outage");
    EXPECT_EQ(submit(), "new-1");
    EXPECT_EQ(incidents.created.at(0).at("devices").dump(), R"([{"deviceId":"dev-1","intfs":[{"id":"if1","name":"Gi0/1"}]}])");
}

TEST_F(CreateIncidentDlgTest, TheLocationTreeOffersOnlyItsFolderKinds)
{
    open();
    Link* link = UiProbe::find<Link>(dialog, "incidentLocation");
    link->click();
    ASSERT_TRUE(waitForTop("Select Incident Location"));
    auto* tree = UiProbe::find<SelectIncidentTree>(top(), "selectIncidentTree");
    ASSERT_NE(tree, nullptr);
    const CVTreeModel* model = tree->treeView()->model();
    EXPECT_TRUE(model->indexOf("pod").isValid());
    EXPECT_FALSE(model->indexOf("hidden").isValid());
    EXPECT_FALSE(model->indexOf("below").isValid()) << "nothing below a left-out folder";
    // OK is pressed with no node tapped in the picker. The form already shows the root as its
    // location, but that does not count as a selection here.
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    EXPECT_EQ(answerBox("OK", 2), "Warning: Please select a location first");
    tree->onNodeTap("pod");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitUntil([this] { return location() == "All/East/Pod"; }));
    EXPECT_EQ(dialog->state().folderId, "pod");
}

TEST_F(CreateIncidentDlgTest, FailuresAreShownAndKeepWhatWasEntered)
{
    incidents.failing.insert("/IncidentTree");
    incidents.failing.insert("/topology/getDeviceWithPhysicalIntfs/true");
    // open() is not used, because error boxes come up over the dialog and have to be answered
    // along the way.
    shown.emplace(CreateIncidentDlg::ask(window.get(), connection, {searchServices(), *sessions.mgr}));
    // The boxes are answered in the order of the requests: interfaces first, then the tree.
    EXPECT_EQ(answerBox("OK"), "Error: Failed to get Interfaces via device ID.\nHttp status error [500]");
    EXPECT_EQ(answerBox("OK"), "Error: Failed to get Incident Tree.\nHttp status error [500]");
    dialog = UiProbe::find<CreateIncidentDlg>(top(), "createIncidentDlg");
    ASSERT_TRUE(waitUntil([this] { return dialog->loaded(); }));
    EXPECT_TRUE(dialog->table()->rows().isEmpty()) << "a device without its interfaces is not chosen";
    // With no tree loaded, the empty folder id matches the empty root, so the text is empty and
    // not "None".
    EXPECT_EQ(location(), "");
    incidents.failing.clear();
    // The next failure is in the creation itself. The tree and the interfaces are not loaded
    // again, so the form keeps its empty folder and has no devices.
    incidents.failing.insert("/Brannock");
    setSubject("Outage");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    EXPECT_EQ(answerBox("OK"), "Error: Failed to create a new Incident.\nHttp status error [500]");
    // The form is on top again after the error, with its subject kept, so a second OK can succeed.
    EXPECT_EQ(UiProbe::dialogTitle(top()), kTitle);
    EXPECT_EQ(dialog->state().subject, "Outage");
    incidents.failing.clear();
    EXPECT_EQ(submit(), "new-1");
    EXPECT_EQ(incidents.created.at(0).at("folderId"), "");
    // With no device chosen the key is left out of the body altogether, not sent as an empty list.
    EXPECT_FALSE(incidents.created.at(0).contains("devices"));
}

} // namespace
