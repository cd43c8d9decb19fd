/*
 * Drives the incident search dialog against a fake server and a local store of recent incidents.
 * Typed text moves the search state, which decides whether the list shows recent items, a hint or
 * search results; choosing a result or creating an incident sets the choice that OK returns. Much
 * of this finishes later than the key or click that caused it, so the tests wait on state, list
 * texts or request counts before checking. Creation is replaced by a callback whose answer each
 * test can set.
 */
#include "varnel/view/automation/dlg_search_incident.h"

#include <optional>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/automation/incident_dialog_fixture.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/text_check_box.h"

namespace {

using json = nlohmann::ordered_json;

const QString kTitle = QStringLiteral("Connect to Incident");

// Tenant and domain match the test connection. The name differs from the server's, so a list
// showing "Core outage" proves that the entry was read again.
IncidentInfo recent(const QString& id)
{
    IncidentInfo made;
    made.tenantId = "T1";
    made.domainId = "D1";
    made.incidentId = id;
    made.name = "recent " + id;
    return made;
}

class DlgSearchIncidentTest : public IncidentDialogFixture {
protected:
    void SetUp() override
    {
        IncidentDialogFixture::SetUp();
        connection = OpenSessions::serverDevice("R1", "D1", "dev-1");
        connection->tenantId = "T1";
        // i10 stands after i2 here, so the order of the results later shows that the dialog sorts
        // them.
        incidents.incidents = json::array({HubdeckIncidents::incident("i1", "Core outage"),
                                           HubdeckIncidents::incident("i2", "Core flap"),
                                           HubdeckIncidents::incident("i10", "Core loss")});
        incidents.summaries.insert("i1", HubdeckIncidents::summary(json::array(), json::array()));
        // i2 already lists dev-1, the session's device, while i1 lists none. That difference
        // decides whether adding the device is offered.
        incidents.summaries.insert(
            "i2", HubdeckIncidents::summary(json::array({HubdeckIncidents::device("dev-1", "R1", 4)}), json::array()));
        // Newest last: i1, then one the server no longer has, then i2.
        for (const QString id : {"i2", "gone", "i1"})
            ASSERT_TRUE(awaitTask(sessions.connectionDb->addRecentIncident(recent(id))));
        // Keeps requests made during setup out of the counts, which the tests compare with exact
        // numbers.
        sessions.server.clearRequests();
    }
    void TearDown() override
    {
        // Message boxes may have no Cancel, so those are closed with OK. Pressing OK on the search
        // dialog itself could bring up a warning and keep the loop going, so Cancel is preferred
        // where it exists.
        while (top())
            UiProbe::clickButton(top(), UiProbe::buttonTexts(top()).contains("Cancel") ? "Cancel" : "OK");
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        IncidentDialogFixture::TearDown();
    }
    // The last service stands in for the create dialog: it returns at once with created, where an
    // empty value plays a cancelled creation, and counts its calls. It holds the fixture's
    // pointer, so the dialog must be done before the fixture is.
    DlgSearchIncident::Services services()
    {
        return {*sessions.web, *sessions.incidentMgr, *sessions.connectionDb,
                [this](QWidget*, std::shared_ptr<ConnectionData>) -> QCoro::Task<std::optional<QString>> {
                    ++creations;
                    co_return created;
                }};
    }
    void open()
    {
        shown.emplace(DlgSearchIncident::ask(window.get(), connection, services()));
        ASSERT_TRUE(waitForTop(kTitle));
        dialog = UiProbe::find<DlgSearchIncident>(top(), "dlgSearchIncident");
        ASSERT_NE(dialog, nullptr);
        field()->setFocus();
    }
    QLineEdit* field() const { return dialog->searchField()->lineEdit(); }
    // The texts of the list's rows, top down.
    QStringList listTexts() const
    {
        QStringList texts;
        // There may be no list content at the moment, which gives an empty result, so callers can
        // poll this while the list is being rebuilt.
        if (QWidget* list = dialog->searchField()->listContent()) {
            for (const QLabel* label : list->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    texts.append(label->text());
            }
        }
        return texts;
    }
    QStringList resultIds() const
    {
        QStringList ids;
        for (const IncidentInfo& incident : dialog->state().results)
            ids.append(incident.incidentId);
        return ids;
    }
    void type(const QString& text) { QTest::keyClicks(field(), text); }
    // The id must be among the current results; otherwise nothing is started and the wait fails.
    // Choosing is a task of its own, so the helper returns only when the state holds this very id,
    // even if another was chosen before.
    void choose(const QString& id)
    {
        for (const IncidentInfo& incident : dialog->state().results) {
            if (incident.incidentId == id)
                spawnGuarded(dialog->chooseIncident(incident));
        }
        ASSERT_TRUE(waitUntil([&] { return dialog->state().chosen && dialog->state().chosen->incidentId == id; }));
    }
    // Null while the row is not offered.
    TextCheckBox* addDeviceRow() const { return UiProbe::find<TextCheckBox>(dialog, "addDevice"); }

    std::shared_ptr<ConnectionData> connection;
    std::optional<QString> created;
    int creations = 0;
    std::optional<QCoro::Task<std::optional<SearchIncidentResult>>> shown;
    DlgSearchIncident* dialog = nullptr;
};

TEST_F(DlgSearchIncidentTest, TheListFollowsTheLengthOfTheText)
{
    open();
    ASSERT_TRUE(waitUntil([this] { return resultIds().size() == 2; }));
    EXPECT_EQ(resultIds(), QStringList({"i1", "i2"})) << "recent incidents re-read, the lost one left out";
    EXPECT_EQ(dialog->state().searchState, SearchState::none);
    // One request for each of the three stored ids, counting the one that the server does not
    // find.
    EXPECT_EQ(sessions.server.requestsTo("/Brannock").size(), 3);
    ASSERT_TRUE(waitUntil([this] { return listTexts().value(0) == "Recent Items"; }));
    EXPECT_EQ(listTexts(), QStringList({"Recent Items", "i1", "Core outage", "i2", "Core flap", "--New Incident--"}));

    // Two characters are too few: no search runs and the old results are emptied. The third,
    // making "Cor", starts the search.
    type("Co");
    ASSERT_TRUE(waitUntil([this] { return dialog->state().searchState == SearchState::cannotSearch; }));
    ASSERT_TRUE(waitUntil([this] { return listTexts() == QStringList({"Will search when chars more than 3"}); }));
    EXPECT_TRUE(dialog->state().results.isEmpty());

    // Cleared between the two steps, so the single request counted below is the search for "Cor".
    sessions.server.clearRequests();
    type("r");
    ASSERT_TRUE(waitUntil([this] { return dialog->state().searchState == SearchState::searched; }));
    const QList<HubdeckRequest> searches = sessions.server.requestsTo("/Brannock");
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches.first().query.queryItemValue("filter"), "Cor");
    EXPECT_EQ(searches.first().header("DomainGuid"), "D1");
    // Compared as text, "i10" comes before "i2" because "1" sorts before "2"; by number it would
    // come last.
    EXPECT_EQ(resultIds(), QStringList({"i1", "i10", "i2"})) << "sorted by the ids' texts";
    ASSERT_TRUE(waitUntil([this] { return listTexts().value(0) == "i1"; }));
    EXPECT_FALSE(listTexts().contains("Recent Items"));

    // Emptying the field leads back to the recent items, not to the hint for short texts.
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([this] { return listTexts().value(0) == "Recent Items"; }));
    ASSERT_TRUE(waitUntil([this] { return resultIds() == QStringList({"i1", "i2"}); }));
}

TEST_F(DlgSearchIncidentTest, AReplyOlderThanTheNewestSearchIsDropped)
{
    open();
    ASSERT_TRUE(waitUntil([this] { return resultIds().size() == 2; }));
    // Delays the answer for exactly "Core", so the later search for "Core flap" overtakes it.
    incidents.searchDelayMs.insert("Core", 700);
    type("Core");
    ASSERT_TRUE(waitUntil([this] {
        // Three requests for the recent incidents plus this search make 4. Typing on before that
        // could replace the first search before it was sent, and then no late reply would be
        // tested.
        return sessions.server.requestsTo("/Brannock").size() == 4 && dialog->state().searchState == SearchState::searching;
    }));
    type(" flap");
    ASSERT_TRUE(waitUntil([this] { return dialog->state().searchState == SearchState::searched; }));
    // Only i2 is named "Core flap". The late reply would bring all three incidents, so a change
    // would be easy to see.
    EXPECT_EQ(resultIds(), QStringList({"i2"}));
    // The slow reply for "Core" arrives later and changes nothing: the wait outlasts its delay.
    QTest::qWait(1000);
    EXPECT_EQ(resultIds(), QStringList({"i2"}));
    EXPECT_EQ(field()->text(), "Core flap");
}

TEST_F(DlgSearchIncidentTest, AChoiceFillsTheFieldOffersTheDeviceAndTypingDropsIt)
{
    open();
    ASSERT_TRUE(waitUntil([this] { return resultIds().size() == 2; }));
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please select one incident.");
    choose("i2");
    // The field takes the incident's id, not its name.
    EXPECT_EQ(field()->text(), "i2");
    EXPECT_EQ(addDeviceRow(), nullptr) << "the incident lists the device already";
    choose("i1");
    ASSERT_NE(addDeviceRow(), nullptr);
    EXPECT_EQ(addDeviceRow()->caption()->text(), "Add device (R1) to this incident.");
    // The box starts ticked, so one click clears it.
    addDeviceRow()->box()->click();
    EXPECT_FALSE(dialog->state().addDevice);
    // The field now reads "i1x", which no longer stands for the chosen incident, so OK must warn
    // again.
    type("x");
    ASSERT_TRUE(waitUntil([this] { return !dialog->state().chosen; }));
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please select one incident.");
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Backspace);
    // Both conditions are needed: the results must be back and the search settled before i1 can be
    // chosen from them.
    ASSERT_TRUE(waitUntil([this] { return resultIds().size() == 2 && dialog->state().searchState == SearchState::searched; }));
    choose("i1");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    const auto result = awaitTask(std::move(*shown));
    // The result has been taken out of the task, so TearDown must not wait on it.
    shown.reset();
    ASSERT_TRUE(result && result->incident);
    EXPECT_EQ(result->incident->incidentId, "i1");
    // Dropping the choice and choosing i1 again does not tick the box anew.
    EXPECT_FALSE(result->addDevice) << "the flag is kept from the cleared box";
}

TEST_F(DlgSearchIncidentTest, ANewIncidentIsChosenAndNotifiedWithItsMapLink)
{
    json maps = json::array({HubdeckIncidents::map("m3", "Map Three")});
    // i3 is added to the server beforehand because the callback only returns an id; the incident's
    // details and maps still have to be found there.
    incidents.incidents.push_back(HubdeckIncidents::incident("i3", "Fresh"));
    incidents.summaries.insert("i3", HubdeckIncidents::summary(json::array(), maps));
        created = "i3";
    open();
    ASSERT_TRUE(waitUntil([this] { return resultIds().size() == 2; }));
    // Started without waiting, since the handler stays busy while its notification is open.
    spawnGuarded(dialog->onNewIncident());
    ASSERT_TRUE(waitForTop("Successful"));
    EXPECT_EQ(creations, 1);
    // The choice is already in place while the notification is still showing.
    EXPECT_EQ(dialog->state().chosen->incidentId, "i3");
    EXPECT_TRUE(dialog->state().results.isEmpty());
    EXPECT_EQ(field()->text(), "i3");
    Link* link = UiProbe::find<Link>(top(), "resultLink0");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "Map Three/Default Runbook");
    link->click();
    // The address is opened some time after the click, so the test waits for it to be recorded. It
    // carries the map, its default runbook and the incident i3.
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(openedRedirect(), "map.html?id=m3&rba=default-of-m3&i=i3");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitForTop(kTitle));

    // Without maps the new incident is chosen with no notification; a cancelled creation does nothing.
    incidents.incidents.push_back(HubdeckIncidents::incident("i4", "Bare"));
    incidents.summaries.insert("i4", HubdeckIncidents::summary(json::array(), json::array()));
    created = "i4";
    spawnGuarded(dialog->onNewIncident());
    ASSERT_TRUE(waitUntil([this] { return dialog->state().chosen && dialog->state().chosen->incidentId == "i4"; }));
    // The search dialog itself is on top, which shows that no notification was raised.
    EXPECT_EQ(UiProbe::dialogTitle(top()), kTitle);
    created.reset();
    spawnGuarded(dialog->onNewIncident());
    // Two creations went before, so 3 means the cancelled one has been asked for as well. The
    // choice must still be i4, not emptied.
    ASSERT_TRUE(waitUntil([this] { return creations == 3; }));
    EXPECT_EQ(dialog->state().chosen->incidentId, "i4");
}

TEST_F(DlgSearchIncidentTest, AFailedSearchShowsTheErrorAndClosesWithoutAResult)
{
    // Set before opening, so the very first reading of the recent incidents fails.
    incidents.failing.insert("/Brannock");
    open();
    EXPECT_EQ(answerBox("OK"), "Error: Failed to search Incident(s).\nHttp status error [500]");
    // Answering the error is enough: the dialog closes by itself, with no Cancel pressed, and the
    // task yields an empty result.
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    EXPECT_FALSE(awaitTask(std::move(*shown)));
    shown.reset();
}

TEST_F(DlgSearchIncidentTest, WithoutTenantOrDomainNothingIsSearched)
{
    // Only the tenant is emptied; the domain stays. The recent incidents still load, as the two
    // results show.
    connection->tenantId.clear();
    open();
    ASSERT_TRUE(waitUntil([this] { return resultIds().size() == 2; }));
    sessions.server.clearRequests();
    type("Core");
    // The state reaches searched although nothing was sent, so the field does not stay in a
    // searching state.
    ASSERT_TRUE(waitUntil([this] { return dialog->state().searchState == SearchState::searched; }));
    EXPECT_TRUE(sessions.server.requestsTo("/Brannock").isEmpty());
    EXPECT_EQ(resultIds(), QStringList({"i1", "i2"})) << "the list keeps what it showed";
}

} // namespace
