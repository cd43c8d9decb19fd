/*
 * Checks the incident bar against a test server: when its three groups show, which rows its menus
 * offer, and what a chosen row requests, opens or asks. Most tests log in, open a server session
 * and then run a row's action by its text, which starts the same chain of requests as a click. The
 * attached incident lives on the connection, while the chosen map and runbook are kept by the
 * incident manager per incident id. Results are read from the recorded requests, the addresses
 * passed to the platform, the dialogs and the redrawn bar. Requests made while a session is set up
 * are cleared, so a compared list holds what the test caused.
 */
#include "varnel/view/home/incident_bar.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_incidents.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/view/home/home_toolbar.h"
#include "varnel/view/home/incident_dropdown.h"
#include "varnel/widget/cv/normal_tooltip.h"

namespace {

using json = nlohmann::ordered_json;

// The bar over open fake sessions, logged in, against the test server's incident routes: incident
// i1 of tenant T1, domain D1, with two devices (the session's dev-1 among them), maps m1 (runbooks
// r1, r2) and m2.
class IncidentBarTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        incidents.install(sessions.server, sessions.data);
        // Opening a page first applies for a one-time ticket; without this route the rows that
        // open pages would end in an error box.
        sessions.server.route("POST", "/auth/exchange/ticket/apply", [](const HubdeckRequest&) {
            return HubdeckReply::ok("ticket-1");
        });
        // A new origin drops the token and the API address: both come back as after a login there.
        sessions.web->setClientServerUrl(sessions.server.origin());
        sessions.web->setApiServerUrl(sessions.server.baseUrl());
        sessions.web->setAccessToken(OpenSessions::kToken);
        // Addresses go to the platform object, which records them for openedPage().
        sessions.web->setUrlOpener([this](const QUrl& url) { return platform.urlOpener->open(url); });
        // Summaries are stored under the incident's id, runbooks under the map's id.
        incidents.summaries.insert("i1", summaryOfI1());
        incidents.runbooks.insert("m1", json::array({HubdeckIncidents::runbook("r1", "First"),
                                                     HubdeckIncidents::runbook("r2", "Second")}));
        // Wide enough for all three groups, so a test sees one missing for want of room only after
        // it has narrowed the bar.
        window->resize(1200, 60);
        bar = new IncidentBar(services, window.get());
        bar->resize(1200, 40);
        bar->show();
    }

    static json summaryOfI1()
    {
        // The last number of a device is its subtype, seen as "dev3" and "dev4" in described().
        // The closing 7, 2 and 3 are the total messages, the unread ones and the members.
        return HubdeckIncidents::summary(json::array({HubdeckIncidents::device("dev-1", "Core router", 3),
                                                      HubdeckIncidents::device("dev-9", "Edge switch", 4)}),
                                         json::array({HubdeckIncidents::map("m1", "Core"),
                                                      HubdeckIncidents::map("m2", "Edge")}),
                                         7, 2, 3);
    }

    void logIn()
    {
        loginStatus.setLogin("https://hub.test", "user-1", "alice");
        // The bar redraws on this signal, so it is sent after the login data is in place.
        Q_EMIT loginStatus.changed();
    }

    // A server session of T1/D1 on dev-1, selected; the incident is loaded from the test server.
    Connection& openServerSession(const QString& incidentId = {})
    {
        sessions.open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
        // A new session goes to the end of the list. The reference serves only while that session
        // stays open.
        Connection& opened = sessions.mgr->at(sessions.mgr->count() - 1);
        opened.data().tenantId = "T1";
        // An empty id leaves the session without an incident, which is a case of its own for the
        // menus.
        if (!incidentId.isEmpty())
            opened.setIncident(loadedIncident(incidentId));
        // Tenant and incident are set before the selection and the notice, so the bar is drawn
        // from complete data.
        sessions.mgr->selector().select(sessions.mgr->count() - 1);
        sessions.mgr->notifyListeners();
        // Loading the incident has already called the server; those requests are dropped so that
        // calls() starts with the test's own.
        sessions.server.clearRequests();
        return opened;
    }

    IncidentInfo loadedIncident(const QString& id)
    {
        IncidentInfo incident;
        incident.incidentId = id;
        incident.alias = "INC-" + id;
        incident.name = "Link down";
        incident.description = "Uplink flaps";
        incident.tenantId = "T1";
        incident.domainId = "D1";
        // Waits until the server has answered, so the incident handed back carries the summary
        // that the menus are built from.
        awaitTask(sessions.incidentMgr->refrenceIncident(incident));
        return incident;
    }

    // The rows as "kind text" lines: "[Header]", "---", "item <text>[ ✓][ tip]", "op <text>".
    static QStringList described(const QList<IncidentMenuRow>& rows)
    {
        QStringList lines;
        for (const IncidentMenuRow& row : rows) {
            switch (row.kind) {
            case IncidentMenuRow::Kind::text:
                // A text row with rules is a section heading and is put in brackets; other text
                // rows are plain lines.
                lines.append(row.rules ? "[" + row.text + "]" : "line " + row.text + (row.tooltip.isEmpty() ? "" : " tip"));
                break;
            case IncidentMenuRow::Kind::divider:
                lines.append("---");
                break;
            case IncidentMenuRow::Kind::item:
                // Devices are told apart by subtype and are written "dev3"; map and runbook rows
                // are written with their icon's name.
                lines.append("item " + (row.deviceSubType ? "dev" + QString::number(*row.deviceSubType) : row.icon) + " "
                             + row.text + (row.checked ? " ✓" : "") + (row.tooltip.isEmpty() ? "" : " tip"));
                break;
            case IncidentMenuRow::Kind::operation:
                lines.append("op " + row.text);
                break;
            }
        }
        return lines;
    }

    // Runs the action of the row with the text.
    void choose(const QString& text)
    {
        // Builds the rows afresh, so the choice follows the present state and not the last
        // drawing. Rows without an action, such as headings, are passed over even if their text
        // matches, and a text that is not found fails the test instead of doing nothing.
        for (const IncidentMenuRow& row : bar->state().buildIncidentMenuItems()) {
            if (row.text == text && row.action) {
                row.action();
                return;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    // Method and path in the order the server received them, so tests can check the order of a
    // chain as well as its content.
    QStringList calls() const
    {
        QStringList lines;
        for (const HubdeckRequest& request : sessions.server.requests())
            lines.append(QString::fromLatin1(request.method) + " " + request.path);
        return lines;
    }

    // The page the platform was asked to open, as the one-time login hands it on.
    QString openedPage(int index = 0) const
    {
        // An index past the opened addresses gives a readable text, so the comparison fails with a
        // message and does not read beyond the list.
        if (platform.urlOpener->opened.size() <= index)
            return "nothing opened";
        const QUrl& url = platform.urlOpener->opened.at(index);
        // The wanted page travels as a parameter of the login address. Decoding removes that outer
        // layer only, so escapes such as %26 in the result belong to the page's own address.
        return QUrlQuery(url.query()).queryItemValue("redirect_url", QUrl::FullyDecoded);
    }

    QStringList groupsShown() const
    {
        QStringList shown;
        // The groups are null while the bar has nothing to show. isVisibleTo() asks whether the
        // group itself is hidden, whatever the state of the windows around it.
        if (bar->incidentGroup() && bar->incidentGroup()->isVisibleTo(bar))
            shown.append("incident");
        if (bar->messageGroup() && bar->messageGroup()->isVisibleTo(bar))
            shown.append("message");
        if (bar->shareGroup() && bar->shareGroup()->isVisibleTo(bar))
            shown.append("share");
        return shown;
    }

    HubdeckIncidents incidents;
    // Owned by its parent window; the tool bar test points it at another bar.
    IncidentBar* bar = nullptr;
};

} // namespace

TEST_F(IncidentBarTest, ShowsOnlyForASelectedServerSessionWhileLoggedIn)
{
    // Null and not merely hidden: nothing is built before there is a login and a fitting session.
    EXPECT_EQ(bar->incidentGroup(), nullptr);
    logIn();
    EXPECT_EQ(bar->incidentGroup(), nullptr) << "no session";

    sessions.open(OpenSessions::local("L1"));
    sessions.mgr->selector().select(0);
    EXPECT_EQ(bar->incidentGroup(), nullptr) << "local session";
    // Selecting a server session records its domain and incident as last used, so a local one has
    // to leave both untouched.
    EXPECT_EQ(sessions.incidentMgr->lastUsedDomainId(), "") << "a local session records no incident";

    openServerSession("i1");
    EXPECT_EQ(groupsShown(), QStringList({"incident", "message", "share"}));
    EXPECT_EQ(sessions.incidentMgr->lastUsedDomainId(), "D1");
    EXPECT_EQ(sessions.incidentMgr->lastUsedIncidentId(), "i1");

    // The session stays open and selected through the logout, so the next login brings its
    // incident back without a new selection.
    loginStatus.onLogout();
    Q_EMIT loginStatus.changed();
    EXPECT_EQ(bar->incidentGroup(), nullptr) << "logged out";
    logIn();
    ASSERT_NE(bar->incidentDropdown(), nullptr);
    EXPECT_EQ(bar->incidentDropdown()->text(), "INC-i1");

    // A closed tab leaves nothing shown behind.
    sessions.mgr->remove(sessions.mgr->count() - 1);
    // The list of sessions has a notifier of its own, used here to tell the bar about the removal.
    sessions.mgr->listNotifier().notifyListeners();
    EXPECT_EQ(bar->incidentGroup(), nullptr);
}

TEST_F(IncidentBarTest, AServerSessionWithoutAnIncident)
{
    logIn();
    openServerSession();
    EXPECT_EQ(sessions.incidentMgr->lastUsedIncidentId(), "");
    ASSERT_NE(bar->incidentDropdown(), nullptr);
    EXPECT_EQ(bar->incidentDropdown()->text(), "None");
    // Without an incident there is nothing to describe, so no tooltip is attached at all.
    EXPECT_EQ(NormalTooltip::of(bar->incidentDropdown()), nullptr);
    EXPECT_EQ(described(bar->incidentDropdown()->rows()), QStringList({"op Connect to Incident"}));
    EXPECT_EQ(bar->messageDropdown()->text(), "0 New Messages");
    EXPECT_TRUE(bar->messageDropdown()->rows().isEmpty());

    bar->refreshButton()->click();
    // There is nothing to wait for when no request may come, so a short fixed time is given for
    // one to show itself.
    QTest::qWait(50);
    EXPECT_TRUE(sessions.server.requests().isEmpty());

    bar->shareButton()->click();
    EXPECT_EQ(answer(window.get(), "OK"), "Warning: Please associate an incident before share.");
    // A click on the menu's row closes the menu and runs it: without the dialog, it only notes it.
    bar->incidentDropdown()->click();
    QMenu* menu = bar->incidentDropdown()->menu();
    ASSERT_NE(menu, nullptr);
    // The row's position is read next, which makes sense only once the menu has been laid out on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_EQ(menu->actions().size(), 1);
    // Rows are widgets placed in the menu, so the click goes to the child found at the middle of
    // the action's rectangle.
    QWidget* row = menu->childAt(menu->actionGeometry(menu->actions()[0]).center());
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return sessions.log.text().contains("connect to incident dialog: "); }, 2000));
    // The pointer becomes null on closing, so a test for null is enough to know that no menu is
    // open.
    EXPECT_EQ(bar->incidentDropdown()->menu(), nullptr);
}

TEST_F(IncidentBarTest, MenuRowsForAnIncidentWithDevicesMapsAndRunbooks)
{
    logIn();
    Connection& session = openServerSession("i1");
    // The choice is stored under the incident's id and decides which map and runbook rows carry
    // the check mark.
    sessions.incidentMgr->setCurSelMap("i1", "m1", "Core");
    sessions.incidentMgr->setCurSelRunbook("i1", "r2", "Second");
    IncidentBarState& state = bar->state();
    // The session runs on dev-1, so Core router is the checked device, and as it belongs to the
    // incident no row offers to add it.
    EXPECT_EQ(described(state.buildIncidentMenuItems()),
              QStringList({"[Devices]", "item dev3 Core router ✓", "item dev4 Edge switch", "[Maps]", "item map Core ✓",
                           "item map Edge", "[Current Runbook]", "item runbook Second ✓", "---", "op Select Map/Runbook",
                           "op Connect to Incident", "op Open in Corvane"}));

    // A runbook that is not the selected map's leaves out its section; a device outside the
    // incident offers to add it.
    sessions.incidentMgr->setCurSelRunbook("i1", "r9", "Gone");
    session.data().devId("dev-5");
    EXPECT_EQ(described(state.buildIncidentMenuItems()),
              QStringList({"[Devices]", "item dev3 Core router", "item dev4 Edge switch", "[Maps]", "item map Core ✓",
                           "item map Edge", "---", "op Add Device to Incident", "op Select Map/Runbook",
                           "op Connect to Incident", "op Open in Corvane"}));

    // 7, 2 and 3 come from the summary's counters; the two maps and two devices are counted from
    // its lists.
    EXPECT_EQ(IncidentBarState::getTooltipText(*session.incident()),
              "ID:i1\nSubject:Link down\nDescription:Uplink flaps\n7 Total Messages,2 Unread\n2 Maps,2 Devices,3 Members\n");
    EXPECT_EQ(described(state.buildMessageMenuItems()),
              QStringList({"line 7 Total Messages, 2 Unread", "---", "line Link down:Uplink flaps", "---",
                           "op Open in Corvane"}));
    EXPECT_EQ(state.messageCaption(), "2 New Messages");

    // The refresh reloads the summary from the server and redraws.
    json later = summaryOfI1();
    // Changes the server's answer alone; the bar keeps showing 2 until the refresh fetches it.
    later["unreadCount"] = 5;
    incidents.summaries.insert("i1", later);
    bar->refreshButton()->click();
    EXPECT_TRUE(waitUntil([&] { return bar->messageDropdown()->text() == "5 New Messages"; }, 5000));
    // The session's stored incident has to change too, or the next redraw would bring the old
    // count back.
    EXPECT_EQ(session.incident()->summary.unreadCount, 5);

    // Names: 24 characters whole; 25 whole with the name as tooltip; 26 cut to 25 and "...".
    IncidentInfo named = *session.incident();
    const QString name24(24, 'a'), name25(25, 'b'), name26 = QString(25, 'c') + "d";
    named.summary.devices.clear();
    for (const QString& name : {name24, name25, name26}) {
        SearchDeviceInfo device;
        // The prefix gives each device an id of its own that differs from the session's.
        device.id = "x-" + name;
        device.name = name;
        named.summary.devices.append(device);
    }
    named.summary.maps.clear();
    // With "Link down:" in front the line has 10 + 40 = 50 characters. Its first 30 are kept
    // before the dots, and the whole line becomes the tooltip.
    named.description = QString(40, 'e');
    session.setIncident(named);
    // Row 0 is the Devices heading, so the three names are rows 1 to 3.
    const QList<IncidentMenuRow> rows = state.buildIncidentMenuItems();
    EXPECT_EQ(rows[1].text, name24);
    EXPECT_TRUE(rows[1].tooltip.isEmpty());
    EXPECT_EQ(rows[2].text, name25);
    EXPECT_EQ(rows[2].tooltip, name25);
    EXPECT_EQ(rows[3].text, QString(25, 'c') + "...");
    EXPECT_EQ(rows[3].tooltip, name26);
    const QList<IncidentMenuRow> messages = state.buildMessageMenuItems();
    EXPECT_EQ(messages[2].text, "Link down:" + QString(20, 'e') + "...");
    EXPECT_EQ(messages[2].tooltip, "Link down:" + QString(40, 'e'));

    // The drawn bar: the tooltip, and the menu opening and closing from its button.
    sessions.mgr->notifyListeners();
    ASSERT_NE(NormalTooltip::of(bar->incidentDropdown()), nullptr);
    EXPECT_EQ(NormalTooltip::of(bar->incidentDropdown())->message(), IncidentBarState::getTooltipText(named));
    bar->incidentDropdown()->click();
    ASSERT_NE(bar->incidentDropdown()->menu(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return bar->incidentDropdown()->menu()->isVisible(); }, 2000));
    // Headings and dividers count as actions too, so both sizes have to match exactly.
    EXPECT_EQ(bar->incidentDropdown()->menu()->actions().size(), bar->incidentDropdown()->rows().size());
    bar->incidentDropdown()->click();
    EXPECT_TRUE(waitUntil([&] { return !bar->incidentDropdown()->menu(); }, 2000));
}

TEST_F(IncidentBarTest, GroupsGiveWayMessageFirstThenIncidentThenShare)
{
    // The cases come in pairs on both sides of a limit. 200 + 150 + 60 = 410 fits everything, and
    // at 409 the message group goes. 200 + 60 = 260 holds the other two, and at 259 the incident
    // group goes. 60 holds the share group, and at 59 nothing is left.
    struct Case {
        qreal width;
        IncidentBarGroups shown;
    };
    // I = 200, M = 150, S = 60.
    for (const Case& c : {Case{410, {true, true, true}}, Case{409, {true, false, true}}, Case{260, {true, false, true}},
                          Case{259, {false, false, true}}, Case{60, {false, false, true}}, Case{59, {false, false, false}}})
        EXPECT_EQ(IncidentBarState::visibleGroups(c.width, 200, 150, 60), c.shown) << c.width;
    // Before any measurement every group shows.
    EXPECT_EQ(IncidentBarState::visibleGroups(0, 0, 0, 0), (IncidentBarGroups{true, true, true}));

    logIn();
    openServerSession("i1");
    ASSERT_EQ(groupsShown(), QStringList({"incident", "message", "share"}));
    // The widths are taken from the drawn groups while all three show, so the limits below follow
    // the font in use and are not fixed numbers.
    const int incident = bar->incidentGroup()->sizeHint().width();
    const int message = bar->messageGroup()->sizeHint().width();
    const int share = bar->shareGroup()->sizeHint().width();
    struct Width {
        int width;
        QStringList shown;
    };
    // Shrinks the bar step by step past each limit and then widens it, which also proves that
    // hidden groups come back.
    for (const Width& w : {Width{incident + message + share, {"incident", "message", "share"}},
                           Width{incident + message + share - 1, {"incident", "share"}},
                           Width{incident + share - 1, {"share"}},
                           Width{share - 1, {}},
                           Width{1200, {"incident", "message", "share"}}}) {
        // A shown widget gets its resize event within this call, so the groups can be read at
        // once.
        bar->resize(w.width, 40);
        EXPECT_EQ(groupsShown(), w.shown) << w.width;
    }
    // A rebuild while narrow keeps the widths it measured with all three showing.
    bar->resize(share + 1, 40);
    sessions.mgr->notifyListeners();
    EXPECT_EQ(groupsShown(), QStringList({"share"}));
}

TEST_F(IncidentBarTest, OpenInCorvaneOpensTheSelectedMapOrANewOneWithEncodedIds)
{
    logIn();
    Connection& session = openServerSession("i1");
    sessions.incidentMgr->setCurSelMap("i1", "m1", "Core");
    sessions.incidentMgr->setCurSelRunbook("i1", "r2", "Second");
    choose("Open in Corvane");
    ASSERT_TRUE(waitUntil([&] { return !platform.urlOpener->opened.isEmpty(); }, 5000));
    EXPECT_EQ(openedPage(), "map.html?id=m1&rba=r2&i=i1");
    // The selected map already exists, so a ticket is the only thing asked of the server.
    EXPECT_EQ(calls(), QStringList({"POST /auth/exchange/ticket/apply"}));

    // The map and runbook rows open their own pages.
    choose("Edge");
    // Each opening is awaited before the next choice, so that the indexes 1 and 2 below follow the
    // order of the choices.
    ASSERT_TRUE(waitUntil([&] { return platform.urlOpener->opened.size() == 2; }, 5000));
    choose("Second");
    ASSERT_TRUE(waitUntil([&] { return platform.urlOpener->opened.size() == 3; }, 5000));
    // The chosen runbook belongs to m1, so the address for m2 carries no rba.
    EXPECT_EQ(openedPage(1), "map.html?id=m2&i=i1");
    EXPECT_EQ(openedPage(2), "map.html?id=m1&rba=r2&i=i1");

    // Without a selected map a new empty map opens; ids that are not plain text stay values.
    IncidentInfo odd = *session.incident();
    // No map is chosen under this id, which leads to a new one. The space, ampersand and equals
    // sign would break the address if they went in as they are; they become %20, %26 and %3D.
    odd.incidentId = "i 2&x=y";
    session.setIncident(odd);
    session.data().tenantId = "T1";
    session.data().domainId = "D1";
    sessions.server.clearRequests();
    platform.urlOpener->opened.clear();
    choose("Open in Corvane");
    ASSERT_TRUE(waitUntil([&] { return !platform.urlOpener->opened.isEmpty(); }, 5000));
    // The map is made first because its id goes into the address that the ticket is then used for.
    EXPECT_EQ(calls(), QStringList({"POST /map/createEmptyMapForLomarind", "POST /auth/exchange/ticket/apply"}));
    const HubdeckRequest& made = sessions.server.requests().first();
    // Tenant and domain go to the server as headers here, and again as t and d in the opened
    // address.
    EXPECT_EQ(made.header("TenantGuid") + "/" + made.header("DomainGuid"), QByteArray("T1/D1"));
    EXPECT_EQ(openedPage(), "map.html?t=T1&d=D1&id=map-new&i=i%202%26x%3Dy");
    // Each value is escaped by itself: slash to %2F, ampersand to %26 and hash to %23. The
    // incident is not part of this address.
    EXPECT_EQ(IncidentBarState::newMapUrl("T/1", "D&2", "m#3"), "map.html?t=T%2F1&d=D%262&id=m%233");

    // A refused hand-over shows its own box.
    sessions.server.route("POST", "/auth/exchange/ticket/apply", [](const HubdeckRequest&) {
        return HubdeckReply::fail(500, "Ticket service down.", 500);
    });
    // Emptied so that an empty list after the dialog shows that nothing was opened.
    platform.urlOpener->opened.clear();
    choose("Edge");
    EXPECT_TRUE(answer(window.get(), "OK").startsWith("Error: Failed to open the URL."));
    EXPECT_TRUE(platform.urlOpener->opened.isEmpty());

    // A refused map shows its failure; nothing opens.
    incidents.failing.insert("/map/createEmptyMapForLomarind");
    platform.urlOpener->opened.clear();
    // The ticket route still refuses as well, but making the map comes first, so its failure is
    // the one shown.
    choose("Open in Corvane");
    EXPECT_TRUE(answer(window.get(), "OK").startsWith("Error: Failed to create Map(s)."));
    EXPECT_TRUE(platform.urlOpener->opened.isEmpty());
}

TEST_F(IncidentBarTest, ConnectToIncidentAddsTheDeviceThenAttachesEvenWhenTheAddFails)
{
    logIn();
    Connection& session = openServerSession();
    // Has no summary yet; the attached copy is expected to carry the one fetched from the server.
    IncidentInfo chosen;
    chosen.incidentId = "i1";
    chosen.alias = "INC-i1";
    chosen.name = "Link down";
    chosen.tenantId = "T1";
    chosen.domainId = "D1";
    int asked = 0;
    // The incident is captured by reference, so changing it later gives the second search another
    // result without a new screen. The true in the result asks for the session's device to be
    // added.
    screens.incident.searchIncident = [&](QWidget*, std::shared_ptr<ConnectionData> data)
        -> QCoro::Task<std::optional<SearchIncidentResult>> {
        ++asked;
        // The dialog gets the session's own data object and not a copy of it.
        EXPECT_EQ(data.get(), session.connectionData().get());
        co_return SearchIncidentResult{chosen, true};
    };
    choose("Connect to Incident");
    ASSERT_TRUE(waitUntil([&] { return session.incident().has_value(); }, 5000));
    EXPECT_EQ(asked, 1);
    QStringList order = calls();
    ASSERT_GE(order.size(), 3);
    // The device is added before the summary is fetched, so that the summary can already include
    // it. Later requests are left out of the comparison.
    EXPECT_EQ(order.mid(0, 3), QStringList({"POST /Brannock/i1/devices", "POST /Varnel/DeviceProfileRel/updateLastIncident",
                                            "GET /Brannock/i1/summary/true"}));
    EXPECT_EQ(incidents.addedDevices.value("i1"), QStringList({"dev-1"}));
    EXPECT_EQ(session.incident()->summary.messageCount, 7) << "attached with the reloaded summary";
    EXPECT_EQ(bar->incidentDropdown()->text(), "INC-i1");
    EXPECT_EQ(sessions.incidentMgr->lastUsedIncidentId(), "i1");
    // The recent list is written to the database separately from the attaching, so it gets its own
    // wait.
    ASSERT_TRUE(waitUntil([&] { return !awaitTask(sessions.connectionDb->getRecentIncidents("D1")).isEmpty(); }, 5000));

    // A refused add shows the failure and stops the chain, yet the session still takes the incident.
    chosen.incidentId = "i2";
    chosen.alias = "INC-i2";
    // The route pattern fails the add for any incident id.
    incidents.failing.insert("/Brannock/{id}/devices");
    sessions.server.clearRequests();
    choose("Connect to Incident");
    const QString box = answer(window.get(), "OK");
    EXPECT_TRUE(box.startsWith("Error: Failed to add Device(s) to Incident(s).")) << box.toStdString();
    ASSERT_TRUE(waitUntil([&] { return session.incident() && session.incident()->incidentId == "i2"; }, 5000));
    // The two steps that follow a successful add, recording the last incident and fetching the
    // summary, are not sent.
    EXPECT_EQ(calls(), QStringList({"POST /Brannock/i2/devices"}));
    EXPECT_EQ(bar->incidentDropdown()->text(), "INC-i2");
    // Both incidents are listed, so the one attached after a refused add is remembered too.
    EXPECT_TRUE(waitUntil([&] { return awaitTask(sessions.connectionDb->getRecentIncidents("D1")).size() == 2; }, 5000));
}

TEST_F(IncidentBarTest, AddDeviceAsksFirstAndDeviceRowsSelectOrOpenATab)
{
    logIn();
    Connection& session = openServerSession("i1");
    // dev-5 is not among the incident's devices, which makes the row for adding it appear.
    session.data().devId("dev-5");
    sessions.mgr->notifyListeners();

    choose("Add Device to Incident");
    EXPECT_EQ(answer(window.get(), "No"),
              "Confirmation: The currently connected device does not belong to the associated incident. Are you sure "
              "you want to add this device?");
    QTest::qWait(50);
    // Declining must send nothing, and that can be checked only after giving a request some time
    // to arrive.
    EXPECT_TRUE(sessions.server.requests().isEmpty());

    json grown = summaryOfI1();
    // The fetch after the add has to find the device, so the server's summary is changed before
    // the row is chosen.
    grown["devices"].push_back(HubdeckIncidents::device("dev-5", "New one", 3));
    incidents.summaries.insert("i1", grown);
    choose("Add Device to Incident");
    answer(window.get(), "Yes");
    ASSERT_TRUE(waitUntil([&] { return session.incident()->summary.devices.size() == 3; }, 5000));
    // The incident is already attached, so unlike connecting to one, no update of the last
    // incident comes between these two requests.
    EXPECT_EQ(calls().mid(0, 2), QStringList({"POST /Brannock/i1/devices", "GET /Brannock/i1/summary/true"}));
    EXPECT_EQ(sessions.server.requestsTo("/Brannock/i1/devices").first().body, R"({"ids":["dev-5"]})");
    EXPECT_FALSE(described(bar->incidentDropdown()->rows()).contains("op Add Device to Incident"));

    // Edge switch has no tab: a new session opens for it with the incident; then with a tab of
    // its own, that tab is selected.
    choose("Edge switch");
    // The fixture's journal notes the device and the incident that the new session was asked for.
    EXPECT_TRUE(waitUntil([&] { return journal.contains("add device dev-9 i1"); }, 2000));
    sessions.open(OpenSessions::serverDevice("R9", "D1", "dev-9"));
    // Opening selected the new tab, so the first is selected again to make the coming switch
    // visible.
    sessions.mgr->selector().select(0);
    journal.clear();
    choose("Edge switch");
    EXPECT_TRUE(waitUntil([&] { return sessions.mgr->selector().index() == 1; }, 2000));
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(IncidentBarTest, SelectMapRunbookAndShareGoThroughTheirScreens)
{
    logIn();
    openServerSession("i1");
    // The first reference chose m1 and its default runbook; a new choice replaces both.
    screens.incident.selectMapRunbook = [](QWidget*, IncidentInfo incident) -> QCoro::Task<std::optional<SelectMapRunbook>> {
        // EXPECT_EQ is needed inside a coroutine, because the ASSERT forms use a plain return,
        // which a coroutine does not allow.
        EXPECT_EQ(incident.incidentId, "i1");
        SelectMapRunbook chosen;
        chosen.mapId = "m1";
        chosen.mapName = "Core";
        chosen.runbookId = "r1";
        chosen.runbookName = "First";
        co_return chosen;
    };
    choose("Select Map/Runbook");
    ASSERT_TRUE(waitUntil([&] { return sessions.incidentMgr->getIncidentInfo("i1").runbookId == "r1"; }, 2000));
    EXPECT_EQ(sessions.incidentMgr->getIncidentInfo("i1").mapName, "Core");
    // The row is checked as well, so the choice has reached the drawn menu and not just the
    // manager.
    EXPECT_TRUE(described(bar->incidentDropdown()->rows()).contains("item runbook First ✓"));

    QStringList shared;
    screens.incident.publish = [&](QWidget*, QString uniqueId, QString selection) -> QCoro::Task<> {
        // The session's id and the selection are joined by a bar, so with nothing selected the
        // expected text ends in "|".
        shared.append(uniqueId + "|" + selection);
        co_return;
    };
    bar->shareButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shared.isEmpty(); }, 2000));
    EXPECT_EQ(shared, QStringList({sessions.mgr->at(0).data().uniqueId() + "|"}));

    // Clears the runbook and leaves the map, which is enough to stop the share.
    sessions.incidentMgr->setCurSelRunbook("i1", "", "");
    bar->shareButton()->click();
    EXPECT_EQ(answer(window.get(), "OK"), "Warning: Please associate a Map and Runbook before share.");
    // Still the one earlier share: the warning came in place of the screen.
    EXPECT_EQ(shared.size(), 1);
}

TEST_F(IncidentBarTest, InTheToolbarItFillsTheRowsEndAndHidesWhatDoesNotFit)
{
    // The fixture's own bar is put out of the way, and the pointer is turned to the one inside the
    // tool bar, so groupsShown() and the other helpers read that one.
    bar->hide();
    // The row is shown and narrow before the bar has anything to show.
    auto* toolbar = new HomeToolbar(services, window.get());
    toolbar->resize(700, 60);
    toolbar->show();
    bar = toolbar->findChild<IncidentBar*>();
    ASSERT_NE(bar, nullptr);
    logIn();
    openServerSession("i1");
    // A share group that exists while none is shown means the bar was built and found too narrow.
    // Without the first condition, a bar with nothing to show would pass as well.
    EXPECT_TRUE(waitUntil([&] { return bar->shareGroup() && groupsShown().isEmpty(); }, 2000))
        << groupsShown().join(",").toStdString();

    toolbar->resize(1200, 60);
    EXPECT_TRUE(waitUntil([&] { return groupsShown() == QStringList({"incident", "message", "share"}); }, 2000));
    // The bar's right edge in the tool bar's coordinates; up to ten pixels of margin are accepted.
    const int right = bar->mapTo(toolbar, QPoint(bar->width(), 0)).x();
    EXPECT_GE(right, 1200 - 10) << "the bar reaches the row's end";
    // Narrows the row again after everything has been shown, so hiding is checked on groups that
    // were visible and not only on fresh ones.
    toolbar->resize(700, 60);
    EXPECT_TRUE(waitUntil([&] { return groupsShown().isEmpty(); }, 2000)) << groupsShown().join(",").toStdString();
}
