/*
 * Drives the schedule page through its widgets against a test HTTP server and compares rows,
 * dialogs and request bodies with what is expected. SetUp fills deviceData, which backs the
 * server's answers, and builds the session and the managers that services() passes to the page. A
 * test then usually calls open(), changes rows with add(), and submits with submitAndWaitFor(),
 * which ends at whichever dialog the submission should raise first. The page runs as a coroutine
 * kept in shown, so a page has to be closed and its task finished before the next one opens.
 * Waiting is done by polling, since requests and dialogs complete through the event loop.
 */
#include "varnel/view/automation/schedule_page.h"

#include <chrono>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrlQuery>

#include "tests/support/captured_log.h"
#include "tests/support/hubdeck_command_routes.h"
#include "tests/support/incident_server_fixture.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/automation/schedule_conflict_page.h"
#include "varnel/view/automation/schedule_table.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/cv/toast_view.h"

namespace {

using json = nlohmann::ordered_json;

const QString kDevice = QStringLiteral("dev-1");
const QString kGetList = QStringLiteral("/Quelmark/ScheduleCliCommand/GetList");
const QString kGetFrequency = QStringLiteral("/Quelmark/ScheduleCliCommand/GetFrequency");
const QString kCheck = QStringLiteral("/Quelmark/ScheduleCliCommand/CheckConflict");
const QString kUpsert = QStringLiteral("/Quelmark/ScheduleCliCommand/Upinsert");

// Builds the server's answer as an object keyed k0, k1 and so on; frequencies(2) holds Hourly (f1)
// under k0 and Daily (f2) under k1. The ordered JSON type keeps that sequence, which the index
// passed to choose() relies on. The index into the table is unchecked, so count may be at most 4.
json frequencies(int count)
{
    const json all[] = {json::parse(R"({"id":"f1","name":"Hourly","interval":1,"unit":1})"),
                        json::parse(R"({"id":"f2","name":"Daily","interval":1,"unit":2})"),
                        json::parse(R"({"id":"f3","name":"Weekly","interval":1,"unit":3})"),
                        json::parse(R"({"id":"f4","name":"Fortnightly","interval":2,"unit":3})")};
    json offered = json::object();
    for (int i = 0; i < count; ++i)
        offered["k" + std::to_string(i)] = all[i];
    return offered;
}

// A schedule the server already holds for the device.
json stored(const char* command, const char* description, const char* frequencyName)
{
    json item = json::object();
    item["deviceId"] = kDevice.toStdString();
    item["command"] = command;
    item["description"] = description;
    // The stored frequency carries a name but no id, so a held schedule can be told from a new one
    // only by command, description and frequency name.
    json frequency = json::object();
    frequency["name"] = frequencyName;
    item["frequency"] = frequency;
    return item;
}

// Holds everything the page works with. The session lookup captures the fixture itself, so a test
// can change sessionOpen, connection or deviceData while a page is open and the page meets the new
// value at its next lookup or request.
class SchedulePageTest : public IncidentServerFixture {
protected:
    void SetUp() override
    {
        IncidentServerFixture::SetUp();
        UiProbe::prepare();
        // Moves the pointer away from the test window, where it could otherwise hover a row and
        // send events that no test asked for.
        QCursor::setPos(-100, -100);
        window = UiProbe::makeWindow();
        installCommandRoutes(*server);
        // The ticket is fixed so that the manager link test can find the same text in the URL that
        // gets opened.
        server->route("POST", "/auth/exchange/ticket/apply",
                      [](const HubdeckRequest&) { return HubdeckReply::ok("web-ticket-1"); });
        // The opener only records the URL and reports success, so following a link launches
        // nothing and the test can take the URL apart.
        web->setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        // Three offers matter for the expected values: with this count a new command starts as
        // Weekly (f3), which is why f3 turns up wherever add() is called without a frequency.
        deviceData.frequencys[kDevice.toStdString()] = frequencies(3);
        seedSchedules();

        connection = std::make_shared<ConnectionData>();
        connection->tenantId = "T2";
        connection->domainId = "D2";
        connection->devId(kDevice);
        connection->hostname("core-sw-1");
        // Submission needs a sub type that the loaded device types know. The unknown type test
        // swaps in 99 and the submission stops before its first request.
        connection->subType = 3;

        fullCmds = std::make_unique<FullCmdMgr>(*web, log.log());
        QList<FullCmdInfo> definitions;
        for (const json& entry : hubdeckFullCmds())
            definitions.append(FullCmdInfo::fromJson(entry));
        // The definitions are registered under the session's tenant T2. The check page test
        // depends on them to turn "sh int gi0/1" into "show interface gi0/1".
        fullCmds->setFullCmdList("T2", definitions);
        limits = std::make_unique<LimitCmdMgr>(*web, log.log());
        // Icons count as fresh, so loading the types downloads none.
        core.config.setIconLastUpdate(std::chrono::system_clock::now());
        icons = std::make_unique<DeviceIconMgr>(*web, core.config, core.fileSys,
                                                [] { return DeviceIconMgr::Domain{"T2", "D2"}; });
        ASSERT_TRUE(run(icons->loadAllDeviceTypes()));
        // Another screen's scope: the page must send the session's own.
        web->setTenantDomain("T1", "D1");
        // Runs last, so whatever the preparation sent is forgotten and calls() and requests() show
        // the page's own traffic.
        server->clearRequests();
    }

    // The order matters. Destroying the window takes the page with it, which lets the coroutine in
    // shown end; the task is dropped after that, and the server goes last because a running page
    // may still need it. EXPECT is used for the wait so that the remaining steps run even when it
    // times out.
    void TearDown() override
    {
        window.reset();
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        shown.reset();
        // Objects released with deleteLater() are normally freed by a running event loop. None
        // runs here, so their deletion is forced before the base fixture goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IncidentServerFixture::TearDown();
    }

    // One schedule of another command, so the count that the page reads shows when it has arrived.
    void seedSchedules()
    {
        // Clearing first means a loop that seeds again starts its next round with this single
        // entry, whatever the round before left behind.
        deviceData.schedules.clear();
        deviceData.schedules.insert(kDevice, json::object());
        deviceData.schedules[kDevice]["show logging"] = stored("show logging", "log", "Daily");
    }

    ScheduleServices services()
    {
        // The lookup is evaluated at each call and returns null once sessionOpen is false or when
        // the id is not the connection's. Flipping the flag therefore closes the session
        // underneath a page that is already showing.
        return {*web, *fullCmds, *limits, *icons, toast, log.log(), [this](const QString& id) {
                    return sessionOpen && id == connection->uniqueId() ? std::shared_ptr<const ConnectionData>(connection)
                                                                       : nullptr;
                }};
    }

    // Opens the page and waits until it has read what it reads when it opens.
    void open(const QString& initialCommand = {})
    {
        shown.emplace(SchedulePage::show(window.get(), connection->uniqueId(), initialCommand, services()));
        // The request alone does not prove that its answer has been handled, so a second wait
        // looks for the count in the hint. With one seeded schedule the hint must start with "1 ";
        // the trailing space keeps 1 apart from 10.
        ASSERT_TRUE(waitUntil([this] { return page() && !server->requestsTo(kGetList).isEmpty(); }));
        ASSERT_TRUE(waitUntil([this] { return hint().startsWith(QString::number(deviceData.schedules.value(kDevice).size()) + ' '); }));
    }

    // Looks the page up by object name each time instead of keeping a pointer, so the result is
    // null after the page has gone and never dangles.
    SchedulePage* page() const { return dynamic_cast<SchedulePage*>(UiProbe::find(window.get(), "schedulePage")); }
    bool pageOpen() const { return page() != nullptr && UiProbe::dialogCount(window.get()) > 0; }
    // Gives an empty string while the page or its label does not exist, which lets open() poll it
    // from the start.
    QString hint() const
    {
        const auto* label = page() ? UiProbe::find<QLabel>(page(), "scheduleHint") : nullptr;
        return label ? label->text() : QString();
    }
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    bool waitForTop(const QString& title) const
    {
        return waitUntil([&] { return top() && UiProbe::dialogTitle(top()) == title; });
    }
    // Reads the table of the topmost dialog. The schedule page, the check page and the conflict
    // page each name theirs scheduleTable, so the same call returns different rows depending on
    // which dialog is in front.
    QList<ListRow*> rows() const
    {
        auto* table = dynamic_cast<ScheduleTable*>(UiProbe::find(top(), "scheduleTable"));
        return table ? table->rows() : QList<ListRow*>();
    }
    // Collects elided labels only. Other cells, such as the dropdown of a conflict row, leave no
    // text in the list.
    static QStringList textsOf(const QWidget* row)
    {
        QStringList texts;
        for (QWidget* child : row->findChildren<QWidget*>()) {
            if (auto* label = dynamic_cast<ElidedLabel*>(child))
                texts.append(label->text());
        }
        return texts;
    }
    // Reads the page's state rather than its widgets, so it also works while another dialog covers
    // the page. The page must exist, as the pointer is not checked.
    QStringList typedCommands() const
    {
        QStringList out;
        for (const ScheduleCmdInfo& row : page()->state().commands)
            out.append(row.typedCommand);
        return out;
    }
    // What the one submission sent, "command/description/frequency id" each.
    QStringList upserted() const
    {
        // An empty description leaves two slashes together: "show ver//f3" is the command show ver
        // without a description and with the frequency f3.
        QStringList out;
        for (const json& item : only(kUpsert).bodyJson())
            out.append(QString::fromStdString(item.at("command").get<std::string>() + '/'
                                              + item.at("description").get<std::string>() + '/'
                                              + item.at("frequency").at("id").get<std::string>()));
        return out;
    }

    // Adds commands through the edit page, optionally with another frequency.
    void add(const QString& commands, const QString& description = {}, std::optional<int> frequency = {})
    {
        UiProbe::clickButton(page(), "Add");
        ASSERT_TRUE(waitForTop("New Schedule Command Execution for core-sw-1"));
        UiProbe::typeInto(UiProbe::find<CVTextField>(top(), "scheduleCommand")->editor(), commands);
        UiProbe::typeInto(UiProbe::find<CVTextField>(top(), "scheduleDescription")->editor(), description);
        // Without an index the dropdown stays at the page's own default. The index counts the
        // offered frequencies from zero, so 0 is Hourly and 1 is Daily.
        if (frequency)
            dynamic_cast<PopupDropdown*>(UiProbe::find(top(), "scheduleFrequency"))->choose(*frequency);
        // The snapshot is taken before OK because the wait below ends at the first difference. An
        // add() that leaves the rows exactly as they were would run into the timeout.
        const QStringList before = rowTexts();
        UiProbe::clickButton(top(), "OK");
        // The page takes the entries once the closed edit page has handed them over.
        ASSERT_TRUE(waitUntil([&] { return rowTexts() != before; }));
    }
    // Includes description and frequency id so that replacing a row in place counts as a change
    // too, as when "show ver/audit/f1" becomes "show ver/version/f3".
    QStringList rowTexts() const
    {
        QStringList texts;
        for (const ScheduleCmdInfo& row : page()->state().commands)
            texts.append(row.typedCommand + '/' + row.description + '/' + row.frequency.id);
        return texts;
    }
    // Cancels the page and waits until it has gone.
    void closePage()
    {
        // Presses Cancel on the topmost dialog, so the schedule page itself must be in front.
        // Flushing the deferred deletions afterwards keeps the old page from being found by name
        // when the next one opens.
        UiProbe::clickButton(top(), "Cancel");
        ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The title names the first dialog that the submission should raise: the check page, the
    // conflict page, "Notification" or "Error".
    void submitAndWaitFor(const QString& title)
    {
        // Submit is held back until an earlier submission has ended.
        ASSERT_TRUE(waitUntil([this] { return UiProbe::button(top(), "Submit")->isEnabled(); }));
        ASSERT_TRUE(UiProbe::clickButton(top(), "Submit"));
        ASSERT_TRUE(waitForTop(title));
    }
    // Closes the success notification and waits for the page to go.
    void acknowledgeSuccess()
    {
        ASSERT_TRUE(waitForTop("Notification"));
        UiProbe::clickButton(top(), "OK");
        // Zero dialogs means that the page has closed along with the notification, not just the
        // notification.
        ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 0; }));
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<ConnectionData> connection;
    // Cleared by a test to make the session lookup return null.
    bool sessionOpen = true;
    CapturedLog log;
    std::unique_ptr<FullCmdMgr> fullCmds;
    std::unique_ptr<LimitCmdMgr> limits;
    std::unique_ptr<DeviceIconMgr> icons;
    ToastNotification toast;
    QList<QUrl> opened;
    // The task of the page shown last. It becomes ready when the page has ended, and the optional
    // is empty until a test shows a page.
    std::optional<QCoro::Task<>> shown;
};

TEST_F(SchedulePageTest, OpeningReadsFrequenciesThenTheCountInTheSessionsScope)
{
    // Replaces the seeded entry, so the count is 2. The empty objects are enough because opening
    // the page uses just their number.
    deviceData.schedules.insert(kDevice, json::parse(R"({"show clock":{},"show run":{}})"));
    // Covers the default frequency and the trimming. With three offers a new command takes the
    // third, with two or four it takes the first. The outer spaces of "  show ip  route  " go
    // while the double space inside stays, and a blank command adds no row, marked by a null
    // typed.
    const struct {
        int offered;
        const char* initial;
        const char* typed;
        const char* frequency;
    } cases[] = {{3, "  show ip  route  ", "show ip  route", "Weekly"}, {2, "show ver", "show ver", "Hourly"},
                 {4, "show ver", "show ver", "Hourly"}, {3, "", nullptr, nullptr}, {3, "   ", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        deviceData.frequencys[kDevice.toStdString()] = frequencies(c.offered);
        // Needed in each round: open() waits for a GetList request, and one left from the previous
        // page would satisfy that wait too early.
        server->clearRequests();
        open(c.initial);
        EXPECT_EQ(UiProbe::dialogTitle(top()), "Schedule Command Execution for core-sw-1");
        EXPECT_EQ(hint(), "2 Command Execution Schedulers for core-sw-1");
        EXPECT_EQ(calls(), (QStringList{"POST " + kGetFrequency, "POST " + kGetList}));
        // The web client was set to T1/D1 in SetUp, so T2/D2 here proves that the scope comes from
        // the session.
        for (const HubdeckRequest& request : server->requests())
            EXPECT_EQ(scopeOf(request), "T2/D2") << request.path.toStdString();
        EXPECT_EQ(page()->state().frequencys.size(), c.offered);
        if (c.typed) {
            ASSERT_EQ(rows().size(), 1);
            EXPECT_EQ(textsOf(rows().first()), (QStringList{c.typed, "", c.frequency}));
        } else {
            EXPECT_TRUE(rows().isEmpty());
        }
        closePage();
    }
}

TEST_F(SchedulePageTest, WithoutFrequenciesAddAndEditDoNothingAndSubmitAsksForACommand)
{
    server->route("POST", kGetFrequency, [](const HubdeckRequest&) { return HubdeckReply::fail(7, "No frequency service."); });
    // Shown directly, because open() waits for a count request that is not sent once reading the
    // frequencies has failed. The initial command gets no row either, as there is no frequency to
    // give it.
    shown.emplace(SchedulePage::show(window.get(), connection->uniqueId(), "show ver", services()));
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_EQ(UiProbe::dialogText(top()), "Failed to get the frequency information.\nNo frequency service.");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("Schedule Command Execution for core-sw-1"));
    EXPECT_TRUE(server->requestsTo(kGetList).isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(hint(), "0 Command Execution Schedulers for core-sw-1");

    UiProbe::clickButton(top(), "Add");
    // Nothing signals that a click had no effect, so the pending events are run once and the
    // dialog count must still be 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
    UiProbe::clickButton(top(), "Submit");
    ASSERT_TRUE(waitUntil([this] { return toast.current() != nullptr; }));
    EXPECT_EQ(toast.current()->text(), "Please add at least one command.");
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
}

TEST_F(SchedulePageTest, ACountThatCannotBeReadShowsZeroAndTheRestWorks)
{
    // Only the count fails here. The frequencies have already arrived by then, so the initial
    // command still gets its row and Add keeps working.
    server->route("POST", kGetList, [](const HubdeckRequest&) { return HubdeckReply::fail(9, "Count is down."); });
    shown.emplace(SchedulePage::show(window.get(), connection->uniqueId(), "show ver", services()));
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_EQ(UiProbe::dialogText(top()), "Failed to get the schedule task count information.\nCount is down.");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("Schedule Command Execution for core-sw-1"));
    EXPECT_EQ(hint(), "0 Command Execution Schedulers for core-sw-1");
    EXPECT_EQ(typedCommands(), QStringList{"show ver"});
    add("show run");
    EXPECT_EQ(typedCommands(), (QStringList{"show ver", "show run"}));
}

TEST_F(SchedulePageTest, AddReplacesTheSameTypedCommandAndKeepsAnotherLetterCase)
{
    open();
    // The input is split at commas and trimmed, and the empty part is dropped. Within one input
    // "SHOW VER" counts as a repeat of "show ver", so two rows result.
    add("show ver, show run,, SHOW VER ", "audit", 0);
    EXPECT_EQ(typedCommands(), (QStringList{"show ver", "show run"}));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(textsOf(rows().at(1)), (QStringList{"show run", "audit", "Hourly"}));
    // The same typed command replaces its row in place, and its frequency returns to the default
    // Weekly. "SHOW VER" added separately differs in letter case and becomes a third row.
    add("show ver", "version");
    add("SHOW VER");
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(textsOf(rows().at(0)), (QStringList{"show ver", "version", "Weekly"}));
    EXPECT_EQ(typedCommands(), (QStringList{"show ver", "show run", "SHOW VER"}));
}

TEST_F(SchedulePageTest, DoubleClickEditsTheRowAndTheMenuDeletesIt)
{
    open("show ver");
    add("show run");
    ListRow* first = rows().at(0);
    UiProbe::doubleClick(first, first->rect().center());
    ASSERT_TRUE(waitForTop("Edit Schedule Command Execution for core-sw-1"));
    EXPECT_EQ(page()->state().selection, 0);
    auto* command = UiProbe::find<CVTextField>(top(), "scheduleCommand");
    EXPECT_EQ(command->text(), "show ver");
    EXPECT_TRUE(command->lineEdit()->isReadOnly());
    QPlainTextEdit* description = UiProbe::find<CVTextField>(top(), "scheduleDescription")->textEdit();
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(waitUntil([&] { return description->hasFocus(); }));
    UiProbe::typeInto(description, "first line");
    // Return has to add a line break to the description instead of confirming the dialog; the
    // stored text below contains the break.
    QTest::keyClick(description, Qt::Key_Return);
    UiProbe::typeInto(description, "second line");
    auto* frequency = dynamic_cast<PopupDropdown*>(UiProbe::find(top(), "scheduleFrequency"));
    EXPECT_EQ(frequency->text(), "Weekly");
    // Index 1 is Daily with interval 1, and the sentence below the dropdown follows the choice at
    // once, before OK.
    frequency->choose(1);
    EXPECT_EQ(frequency->text(), "Daily");
    EXPECT_EQ(UiProbe::find<QLabel>(top(), "scheduleFrequencyLine")->text(),
              "Primary frequency for device core-sw-1 is every 1 day");
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return page()->state().commands.at(0).frequency.id == "f2"; }));
    const ScheduleCmdInfo edited = page()->state().commands.at(0);
    EXPECT_EQ(edited.typedCommand, "show ver");
    EXPECT_EQ(edited.description, "first line\nsecond line");
    EXPECT_EQ(edited.frequency.id, "f2");

    // Rows are fetched again after the edit, as the table may have replaced its widgets.
    ListRow* second = rows().at(1);
    UiProbe::rightClick(second, second->rect().center());
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(page()->state().selection, 1);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Edit");
    // Clicks at the position of the second action, so the menu handles a real mouse event and
    // closes as it would for a user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    ASSERT_TRUE(waitForTop("Warning"));
    EXPECT_EQ(UiProbe::dialogText(top()), "Are you sure you want to delete the selected item?");
    EXPECT_EQ(UiProbe::buttonTexts(top()), (QStringList{"No", "Yes"}));
    UiProbe::clickButton(top(), "No");
    ASSERT_TRUE(waitForTop("Schedule Command Execution for core-sw-1"));
    EXPECT_EQ(rows().size(), 2);
    // Answering No left row 1 selected, so the handler called directly asks about that same row.
    // It is spawned rather than awaited because it cannot finish until the test answers the
    // warning.
    spawnGuarded(page()->onPressedButtonDelete());
    ASSERT_TRUE(waitForTop("Warning"));
    UiProbe::clickButton(top(), "Yes");
    ASSERT_TRUE(waitUntil([this] { return rows().size() == 1; }));
    EXPECT_EQ(typedCommands(), QStringList{"show ver"});
    EXPECT_FALSE(page()->state().selection);
    // Editing and deleting change only the page's own list; the server hears of it at Submit.
    EXPECT_TRUE(server->requestsTo(kUpsert).isEmpty());

    // The edited entry goes out with its new description and frequency.
    submitAndWaitFor("Notification");
    EXPECT_EQ(upserted(), QStringList{"show ver/first line\nsecond line/f2"});
    EXPECT_EQ(only(kUpsert).bodyJson().at(0).at("deviceId"), "dev-1");
}

TEST_F(SchedulePageTest, TheCheckPageDecidesBetweenFullAndTypedCommands)
{
    // "sh int gi0/1" has the full form "show interface gi0/1": Execute sends that, No sends the
    // text as typed. "SHOW IP ROUTE" goes out in lower case either way, without being proposed.
    const struct {
        const char* answer;
        QStringList sent; // none: nothing is sent and the page stays open
    } cases[] = {{"Execute", {"show interface gi0/1//f3", "show ip route//f3"}},
                 {"No", {"sh int gi0/1//f3", "show ip route//f3"}},
                 {"Cancel", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server->clearRequests();
        open();
        add("sh int gi0/1, SHOW IP ROUTE");
        submitAndWaitFor("Check for Full CLI Command");
        // Only the command whose full form differs beyond letter case is proposed.
        ASSERT_EQ(rows().size(), 1);
        EXPECT_EQ(textsOf(rows().first()), (QStringList{"sh int gi0/1", "show interface gi0/1", "switch"}));
        EXPECT_EQ(UiProbe::buttonTexts(top()), (QStringList{"Cancel", "No", "Execute"}));
        UiProbe::clickButton(top(), c.answer);
        if (c.sent.isEmpty()) {
            ASSERT_TRUE(waitForTop("Schedule Command Execution for core-sw-1"));
            QCoreApplication::processEvents();
            // No conflict check has been sent either, which shows that the full command question
            // comes before it.
            EXPECT_TRUE(server->requestsTo(kCheck).isEmpty());
            EXPECT_TRUE(server->requestsTo(kUpsert).isEmpty());
            closePage();
        } else {
            acknowledgeSuccess();
            EXPECT_EQ(upserted(), c.sent);
            EXPECT_EQ(scopeOf(only(kUpsert)), "T2/D2");
            ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        seedSchedules();
    }
}

TEST_F(SchedulePageTest, ConflictsOfEachKindAreResolvedOnTheirPage)
{
    json& held = deviceData.schedules[kDevice];
    // The new rows all use Weekly. "show ver" has the same description but another frequency, kind
    // 0; "show run" the same frequency but another description, kind 1; "show clock" differs in
    // both, kind 2. "show new" is not held and raises no conflict.
    held["show ver"] = stored("show ver", "version", "Hourly");
    held["show run"] = stored("show run", "config", "Weekly");
    held["show clock"] = stored("show clock", "time", "Hourly");
    open();
    add("show ver", "version");
    add("show run", "running config");
    add("show clock", "clock");
    add("show new");
    submitAndWaitFor("Reslove Schedule Command Execution Conflict");
    ASSERT_NE(UiProbe::find<QLabel>(top(), "scheduleConflictTotal"), nullptr);
    EXPECT_EQ(UiProbe::find<QLabel>(top(), "scheduleConflictTotal")->text(), "Total: 3");
    // Three schedules held here plus the seeded "show logging" make 4.
    EXPECT_EQ(page()->state().taskCount, 4);
    // The running submission holds Submit back.
    EXPECT_FALSE(UiProbe::button(DialogEntry::containing(page()), "Submit")->isEnabled());
    EXPECT_EQ(scopeOf(only(kCheck)), "T2/D2");
    ASSERT_EQ(rows().size(), 3);
    const auto* conflictPage = dynamic_cast<ScheduleConflictPage*>(UiProbe::find(top(), "scheduleConflictPage"));
    ASSERT_NE(conflictPage, nullptr);
    QStringList kinds;
    for (const ScheduleConflict& conflict : conflictPage->state().conflicts())
        kinds.append(conflict.command + '=' + QString::number(conflict.kind));
    EXPECT_EQ(kinds, (QStringList{"show ver=0", "show run=1", "show clock=2"}));
    EXPECT_EQ(conflictPage->state().getConflictTip(1), "show run\n\n  Old Setting:\n      config\n \n"
                                                       "  New Setting:\n      running config\n \n"
                                                       "Create by: creator\nLast Modified by: editor");
    EXPECT_EQ(textsOf(rows().at(2)).mid(0, 2), (QStringList{"show clock", "Settings conflict"}));

    // Skip the description clash; the other two stay Overwrite.
    auto* action = dynamic_cast<PopupDropdown*>(UiProbe::find(rows().at(1), "scheduleConflictAction"));
    EXPECT_EQ(action->text(), "Overwrite");
    action->choose(1);
    // The dropdown is looked up again at each poll, because a new choice may rebuild the row and
    // leave the old pointer invalid.
    ASSERT_TRUE(waitUntil([this] {
        auto* now = dynamic_cast<PopupDropdown*>(UiProbe::find(rows().at(1), "scheduleConflictAction"));
        return now && now->text() == "Skip";
    }));
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitForTop("Notification"));
    // The skipped "show run" is missing, while the overwritten commands and the new one keep the
    // order of the page's rows.
    EXPECT_EQ(upserted(), (QStringList{"show ver/version/f3", "show clock/clock/f3", "show new//f3"}));

    // The notification's link opens the schedule manager and leaves the notification open.
    UiProbe::find<QAbstractButton>(top(), "scheduleNotificationLink")->click();
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("redirect_url", QUrl::FullyDecoded),
              "/stellbayManager.html?t=T2&d=D2&ac=refresh-cli-list&ap=null#/schedule-cli-commands?deviceId=dev-1");
    EXPECT_EQ(UiProbe::dialogTitle(top()), "Notification");
    acknowledgeSuccess();
}

TEST_F(SchedulePageTest, SkippingEveryConflictSendsNothingAndSucceeds)
{
    deviceData.schedules[kDevice]["show ver"] = stored("show ver", "version", "Hourly");
    open("show ver");
    submitAndWaitFor("Reslove Schedule Command Execution Conflict");
    dynamic_cast<PopupDropdown*>(UiProbe::find(rows().at(0), "scheduleConflictAction"))->choose(1);
    UiProbe::clickButton(top(), "OK");
    acknowledgeSuccess();
    // The only command was skipped, so there is nothing to submit, yet the page still reports
    // success and closes.
    EXPECT_TRUE(server->requestsTo(kUpsert).isEmpty());
    EXPECT_TRUE(shown && waitUntil([this] { return shown->isReady(); }));
}

TEST_F(SchedulePageTest, CancellingTheConflictPageOrAFailedRequestKeepsThePageAndItsRows)
{
    deviceData.schedules[kDevice]["show ver"] = stored("show ver", "version", "Hourly");
    open("show ver");
    submitAndWaitFor("Reslove Schedule Command Execution Conflict");
    UiProbe::clickButton(top(), "Cancel");
    ASSERT_TRUE(waitForTop("Schedule Command Execution for core-sw-1"));
    EXPECT_TRUE(server->requestsTo(kUpsert).isEmpty());

    for (const QString& failing : {kCheck, kUpsert}) {
        SCOPED_TRACE(failing.toStdString());
        // Seeding again removes the held "show ver". Otherwise the conflict page would come up
        // before the error that this round waits for.
        seedSchedules();
        server->route("POST", failing, [](const HubdeckRequest&) { return HubdeckReply::fail(3, "Scheduler is busy."); });
        submitAndWaitFor("Error");
        EXPECT_EQ(UiProbe::dialogText(top()), "Failed to schedule the command.\nScheduler is busy.");
        UiProbe::clickButton(top(), "OK");
        ASSERT_TRUE(waitForTop("Schedule Command Execution for core-sw-1"));
        EXPECT_EQ(typedCommands(), QStringList{"show ver"});
        // Puts the normal routes back, so that in the second round the check succeeds and the
        // failure comes from the submission itself.
        deviceData.install(*server);
    }
    // The same page submits once the server is back.
    server->clearRequests();
    submitAndWaitFor("Notification");
    EXPECT_EQ(upserted(), QStringList{"show ver//f3"});
}

TEST_F(SchedulePageTest, AnUnknownDeviceTypeIsLoggedAndNothingIsSent)
{
    connection->subType = 99;
    open("show ver");
    UiProbe::clickButton(top(), "Submit");
    // This stop raises no dialog, so the log line is the sign that the submission has run as far
    // as it will.
    ASSERT_TRUE(waitUntil([this] { return log.contains("get device type fail"); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->requestsTo(kCheck).isEmpty());
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
}

TEST_F(SchedulePageTest, AClosedSessionReadsNothingAndSubmitsNothing)
{
    sessionOpen = false;
    // With no session the lookup returns null, nothing is requested and the host name in title and
    // hint stays empty. open() would wait for a request that never comes.
    shown.emplace(SchedulePage::show(window.get(), connection->uniqueId(), "show ver", services()));
    ASSERT_TRUE(waitForTop("Schedule Command Execution for "));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(hint(), "0 Command Execution Schedulers for ");

    // A session that closes while the page is open: Submit sends nothing.
    sessionOpen = true;
    closePage();
    open("show ver");
    // The page looks the session up again when Submit is pressed, so the one it found on opening
    // does not carry it through.
    sessionOpen = false;
    UiProbe::clickButton(top(), "Submit");
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->requestsTo(kCheck).isEmpty());
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
}

TEST_F(SchedulePageTest, TheManagerLinkOpensTheDevicesSchedules)
{
    open();
    UiProbe::find<QAbstractButton>(top(), "scheduleManagerLink")->click();
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    const QUrlQuery query(opened.first());
    EXPECT_EQ(query.queryItemValue("ticket"), "web-ticket-1");
    // The link carries the session's tenant and domain, not the T1/D1 that the web client was left
    // with.
    EXPECT_EQ(query.queryItemValue("redirect_url", QUrl::FullyDecoded),
              "/stellbayManager.html?t=T2&d=D2&ac=refresh-cli-list&ap=null#/schedule-cli-commands?deviceId=dev-1");
}

} // namespace
