/*
 * Drives the publish dialog through its real widgets against a scripted Hubdeck server and checks
 * the JSON that arrives there, the dialogs that follow and the web address the result link opens.
 * openSession comes first in a test: it creates the sessions and the connection that open and
 * services dereference. open then starts the dialog as a coroutine task held in shown, and the
 * test types, ticks and presses Post. That task has to finish before it is dropped, either through
 * closeNotification or because TearDown destroys the window. PublishPageState::ownerWarning is
 * static and outlives a test, so SetUp puts it back.
 */
#include "varnel/view/automation/publish_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QUrlQuery>

#include "tests/support/await_task.h"
#include "tests/support/gunzip.h"
#include "tests/support/hubdeck_device_data.h"
#include "tests/support/hubdeck_incidents.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/session_log_addon.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/text_check_box.h"

namespace {

using json = nlohmann::ordered_json;

const QString kPublish = QStringLiteral("/Varnel/Publish");

// ownLog is declared before loginStatus because loginStatus is constructed from it. connection
// points to an object found through the manager inside sessions, so it is usable just as long as
// sessions lives.
class PublishPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiProbe::prepare();
        // Moves the pointer towards a corner off the screen, so that it does not hover over the
        // widgets under test.
        QCursor::setPos(-100, -100);
        // Ticking the box in the owner warning turns this static flag off for the whole process.
        // Without the reset, a later test in the same run would miss the warning.
        PublishPageState::ownerWarning = true;
        window = UiProbe::makeWindow();
    }

    // Destroying the window ends a dialog that a test left open, as the owner test does after its
    // last Cancel. The task must then complete, and it is dropped only after that wait. shown is
    // empty when closeNotification already finished the dialog, and the wait is skipped.
    void TearDown() override
    {
        window.reset();
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        shown.reset();
        // Objects released with deleteLater go away when their event is handled. Sending those
        // events here removes them while the fixture's members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A server session with two recorded outputs, its incident's map edited by that user, and a
    // session log file of that size.
    void openSession(const QByteArray& settings, const QString& editor, qint64 logSize)
    {
        // The settings are configuration text in INI form. An empty array adds no setting, and the
        // size limit test passes its limit this way.
        sessions = std::make_unique<OpenSessions>(settings);
        deviceData.install(sessions->server);
        incidents.install(sessions->server, sessions->data);
        // A press on the result link first asks for a web ticket and then opens the address.
        // Without this answer the link would have no ticket to put in it.
        sessions->server.route("POST", "/auth/exchange/ticket/apply",
                               [](const HubdeckRequest&) { return HubdeckReply::ok("web-ticket-1"); });
        // Records the address instead of starting a browser, and returns true to report that it
        // was opened.
        sessions->web->setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        incidents.maps["map-1"] = json::parse(R"({"title":"Core map","editor":{"opUserId":"","opUser":"Bob"}})");
        // The editor's id decides which owner warning appears. Empty gives none, "user-1" is the
        // user logged in below and gives the own warning, and another id gives the warning that
        // names opUser.
        incidents.maps["map-1"]["editor"]["opUserId"] = editor.toStdString();
        loginStatus.setLogin(sessions->server.baseUrl(), "user-1", "Alice");
        // The database has to be open before the two outputs are saved into it further down.
        awaitTask(sessions->localCmdDb->openDb());

        auto data = OpenSessions::serverDevice("edge-1", "D1", "dev-1");
        data->tenantId = "T1";
        sessions->open(data);
        connection = sessions->mgr->find(data->uniqueId());
        ASSERT_NE(connection, nullptr);
        IncidentInfo incident;
        incident.incidentId = "inc-1";
        incident.name = "Outage in building one";
        connection->setIncident(incident);
        // The selected map and runbook show up in three places: the "Core map/Triage" label, the
        // runbookId of the post and the id and rba values of the result address.
        sessions->incidentMgr->setCurSelMap("inc-1", "map-1", "Core map");
        sessions->incidentMgr->setCurSelRunbook("inc-1", "rb-1", "Triage");

        CliRecorder& recorder = connection->cliRecorder();
        recorder.add(0, "show version");
        recorder.add(4, "show clock");
        QList<LocalCmd> outputs;
        for (int i = 0; i < 2; ++i) {
            LocalCmd cmd;
            cmd.connId = data->uniqueId();
            // Time and command are copied from recorder entry i, so the stored output and the
            // recorded entry describe the same command.
            cmd.time = recorder.timeOf(i);
            cmd.command = recorder.entries().at(static_cast<size_t>(i)).cmd;
            // The first text is 14 characters repeated 2000 times, which makes dataSize 28000. Its
            // UTF-8 form takes 30000 bytes, because the accented letter needs two, so mixing up
            // characters and bytes would show in the decoded attachment.
            cmd.data = i == 0 ? QString("Version 9.1 \u00e9\n").repeated(2000) : QStringLiteral("10:00:00 UTC\n");
            cmd.dataSize = cmd.data.size();
            awaitTask(sessions->localCmdDb->saveCommand(cmd));
            // The text is dropped once it is saved, and the list given to the pane keeps just the
            // size. The text that the first test decodes therefore has to come from the local
            // command database.
            cmd.data.clear();
            outputs.append(cmd);
        }
        connection->cmparePaneController().setCmdList(outputs);

        logPath = sessions->dir.file("edge-1.log");
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // The pattern is 9 bytes long, and the extra repeat covers the remainder before the cut.
        // For 5000 bytes, 5000 / 9 + 1 gives 556 repeats or 5004 bytes, and left trims them to
        // exactly 5000.
        logBytes = QByteArray("log line\n").repeated(static_cast<qsizetype>(logSize / 9 + 1)).left(logSize);
        log.write(logBytes);
        log.close();
        connection->attachSessionLog();
        // The file is written and closed before logging is turned on for it, since the first test
        // expects exactly logBytes back from the attachment.
        connection->sessionLogAddon().turnOnSessionLog(logPath);
    }

    PublishServices services()
    {
        return {*sessions->mgr, *sessions->incidentMgr, *sessions->localCmdDb, *sessions->web, loginStatus,
                sessions->config, sessions->log.log()};
    }
    // show returns while the dialog is still running, so its task is kept in shown and the event
    // loop turns until the page can be found. "selected text" becomes the initial message.
    void open(std::optional<LocalCmd::Time> recordTime = {})
    {
        shown.emplace(PublishPage::show(window.get(), connection->data().uniqueId(), "selected text", recordTime, services()));
        ASSERT_TRUE(waitUntil([this] { return page() != nullptr; }));
    }
    // Gives null when no page is found, which lets the tests use it to tell whether the page is
    // still open.
    PublishPage* page() const { return dynamic_cast<PublishPage*>(UiProbe::find(window.get(), "publishPage")); }
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    bool waitForTop(const QString& title) const
    {
        // top() is null while no dialog is open, for example between one closing and the next
        // appearing, so it is tested before its title is read.
        return waitUntil([&] { return top() && UiProbe::dialogTitle(top()) == title; });
    }
    void tick(const char* name) { UiProbe::find<TextCheckBox>(page(), name)->box()->click(); }
    // Checks the menu's action directly, without opening the menu. It adds to what is already
    // checked and does nothing when no item has that text.
    void choose(const QString& item)
    {
        for (QAction* action : UiProbe::find<QMenu>(page(), "publishAttachmentMenu")->actions()) {
            if (action->text() == item)
                action->setChecked(true);
        }
    }
    void post(const QString& headline)
    {
        UiProbe::typeInto(UiProbe::find<CVTextField>(page(), "publishHeadline")->editor(), headline);
        ASSERT_TRUE(UiProbe::clickButton(top(), "Post"));
    }
    // Reads the items listed in the notification on top. mid(2) drops the two characters that
    // stand before the item's name in the label.
    QStringList postedItems() const
    {
        QStringList items;
        for (const CVLabel* label : top()->findChildren<CVLabel*>("publishPostedItem"))
            items.append(label->text().mid(2));
        return items;
    }
    // Waits for the whole publish task to end, not just for the button press. The reset leaves
    // shown empty, so the same test can open the page again and TearDown has nothing left to wait
    // for.
    void closeNotification()
    {
        ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
        ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
        shown.reset();
    }
    // Undoes the attachment's encoding in reverse order: base64 text back to bytes, then gzip back
    // to the content. A missing "content" key throws and so fails the test.
    static QByteArray decoded(const json& attachment)
    {
        return gunzip(QByteArray::fromBase64(QByteArray::fromStdString(attachment.at("content").get<std::string>())));
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<OpenSessions> sessions;
    HubdeckDeviceData deviceData;
    HubdeckIncidents incidents;
    CapturedLog ownLog;
    LoginStatus loginStatus{ownLog.log()};
    Connection* connection = nullptr;
    QString logPath;
    QByteArray logBytes;
    QList<QUrl> opened;
    std::optional<QCoro::Task<>> shown;
};

TEST_F(PublishPageTest, PostsTheCheckedRecordAndTheSessionLogThatTheServerDecodes)
{
    openSession({}, {}, 5000);
    open();
    EXPECT_EQ(UiProbe::dialogTitle(top()), "Share for edge-1");
    // The 22 characters of the name are cut to the first 15, "Outage in build", before the dots
    // and the incident's id.
    EXPECT_EQ(UiProbe::find<CVLabel>(page(), "publishIncident")->text(), "Outage in build...(inc-1)");
    EXPECT_EQ(UiProbe::find<CVLabel>(page(), "publishMapRunbook")->text(), "Core map/Triage");
    // Without a selection only the last record is checked.
    EXPECT_EQ(page()->state().checked, (QList<bool>{false, true}));
    // "show clock" is already checked, so this adds a second record. The summary below follows the
    // order of the records and not the order of the clicks.
    choose("show version");
    choose("Session Log File");
    EXPECT_EQ(page()->state().summary(), "show version, show clock, Session Log File");
    tick("publishCreateNodes");
    tick("publishShowInMap");
    post("Link down");
    ASSERT_TRUE(waitForTop("Notification"));
    EXPECT_EQ(postedItems(), (QStringList{"Incident Message", "CLI Findings", "Map Note", "Runbook Node",
                                          "Attached Session Log File"}));

    ASSERT_EQ(deviceData.posts.size(), 1u);
    const json body = deviceData.posts.at(0);
    EXPECT_EQ(body.at("headLine"), "Link down");
    EXPECT_EQ(body.at("message"), "selected text");
    // The message was not edited, so message and note both carry the selected text that open
    // passed in.
    EXPECT_EQ(body.at("note"), "selected text");
    EXPECT_EQ(body.at("incidentId"), "inc-1");
    EXPECT_EQ(body.at("runbookId"), "rb-1");
    EXPECT_EQ(body.at("createMessageNode"), true);
    const json& attachments = body.at("attachments");
    ASSERT_EQ(attachments.size(), 3u);
    EXPECT_EQ(attachments.at(0).at("type"), 1);
    EXPECT_EQ(attachments.at(0).at("name"), "show version");
    // The comparison is made on UTF-8 bytes, so a wrong text encoding or a shortened output would
    // fail here.
    EXPECT_EQ(decoded(attachments.at(0)), QString("Version 9.1 \u00e9\n").repeated(2000).toUtf8());
    EXPECT_EQ(attachments.at(1).at("name"), "show clock");
    EXPECT_EQ(attachments.at(2).at("type"), 2);
    // The attachment is named after the log file alone, without its directory.
    EXPECT_EQ(attachments.at(2).at("name"), "edge-1.log");
    EXPECT_EQ(decoded(attachments.at(2)), logBytes);
    EXPECT_EQ(attachments.at(2).at("isCompressed"), true);

    UiProbe::find<Link>(top(), "publishResultLink")->click();
    // The press first waits for the ticket from the server, so the address arrives later and
    // cannot be checked straight after the click.
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    // The inner address is percent-encoded as one query value. Full decoding gives it back with
    // its own "&" signs, ready for a plain comparison.
    const QString target = QUrlQuery(opened.first()).queryItemValue("redirect_url", QUrl::FullyDecoded);
    EXPECT_EQ(target, "map.html?t=T1&d=D1&id=map-1&rba=rb-1&i=inc-1&rbNodeId=node-1");
    closeNotification();
}

// Runs three posts on one session. In the first the logged-in user is the map's editor, and the
// warning is ticked away. The second then goes straight to the notification. In the third another
// user is the editor, and the warning appears although the flag is off.
TEST_F(PublishPageTest, TheOwnWarningStopsShowingOnceDismissedWhileAnotherEditorsAlwaysShows)
{
    openSession({}, "user-1", 100);
    open();
    tick("publishShowInMap");
    post("first");
    ASSERT_TRUE(waitForTop("Information"));
    bool ownText = false;
    // The warning has several labels and the text has no name to look it up by, so its beginning
    // is searched for among all of them.
    for (const CVLabel* label : top()->findChildren<CVLabel*>())
        ownText = ownText || label->text().startsWith("You are the current map owner, and please save any changes");
    EXPECT_TRUE(ownText);
    UiProbe::find<TextCheckBox>(top(), "publishOwnerDontShow")->box()->click();
    // The tick takes effect at once, before Continue is pressed.
    EXPECT_FALSE(PublishPageState::ownerWarning);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Continue"));
    ASSERT_TRUE(waitForTop("Notification"));
    closeNotification();

    open();
    tick("publishShowInMap");
    post("second");
    ASSERT_TRUE(waitForTop("Notification"));
    closeNotification();
    EXPECT_EQ(deviceData.posts.size(), 2u);

    // Just the id changes on the server. The name stays "Bob", and that is the name the next
    // warning shows.
    incidents.maps["map-1"]["editor"]["opUserId"] = "user-2";
    open();
    tick("publishShowInMap");
    post("third");
    ASSERT_TRUE(waitForTop("Information"));
    EXPECT_EQ(UiProbe::answer(window.get(), "Cancel"),
              "Information: Bob is currently the owner of the map, and any unsaved changes made by map owner will be "
              "lost if you click 'Continue'.\nPlease remind Bob to save the map first.");
    // Cancel stops the third post before it is sent, so the count stays at 2. The page remains
    // open and TearDown ends it with the window.
    EXPECT_EQ(deviceData.posts.size(), 2u);
    EXPECT_NE(page(), nullptr);
}

// The setting of 1 stands for 1M, or 1048576 bytes, and the log is one byte larger. The post still
// goes out after the warning, but without the log.
TEST_F(PublishPageTest, ASessionLogOverTheSaveLimitIsSkippedWithTheLimitWarning)
{
    openSession("[localcmd]\nsavecmd.data.maxsize=1\n", {}, 1048577);
    open();
    choose("Session Log File");
    post("big log");
    ASSERT_TRUE(waitForTop("Warning"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: The CLI Command Result text has exceeded the limit size (1M)");
    ASSERT_TRUE(waitForTop("Notification"));
    EXPECT_FALSE(postedItems().contains("Attached Session Log File"));
    ASSERT_EQ(deviceData.posts.size(), 1u);
    // The key is missing altogether instead of holding an empty list. The last record, which
    // starts checked, is not sent either.
    EXPECT_FALSE(deviceData.posts.at(0).contains("attachments"));
    closeNotification();
}

// Covers two ways a post can stop: the page refuses blank input itself, and the server refuses a
// valid post. The page stays open after both, so the user's input is kept.
TEST_F(PublishPageTest, ABlankPostIsRefusedAndAFailedPostKeepsThePage)
{
    openSession({}, {}, 10);
    open();
    // The message starts as "selected text", so it has to be cleared before the page counts as
    // blank.
    UiProbe::find<CVTextField>(page(), "publishMessage")->setText({});
    ASSERT_TRUE(UiProbe::clickButton(top(), "Post"));
    ASSERT_TRUE(waitForTop("Information"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"),
              "Information: Please enter the Headline or Message, or both to ensure a successful posting.");
    // This later route takes the place of the one that accepts posts. The server's own message
    // becomes the second line of the error box.
    sessions->server.route("POST", kPublish, [](const HubdeckRequest&) { return HubdeckReply::fail(500, "post refused"); });
    post("x");
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Error: Failed to post to Corvane Hubdeck.\npost refused");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(UiProbe::find<CVTextField>(page(), "publishHeadline")->text(), "x");
    // Ends the dialog, so that the task TearDown waits for can complete.
    UiProbe::clickButton(top(), "Cancel");
}

} // namespace
