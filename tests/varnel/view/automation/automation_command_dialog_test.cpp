/*
 * Drives the CLI automation dialog through its widgets, from opening on a session's device to the
 * request that adds the node and the link to the result. show() gives a task that ends once the
 * dialog has closed, and the fixture keeps it in shown so that tests can wait for it. Adding a
 * node needs a map and a runbook: they come from the incident's current selection, or are created
 * after a confirmation. The requests are answered by a test server, whose record shows what was
 * sent and in which order.
 */
#include "varnel/view/automation/automation_command_dialog.h"

#include <optional>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/automation/incident_dialog_fixture.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/view/automation/interger_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/search_dropdown.h"
#include "varnel/widget/cv/table_cells.h"
#include "varnel/widget/cv/table_view_controller.h"

namespace {

using json = nlohmann::ordered_json;

const QString kAddCliNode = QStringLiteral("/runbook/lomarind/addCliNode");
const QString kTitle = QStringLiteral("Automate CLI Command Execution");

class AutomationCommandDialogTest : public IncidentDialogFixture {
protected:
    // The tenant and subtype set here come back later, in the node's address as T1 and in the
    // request as deviceSubType 4.
    void SetUp() override
    {
        IncidentDialogFixture::SetUp();
        connection = OpenSessions::serverDevice("R1", "D1", "dev-1");
        connection->tenantId = "T1";
        connection->subType = 4;
    }
    void TearDown() override
    {
        // Closes whatever a test left open, from the top down, because the task in shown cannot
        // finish while its dialog is up. Notices without a Cancel button are closed with OK.
        while (top())
            UiProbe::clickButton(top(), UiProbe::buttonTexts(top()).contains("Cancel") ? "Cancel" : "OK");
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        IncidentDialogFixture::TearDown();
    }
    IncidentInfo incident() const
    {
        IncidentInfo made;
        made.incidentId = "i1";
        made.name = "Outage";
        return made;
    }
    // No selected command and an empty one are different inputs, though neither adds a command.
    // The dialog pointer is valid only until this dialog closes, and each call looks it up again.
    void open(std::optional<QString> selectedCommand = std::nullopt, std::optional<IncidentInfo> withIncident = {})
    {
        AutomationCommandDialog::Inputs inputs{connection, withIncident, selectedCommand, {"show clock", "show ip"}};
        shown.emplace(AutomationCommandDialog::show(window.get(), inputs, {searchServices(), *sessions.incidentMgr}));
        ASSERT_TRUE(waitForTop(kTitle));
        dialog = UiProbe::find<AutomationCommandDialog>(top(), "automationCommandDialog");
        ASSERT_NE(dialog, nullptr);
    }
    void addCommand(const QString& text)
    {
        QLineEdit* field = dialog->commandField()->lineEdit();
        field->setFocus();
        // The typed text has to replace what the field still holds from an earlier command.
        field->selectAll();
        QTest::keyClicks(field, text);
        ASSERT_TRUE(UiProbe::clickButton(dialog, "Add Command"));
    }
    QString text(const char* name) const { return UiProbe::find<QLabel>(dialog, name)->text(); }
    bool dialogOpen() const { return top() && UiProbe::dialogTitle(top()) == kTitle; }

    std::shared_ptr<ConnectionData> connection;
    std::optional<QCoro::Task<>> shown;
    AutomationCommandDialog* dialog = nullptr;
};

TEST_F(AutomationCommandDialogTest, OpeningAddsTheSessionDeviceWithThePaneCommand)
{
    open(QStringLiteral("show version"));
    EXPECT_EQ(dialog->state().devices().size(), 1);
    EXPECT_EQ(dialog->state().devices().first().name, "R1");
    EXPECT_EQ(dialog->deviceTable()->getAllSelected(), QList<int>({0}));
    EXPECT_EQ(dialog->state().commandsOf("dev-1"), QStringList({"show version"}));
    EXPECT_EQ(dialog->commandTable()->rows().size(), 1);
    EXPECT_EQ(text("shareToIncident"), "Share to Incident: None");
    EXPECT_EQ(text("mapRunbook"), "Map/Runbook: None");
    // The repeat row comes after a moment, its fields off while Once is chosen.
    ASSERT_TRUE(waitUntil([this] { return UiProbe::find(dialog, "repeatTimes") != nullptr; }));
    EXPECT_FALSE(UiProbe::find<IntergerTextField>(dialog, "repeatTimes")->lineEdit()->isEnabled());
    UiProbe::clickButton(top(), "Cancel");
    // The first run must be over before open() puts a second task into shown.
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    shown.reset();

    open(QString());
    EXPECT_TRUE(dialog->state().commandsOf("dev-1").isEmpty()) << "an empty pane command adds nothing";
}

TEST_F(AutomationCommandDialogTest, DevicesAndCommandsAreAddedOnceAndNeedASelectedDevice)
{
    open();
    // The id alone decides: dev-1 is already listed, so the other name changes nothing and the
    // selection stays.
    dialog->onAddDevice({"dev-1", "R1 again", "", 1, 4, "D1"});
    EXPECT_EQ(dialog->state().devices().size(), 1);
    EXPECT_EQ(dialog->deviceTable()->getAllSelected(), QList<int>({0}));
    addCommand("show ip");
    addCommand("show ip");
    addCommand("show ip ");
    EXPECT_EQ(dialog->state().commandsOf("dev-1"), QStringList({"show ip", "show ip "}));
    EXPECT_EQ(dialog->commandTable()->rows().size(), 2);
    EXPECT_TRUE(dialog->commandField()->lineEdit()->hasFocus()) << "the focus returns to the field";
    dialog->onAddDevice({"dev-2", "R2", "", 1, 4, "D1"});
    EXPECT_EQ(dialog->deviceTable()->getAllSelected(), QList<int>({1})) << "the new device is selected";
    // The table lists the commands of the selected device, and dev-2 has none yet. Those of dev-1
    // are kept in the state.
    EXPECT_TRUE(dialog->commandTable()->rows().isEmpty());
    dialog->deviceTable()->clearSelect();
    addCommand("show clock");
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please select device first");
    // Deleting the selected device drops its commands.
    dialog->deviceTable()->setSelected(0, true);
    dialog->onDeleteDevices();
    EXPECT_EQ(dialog->state().devices().size(), 1);
    EXPECT_TRUE(dialog->state().commandsOf("dev-1").isEmpty());
    EXPECT_TRUE(dialog->commandTable()->rows().isEmpty());
}

TEST_F(AutomationCommandDialogTest, TheSearchFieldAddsIncidentAndFoundDevicesOnce)
{
    IncidentInfo withDevices = incident();
    withDevices.summary.devices = {{"dev-5", "R5", "10.0.0.5", 1, 4, "D1"}};
    // The results are given out of order, with r9-core before R1, so that the row checks below can
    // tell whether they were sorted by name.
    sessions.data.setSearch("D1", {{"dev-9", "r9-core", "10.0.0.9", 1, 4, {}}, {"dev-1", "R1", "10.0.0.1", 1, 4, {}}});
    open(std::nullopt, withDevices);
    SearchDeviceDropDown* field = dialog->deviceField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->dropdown()->lineEdit()->placeholderText(), "Enter Device Name or IP...");
    // The first row is the heading of the incident's devices, so the device itself is at index 1.
    ASSERT_EQ(field->rows().size(), 2);
    EXPECT_EQ(field->rows().first().text, "Incident Deivces");
    field->choose(field->rows().at(1));
    ASSERT_EQ(dialog->state().devices().size(), 2);
    EXPECT_EQ(dialog->state().devices().at(1).id, "dev-5");
    EXPECT_EQ(dialog->deviceTable()->getAllSelected(), QList<int>({1}));
    EXPECT_EQ(dialog->deviceTable()->rows().at(1).value("device").value<IconTextCell>().tooltip, "R5");

    field->dropdown()->lineEdit()->setFocus();
    UiProbe::typeInto(field->dropdown()->lineEdit(), "r9-");
    ASSERT_TRUE(waitUntil([field] { return field->state().showResults; }, 3000));
    // The incident's only device is in D1, so the search is sent for that domain.
    EXPECT_EQ(sessions.server.requestsTo("/Varnel/Search").first().header("DomainGuid"), "D1");
    ASSERT_EQ(field->rows().size(), 2) << "the incident's one domain, without headers";
    EXPECT_EQ(field->rows().at(0).text, "R1") << "sorted by name";
    field->choose(field->rows().at(1));
    ASSERT_EQ(dialog->state().devices().size(), 3);
    EXPECT_EQ(dialog->state().devices().at(2).name, "r9-core");
    EXPECT_EQ(dialog->deviceTable()->getAllSelected(), QList<int>({2}));
    // The session's own device, found again, changes neither the list nor the selection.
    field->choose(field->rows().at(0));
    EXPECT_EQ(dialog->state().devices().size(), 3);
    EXPECT_EQ(dialog->deviceTable()->getAllSelected(), QList<int>({2}));
}

TEST_F(AutomationCommandDialogTest, ACommandShowsItsWholeTextFromThirtyCharacters)
{
    open();
    // The full command has 31 characters and its first 29 end after "interface", so the two
    // commands lie on either side of the limit. The short one gets no tooltip, as its cell already
    // shows it whole.
    const QString longCommand = QStringLiteral("show running-config interface 1");
    addCommand(longCommand.left(29));
    addCommand(longCommand);
    ASSERT_EQ(dialog->commandTable()->rows().size(), 2);
    EXPECT_EQ(dialog->commandTable()->rows().at(0).value("command").value<IconTextCell>().tooltip, "");
    EXPECT_EQ(dialog->commandTable()->rows().at(1).value("command").value<IconTextCell>().tooltip, longCommand);
}

TEST_F(AutomationCommandDialogTest, TheNodeGoesToTheIncidentRunbookAndItsLinkOpensTheNode)
{
    // With both a map and a runbook selected for incident i1, the run goes ahead without asking
    // and without creating anything.
    sessions.incidentMgr->setCurSelMap("i1", "m1", "Map One");
    sessions.incidentMgr->setCurSelRunbook("i1", "r1", "Runbook One");
    open(QStringLiteral("show version"), incident());
    EXPECT_EQ(text("shareToIncident"), "Share to Incident: Outage(i1)");
    EXPECT_EQ(text("mapRunbook"), "Map/Runbook: Map One/Runbook One");
    dialog->onAddDevice({"dev-2", "R2", "", 1, 9, "D1"});
    // The tenant and domain change while the dialog is open. The request must still name D1, and
    // the link T1 and D1, as both belong to the session's device.
    sessions.web->setTenantDomain("T2", "D3");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Run Automation"));
    ASSERT_TRUE(waitForTop("Successful"));
    EXPECT_EQ(calls(), QStringList({"POST " + kAddCliNode}));
    const json body = bodyOf(kAddCliNode);
    // Both sides are ordered JSON written out as text, so the order of the keys is compared too.
    // dev-2 was added without a command and is sent with an empty list.
    EXPECT_EQ(body.dump(), json::parse(R"({"mapInfo":{"mapId":"m1"},"runbookId":"r1","retrieveItems":[
        {"deviceId":"dev-1","deviceName":"R1","deviceSubType":4,"commands":["show version"]},
        {"deviceId":"dev-2","deviceName":"R2","deviceSubType":9,"commands":[]}],
        "options":{"runOnce":true,"repeatTimes":0,"intervalSeconds":0}})").dump());
    EXPECT_EQ(sessions.server.requestsTo(kAddCliNode).first().header("DomainGuid"), "D1");
    Link* link = UiProbe::find<Link>(top(), "resultLink0");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "Map One/Runbook One/R1");
    link->click();
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(openedRedirect(), "map.html?t=T1&d=D1&id=m1&rba=r1&rbNodeId=node-1");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0) << "the dialog closes after the notification";
    shown.reset();
}

TEST_F(AutomationCommandDialogTest, WithoutASelectionAMapAndItsDefaultRunbookAreMadeFirst)
{
    open(QStringLiteral("show version"));
    ASSERT_TRUE(waitUntil([this] { return UiProbe::find(dialog, "runRepeat") != nullptr; }));
    UiProbe::find<QAbstractButton>(dialog, "runRepeat")->click();
    // The field may not exist yet or may still be disabled, and keys typed into a disabled field
    // would be lost.
    ASSERT_TRUE(waitUntil([this] {
        auto* times = UiProbe::find<IntergerTextField>(dialog, "repeatTimes");
        return times && times->lineEdit()->isEnabled();
    }));
    QLineEdit* times = UiProbe::find<IntergerTextField>(dialog, "repeatTimes")->lineEdit();
    times->setFocus();
    times->selectAll();
    QTest::keyClicks(times, "3");
    EXPECT_EQ(dialog->state().repeatTimes, 3);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Run Automation"));
    // Answering No must leave everything as it was: the dialog stays open, nothing is sent and the
    // commands are kept, so that the next click can ask again.
    EXPECT_EQ(UiProbe::answer(window.get(), "No"), "Confirmation: " + AutomationCommandDialog::kCreateQuestion);
    EXPECT_TRUE(dialogOpen());
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(dialog->state().commandsOf("dev-1"), QStringList({"show version"}));

    ASSERT_TRUE(UiProbe::clickButton(top(), "Run Automation"));
    EXPECT_EQ(UiProbe::answer(window.get(), "Yes"), "Confirmation: " + AutomationCommandDialog::kCreateQuestion);
    ASSERT_TRUE(waitForTop("Successful"));
    // The order is fixed by the ids: the runbook is requested for the map just made, and the node
    // needs both.
    EXPECT_EQ(calls(), QStringList({"POST /map/createEmptyMapForLomarind", "GET /runbook/getOrCreateDefaultRunbook/map-new",
                                    "POST " + kAddCliNode}));
    const json body = bodyOf(kAddCliNode);
    EXPECT_EQ(body.at("mapInfo").at("mapId"), "map-new");
    EXPECT_EQ(body.at("runbookId"), "default-of-map-new");
    // Only the number of repeats was typed, so the interval is the dialog's initial 120 seconds.
    EXPECT_EQ(body.at("options").dump(), R"({"runOnce":false,"repeatTimes":3,"intervalSeconds":120})");
    EXPECT_EQ(text("mapRunbook"), "Map/Runbook: New Map/Default Runbook");
    EXPECT_EQ(UiProbe::find<Link>(top(), "resultLink0")->text(), "New Map/Default Runbook/R1");
    EXPECT_FALSE(sessions.incidentMgr->getCurSelMapId("i1")) << "the new map is the dialog's alone";
}

TEST_F(AutomationCommandDialogTest, FailuresKeepTheDialogUntilTheNodeIsSent)
{
    open();
    ASSERT_TRUE(UiProbe::clickButton(top(), "Run Automation"));
    // The session's device is listed from the start, so it is the missing command that stops the
    // run here.
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please add at least one device and one command.");
    addCommand("show ip");
    incidents.failing.insert("/map/createEmptyMapForLomarind");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Run Automation"));
    // The first 14 characters are the box's title with its colon and space, which is enough to
    // tell a question from an error.
    EXPECT_EQ(UiProbe::answer(window.get(), "Yes").left(14), "Confirmation: ");
    EXPECT_EQ(answerBox("OK"), "Error: Failed to create Map(s).\nHttp status error [500]");
    EXPECT_TRUE(dialogOpen());
    incidents.failing.clear();
    // Now the map is created and only the last step fails. The question comes again because the
    // failed attempt left no map behind.
    incidents.failing.insert(kAddCliNode);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Run Automation"));
    EXPECT_EQ(UiProbe::answer(window.get(), "Yes").left(14), "Confirmation: ");
    EXPECT_EQ(answerBox("OK"), "Error: Failed to add Cli Node to the Runbook.\nHttp status error [500]");
    // Unlike a failure to create the map, which leaves the dialog open for another try, a failure
    // to add the node closes it once the error is answered.
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    shown.reset();
}

} // namespace
