/*
 * Tests a search field whose list changes with the text. An empty field offers recent items or the
 * caller's devices, a short text gives a hint, and from three characters on a search starts after
 * a pause and its answer fills the rows. Tests turn rows() into "kind:text" strings and pass a row
 * back to choose(), which hands devices, stored connections and direct connect text to separate
 * callbacks. Search rows are complete once state().showResults is set, so tests wait for that
 * before they compare.
 */
#include "varnel/view/connection/search_device_drop_down.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/hubdeck_data.h"
#include "tests/varnel/view/connection/connection_screen_fixture.h"
#include "varnel/model/connection_data.h"

namespace {

using json = nlohmann::ordered_json;

class SearchDeviceDropDownTest : public ConnectionScreenFixture {
protected:
    SearchDeviceDropDown* make(SearchDeviceDropDownOptions options = {})
    {
        // Options that name a domain keep their callbacks as given. That is how the incident test
        // runs without a Direct Connect row, while the other tests get both callbacks here.
        if (!options.onSearchRecent && options.domainId.isEmpty()) {
            options.onSearchRecent = [this](std::shared_ptr<ConnectionData> chosen) -> QCoro::Task<> {
                recentChosen.append(chosen->name);
                co_return;
            };
            options.onDirectConnect = [this](const QString& text) { directTexts.append(text); };
        }
        auto* search = new SearchDeviceDropDown(
            {*connectionDb, *domains, *web, loginStatus, *deviceIcons}, 20,
            [this](SearchDeviceInfo device) -> QCoro::Task<> {
                devicesChosen.append(device.id + "@" + device.domainId);
                co_return;
            },
            std::move(options), window.get());
        search->setGeometry(20, 20, 440, 30);
        search->show();
        // Focus is given after show(), since a hidden widget cannot take keyboard input.
        search->dropdown()->lineEdit()->setFocus();
        return search;
    }
    // "kind:text" of each row.
    static QStringList shown(SearchDeviceDropDown* search)
    {
        // Indexed by row.kind, so the order must follow its values. A kind inserted in the middle
        // would shift the names behind it.
        static const QStringList kinds = {"title", "header", "device", "recent", "direct",
                                          "hint",  "spinner", "divider", "directConnect"};
        QStringList rows;
        for (const SearchDeviceRow& row : search->rows())
            rows.append(kinds[row.kind] + ":" + row.text + (row.address.isEmpty() ? "" : "(" + row.address + ")"));
        return rows;
    }
    void typeText(SearchDeviceDropDown* search, const QString& text)
    {
        // Adds to what the field already holds: "r1" and then "-" make "r1-".
        UiProbe::typeInto(search->dropdown()->lineEdit(), text);
    }
    static SearchDeviceInfo device(const QString& id, const QString& name)
    {
        // The address ends in the last character of the id, so dev-2 gets 10.0.0.2. Ids passed
        // here should end in a digit.
        return {id, name, "10.0.0." + id.right(1), 1, -1, {}};
    }
    void saveRecent(std::shared_ptr<ConnectionData> record) { awaitTask(connectionDb->saveRecentConnection(*record)); }
    std::shared_ptr<ConnectionData> recentDevice(const QString& name, const QString& domainId, const QString& domainName)
    {
        auto record = std::make_shared<ConnectionData>();
        record->name = name + "(10.9.9.9)";
        record->hostname(name);
        record->mgmtIp("10.9.9.9");
        record->devId("id-" + name);
        record->domainId = domainId;
        record->domainName = domainName;
        // The tenant is the same for all these records, so their headings differ by the domain
        // name alone.
        record->tenantName = "Tenant One";
        return record;
    }

    // One list for each callback, so a test sees which of them was called and with what, in order.
    QStringList devicesChosen;
    QStringList recentChosen;
    QStringList directTexts;
};

TEST_F(SearchDeviceDropDownTest, TypingHintsThenSearchesOnceHalfASecondAfterTheThirdCharacter)
{
    setSearch({device("dev-1", "r1-core"), device("dev-2", "r1-edge")});
    SearchDeviceDropDown* search = make();
    // Two characters give the hint; the third, typed below, is enough to start a search.
    typeText(search, "r1");
    EXPECT_EQ(shown(search), QStringList{"hint:Enter more than 3 characters to start searching."});
    server->clearRequests();
    typeText(search, "-");
    // The third character removes the hint at once, and the list stays empty until the answer is
    // in.
    EXPECT_EQ(shown(search), QStringList());
    ASSERT_TRUE(waitUntil([search] { return search->state().showResults; }, 3000));
    EXPECT_EQ(requestsTo("/Varnel/Search").size(), 1);
    EXPECT_EQ(shown(search), (QStringList{"header:Domain: Tenant One/Domain One", "device:r1-core(10.0.0.1)",
                                          "device:r1-edge(10.0.0.2)", "divider:", "directConnect:Direct Connect"}));
    const json body = json::parse(requestsTo("/Varnel/Search").first().body.toStdString());
    EXPECT_EQ(body["filterContent"], "r1-");
    // Without a domainId in the options the search names D1, D2 and D3. The incident test narrows
    // this to one.
    EXPECT_EQ(body["domainIds"], json::array({"D1", "D2", "D3"}));

    // Choosing a row hands over the device with its group's domain.
    search->choose(search->rows()[1]);
    EXPECT_EQ(devicesChosen, QStringList{"dev-1@D1"});
    // The last row is Direct Connect, which hands over the text as typed and not a device.
    search->choose(search->rows().last());
    EXPECT_EQ(directTexts, QStringList{"r1-"});

    // Back to two characters: the hint again, and no further search.
    QTest::keyClick(search->dropdown()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(shown(search), QStringList{"hint:Enter more than 3 characters to start searching."});
    // 700 ms is longer than the half second between typing and searching, so a search still
    // waiting would have gone out by now.
    QTest::qWait(700);
    EXPECT_EQ(requestsTo("/Varnel/Search").size(), 1);
}

TEST_F(SearchDeviceDropDownTest, AnOlderSearchThatAnswersLastNeverReplacesTheNewerList)
{
    // "old" answers after a second, "older" at once.
    server->route("POST", "/Varnel/Search", [](const HubdeckRequest& request) {
        // The answer holds one device named after the searched text, so a row tells which request
        // it came from.
        const std::string text = json::parse(request.body.toStdString())["filterContent"];
        json entry = json::object();
        entry["ID"] = "x_" + text;
        entry["name"] = text;
        entry["IP"] = "10.0.0.1";
        json group = json::object();
        group["domainId"] = "D1";
        group["deviceList"] = json::array({entry});
        HubdeckReply reply = HubdeckReply::ok(json::array({group}));
        // One second keeps the first answer on its way until the second one has been shown.
        reply.delayMs = text == "old" ? 1000 : 0;
        return reply;
    });
    SearchDeviceDropDown* search = make();
    typeText(search, "old");
    // The first request must be out before more is typed. Text added during the pause could
    // replace that search, and there would be no late answer to test.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/Varnel/Search").size() == 1; }, 3000));
    typeText(search, "er");
    ASSERT_TRUE(waitUntil([search] { return search->state().showResults; }, 3000));
    EXPECT_EQ(shown(search)[1], "device:older(10.0.0.1)");
    // 1300 ms is past the delay of 1000 ms, so the answer for "old" has arrived by then. The row
    // still reads older, so the late answer was dropped.
    QTest::qWait(1300);
    EXPECT_EQ(requestsTo("/Varnel/Search").size(), 2);
    EXPECT_EQ(shown(search)[1], "device:older(10.0.0.1)");
}

TEST_F(SearchDeviceDropDownTest, ResultsShowAtMostSixGroupsOfSixUnlessTheCallerAsksForMore)
{
    json groups = json::array();
    // Eight groups of ten devices exceed the limit of six both ways. Groups 1 to 3 belong to D1 to
    // D3; groups 4 to 8 use ids from X4 to X8.
    for (int d = 1; d <= 8; ++d) {
        json list = json::array();
        for (int i = 0; i < 10; ++i) {
            json entry = json::object();
            entry["ID"] = "x_d" + std::to_string(d) + "-" + std::to_string(i);
            entry["name"] = "core-" + std::to_string(i);
            entry["IP"] = "10.0." + std::to_string(d) + "." + std::to_string(i) + "/24";
            entry["mainType"] = 1;
            entry["subType"] = 12;
            list.push_back(entry);
        }
        json group = json::object();
        group["domainId"] = d <= 3 ? "D" + std::to_string(d) : "X" + std::to_string(d);
        group["deviceList"] = list;
        groups.push_back(group);
    }
    data.domain("D1").searchData = groups;
    // The option also raises the number of groups. With 6 the list has 6 groups of 6, so 36
    // devices; with 1000 it has the full 8 groups of 10, so 80.
    for (const int limit : {6, 1000}) {
        SearchDeviceDropDown* search = make({.maxItemPerDomain = limit});
        typeText(search, "core");
        ASSERT_TRUE(waitUntil([search] { return search->state().showResults; }, 3000));
        const QStringList rows = shown(search);
        EXPECT_EQ(rows.filter(QRegularExpression("^header:")).size(), limit == 6 ? 6 : 8);
        EXPECT_EQ(rows.filter(QRegularExpression("^device:")).size(), limit == 6 ? 36 : 80);
        EXPECT_EQ(rows[0], "header:Domain: Tenant One/Domain One");
        EXPECT_EQ(rows[1], "device:core-0(10.0.1.0)");
        EXPECT_TRUE(rows.contains("header:Domain: /")); // a domain the user does not have
        delete search;
    }
}

TEST_F(SearchDeviceDropDownTest, LoggedOutOnlyTheSavedDirectConnectionsMatchAndNothingIsSent)
{
    awaitTask(connectionDb->saveConnection(*direct("lab-router"), QString()));
    awaitTask(connectionDb->saveConnection(*direct("core-switch"), QString()));
    loginStatus.onLogout();
    SearchDeviceDropDown* search = make();
    // Cleared after the box is built, so that a request sent while building it does not count.
    server->clearRequests();
    typeText(search, "lab");
    ASSERT_TRUE(waitUntil([search] { return search->state().showResults; }, 3000));
    // The text "lab" is not in core-switch, so that one is left out.
    EXPECT_EQ(shown(search), (QStringList{"header:Direct Connection", "direct:lab-router", "divider:",
                                          "directConnect:Direct Connect"}));
    EXPECT_TRUE(requestsTo("/Varnel/Search").isEmpty());
    search->choose(search->rows()[1]);
    // A saved direct connection goes to the callback for recent items, not to the one for devices.
    EXPECT_EQ(recentChosen, QStringList{"lab-router"});
}

TEST_F(SearchDeviceDropDownTest, IncidentModeShowsTheCallersDevicesAndSearchesItsOneDomainWithoutHeaders)
{
    setSearch({device("dev-1", "r1-core")});
    // Both records are planted to be left out: r1-lab matches the text searched below and R1 is a
    // recent device, yet neither appears in this mode.
    awaitTask(connectionDb->saveConnection(*direct("r1-lab"), QString()));
    saveRecent(recentDevice("R1", "D1", "Domain One"));
    SearchDeviceDropDown* search = make({.connectDeviceList = QList<SearchDeviceInfo>{device("dev-7", "R7")},
                                         .connectItemTitle = QStringLiteral("Incident Deivces"),
                                         .domainId = QStringLiteral("D1"),
                                         .tenantId = QStringLiteral("T1")});
    // The recent items are loaded even here, so the test waits for them. Only then does their
    // absence from the rows mean something.
    ASSERT_TRUE(waitUntil([search] { return !search->state().recent.isEmpty(); }));
    EXPECT_EQ(shown(search), (QStringList{"title:Incident Deivces", "device:R7(10.0.0.7)"}));
    server->clearRequests();
    typeText(search, "r1-");
    ASSERT_TRUE(waitUntil([search] { return search->state().showResults; }, 3000));
    // With a single domain the result has no header, no divider and no Direct Connect row.
    EXPECT_EQ(shown(search), QStringList{"device:r1-core(10.0.0.1)"});
    const QList<HubdeckRequest> sent = requestsTo("/Varnel/Search");
    ASSERT_EQ(sent.size(), 1);
    // The domain is in the request twice, as its scope and in domainIds, and both must name D1.
    EXPECT_EQ(scopeOf(sent.first()), "T1/D1");
    EXPECT_EQ(json::parse(sent.first().body.toStdString())["domainIds"], json::array({"D1"}));
}

TEST_F(SearchDeviceDropDownTest, TheRecentListGroupsByDomainAndARowIsDeletedOnlyAfterYes)
{
    saveRecent(direct("10.5.5.5"));
    saveRecent(recentDevice("R1", "D1", "Domain One"));
    saveRecent(recentDevice("R2", "D1", ""));  // no domain name: left out
    saveRecent(recentDevice("R3", "D2", "Domain Two"));
    SearchDeviceDropDown* search = make();
    // The state holds all four records, while the rows show three. R2 is dropped when the rows are
    // built, not when the records are loaded.
    ASSERT_TRUE(waitUntil([search] { return search->state().recent.size() == 4; }));
    EXPECT_EQ(shown(search), (QStringList{"title:Recent Items", "header:Domain:Tenant One/Domain Two",
                                          "recent:R3(10.9.9.9)", "header:Domain:Tenant One/Domain One",
                                          "recent:R1(10.9.9.9)", "header:Direct Connection", "recent:10.5.5.5",
                                          "divider:", "directConnect:Direct Connect"}));
    // With nothing typed, Direct Connect hands over an empty text.
    search->choose(search->rows().last());
    EXPECT_EQ(directTexts, QStringList{""});

    // Counted from 0, row 4 is R1: title, header, R3, header, R1. The record is kept in a variable
    // because both deletions below use it.
    const std::shared_ptr<ConnectionData> r1 = search->rows()[4].connection;
    // The task is held and not awaited here, since it cannot finish before the test has answered
    // its question.
    auto refused = search->deleteRecent(r1);
    answer("Confirmation", "Are you sure you want to delete the selected item?", "No");
    ASSERT_TRUE(waitUntil([&refused] { return refused.isReady(); }));
    EXPECT_EQ(awaitTask(connectionDb->getRecentConnection(loginStatus.userId(), {})).size(), 4u);
    auto deleting = search->deleteRecent(r1);
    answer("Confirmation", "Are you sure you want to delete the selected item?", "Yes");
    ASSERT_TRUE(waitUntil([&deleting] { return deleting.isReady(); }));
    // After Yes both the list in the state and the stored records go from 4 to 3, while No left
    // the store at 4.
    EXPECT_EQ(search->state().recent.size(), 3);
    EXPECT_FALSE(shown(search).contains("recent:R1(10.9.9.9)"));
    EXPECT_EQ(awaitTask(connectionDb->getRecentConnection(loginStatus.userId(), {})).size(), 3u);
}

} // namespace
