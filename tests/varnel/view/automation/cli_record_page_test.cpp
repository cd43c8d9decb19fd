/*
 * Tests the page that lists the commands recorded for a session, with its search, its menu, the
 * full command editor and the export of an output. record() opens a session and fills the local
 * database, then open() shows the page for that session, so a test calls them in this order. Row 0
 * is the newest record. Actions that open a further dialog are started without waiting for them,
 * because they finish only after the test has answered that dialog. The server, the file dialogs
 * and the process exit are replaced by test doubles.
 */
#include "varnel/view/automation/cli_record_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableView>

#include "tests/support/await_task.h"
#include "tests/support/fake_connection_dialogs.h"
#include "tests/support/fake_platform.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/util/guarded_task.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/view/automation/cli_record_model.h"
#include "varnel/view/automation/full_cmd_edit_page.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/cli_data_view.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/util_functions.h"

namespace {

class CliRecordPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiProbe::prepare();
        // Keeps the pointer away from the window, so that hovering cannot affect what the tests
        // see.
        QCursor::setPos(-100, -100);
        window = UiProbe::makeWindow();
        // The database must be open before record() saves anything into it.
        awaitTask(sessions.localCmdDb->openDb());
        loginStatus.setLogin(sessions.server.baseUrl(), "user-1", "Alice");
        icons = std::make_unique<DeviceIconMgr>(*sessions.web, sessions.config, sessions.fileSys,
                                                [] { return DeviceIconMgr::Domain{"T1", "D1"}; });
    }

    void TearDown() override
    {
        // Destroying the window takes its dialogs along, which lets the task in shown finish.
        // Objects waiting for deleteLater are then deleted here, while the services in the fixture
        // still exist.
        window.reset();
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        shown.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a session and stores n outputs for it, one second apart, the newest last.
    void record(std::shared_ptr<ConnectionData> data, int n, const QString& bigOutput = {})
    {
        sessions.open(data);
        id = data->uniqueId();
        for (int i = 0; i < n; ++i) {
            LocalCmd cmd;
            cmd.connId = id;
            cmd.time = LocalCmd::Time(std::chrono::seconds(1700000000 + i));
            // Odd numbers give "show ver" and even ones "display clock", so with an even n the
            // newest record is a "show ver": four records end with "show ver 3".
            cmd.command = i % 2 ? QString("show ver %1").arg(i) : QString("display clock %1").arg(i);
            // The big output replaces only that of the last record, which is the one shown in row
            // 0.
            cmd.data = i == n - 1 && !bigOutput.isEmpty() ? bigOutput : "output " + QString::number(i);
            cmd.dataSize = cmd.data.size();
            awaitTask(sessions.localCmdDb->saveCommand(cmd));
        }
    }
    CliRecordServices services()
    {
        ScheduleServices schedule{*sessions.web, *sessions.fullCmdMgr, *sessions.limitCmdMgr, *icons, toast,
                                  sessions.log.log(), [this](const QString& uniqueId) -> std::shared_ptr<const ConnectionData> {
                                      const Connection* found = sessions.mgr->find(uniqueId);
                                      // A session that is not found gives a null pointer, not an
                                      // error.
                                      return found ? found->connectionData() : nullptr;
                                  }};
        return {schedule, {*sessions.web, *sessions.fullCmdMgr, loginStatus}, {fileDialogs, sessions.fileSys},
                *sessions.localCmdDb, utils, *sessions.fullCmdMgr};
    }
    void open()
    {
        shown.emplace(CliRecordPage::show(window.get(), id, services()));
        // The list is loaded after the page appears. At least one record must have been stored, or
        // this wait runs out.
        ASSERT_TRUE(waitUntil([this] { return page() && page()->model().records().size() > 0; }));
    }
    // Looked up on each call, because a test may open the page more than once. Null while no page
    // is open.
    CliRecordPage* page() const { return dynamic_cast<CliRecordPage*>(UiProbe::find(window.get(), "cliRecordPage")); }
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return page()->model().index(row, column).data(role).toString();
    }

    // Declared first and therefore destroyed last, since the login status, the icons and the
    // utilities below are built from its parts.
    OpenSessions sessions;
    LoginStatus loginStatus{sessions.log.log()};
    RecordingProcessExit processExit;
    FakeConnectionDialogs dialogs;
    ScriptedFileDialogs fileDialogs;
    ToastNotification toast;
    std::unique_ptr<DeviceIconMgr> icons;
    UtilFunctions utils{{*sessions.mgr, *sessions.connectionDataMgr, dialogs, *sessions.web, loginStatus,
                         *sessions.incidentMgr, sessions.config, sessions.log.log(), processExit}};
    std::unique_ptr<QWidget> window;
    QString id;
    std::optional<QCoro::Task<>> shown;
};

TEST_F(CliRecordPageTest, FifteenHundredRecordsShowTheNewestThousandAndOne)
{
    record(OpenSessions::serverDevice("edge-1", "D1", "dev-1"), 1500);
    open();
    EXPECT_EQ(UiProbe::dialogTitle(top()), "View CLI Records");
    EXPECT_EQ(page()->counter(), "Items: 1001/1001");
    EXPECT_EQ(page()->table()->model()->rowCount(), 1001);
    EXPECT_EQ(cell(0, 0), "show ver 1499");
    // Rows run from 1499 downwards, so row 1000 holds 1499 - 1000 = 499, and the 499 oldest of the
    // 1500 records are left out.
    EXPECT_EQ(cell(1000, 0), "show ver 499");
    EXPECT_EQ(cell(0, 1), "Show Command");
    EXPECT_EQ(cell(0, 2), QString::number(QString("output 1499").size()));
}

TEST_F(CliRecordPageTest, ASearchInCapitalsFindsAndHighlightsAndClearingShowsAllWithoutSelection)
{
    record(OpenSessions::serverDevice("edge-1", "D1", "dev-1"), 6);
    open();
    page()->table()->selectRow(0);
    // Of the six commands only "show ver 3" contains this text when case is ignored. The match
    // role gives where it starts, which is 5, after "show ", and -1 when there is no search.
    page()->search("VER 3");
    EXPECT_EQ(page()->counter(), "Items: 1/6");
    EXPECT_EQ(cell(0, 0), "show ver 3");
    EXPECT_EQ(cell(0, 0, CliRecordModel::kMatchRole), "5");
    EXPECT_FALSE(page()->selectedRow().has_value());
    page()->table()->selectRow(0);
    page()->search({});
    EXPECT_EQ(page()->counter(), "Items: 6/6");
    EXPECT_EQ(cell(0, 0, CliRecordModel::kMatchRole), "-1");
    EXPECT_FALSE(page()->selectedRow().has_value());
}

TEST_F(CliRecordPageTest, TheMenuOfALocalSessionOnlyViewsWhileAServerOneOffersEveryAction)
{
    const struct {
        std::shared_ptr<ConnectionData> data;
        QStringList items;
    } cases[] = {{OpenSessions::local("lab"), {"View Command Data"}},
                 {OpenSessions::serverDevice("edge-1", "D1", "dev-1"),
                  {"View Command Data", "", "Add to Full Command Definition", "Save Command Output",
                   "Schedule Command Execution"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.size());
        record(c.data, 2);
        open();
        page()->table()->selectRow(0);
        QMenu* menu = page()->contextMenu();
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts.append(action->text());
        EXPECT_EQ(texts, c.items);
        // The caller owns the menu that contextMenu() returns.
        delete menu;
        top()->dismiss();
        ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
        shown.reset();
        // The closed page has to be really gone, or page() could find it instead of the one opened
        // in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CliRecordPageTest, AddingAFullCommandOpensTheEditorOnTheRecordAndCommitsTheTickedTypes)
{
    auto data = OpenSessions::serverDevice("edge-1", "D1", "dev-1");
    data->tenantId = "T1";
    data->subType = 3;
    record(data, 4);
    open();
    page()->table()->selectRow(0);
    ASSERT_EQ(cell(0, 0), "show ver 3");
    EXPECT_EQ(cell(0, 1), "Show Command");
    sessions.server.clearRequests();
    // Not awaited, as the task goes on until the editor is closed, and it is this test that has to
    // fill it in and click Save.
    spawnGuarded(page()->onAddFullCommand());
    ASSERT_TRUE(waitUntil([this] { return top() && UiProbe::dialogTitle(top()) == "New Command"; }));
    auto* editor = UiProbe::find<FullCmdEditPage>(top(), "fullCmdEditPage");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(UiProbe::find<CVTextField>(top(), "fullCmdCommand")->text(), "show ver 3");
    EXPECT_EQ(editor->state().mode, CommandModeType::unknown);
    // The tenant's types are listed and none is ticked: saving asks for one.
    EXPECT_EQ(UiProbe::find<QLabel>(top(), "fullCmdTypeCounter")->text(), "Device Type:  0/3 Selected");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Save"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please select at least one device type.");
    UiProbe::find<TextCheckBox>(top(), "fullCmdType3")->box()->click();
    ASSERT_TRUE(waitUntil([this] {
        return UiProbe::find<QLabel>(top(), "fullCmdTypeCounter")->text() == "Device Type:  1/3 Selected";
    }));
    ASSERT_TRUE(UiProbe::clickButton(top(), "Save"));
    // Read again: the selection is gone, and the record now has its definition.
    ASSERT_TRUE(waitUntil([this] { return sessions.log.count("load cli record list") == 2 && !page()->selectedRow(); }));
    EXPECT_EQ(cell(0, 1), "Unknown");
    const QList<HubdeckRequest> submits = sessions.server.requestsTo("/Varnel/FullCmd/Submit");
    ASSERT_EQ(submits.size(), 1);
    EXPECT_EQ(submits.first().header("TenantGuid"), "T1");
    // The ticked type 3 is sent as the text "3" in deviceTypes, with isAllDevcieType false because
    // not all types were chosen.
    const nlohmann::ordered_json expected = {
        {"upsert",
         {{{"cmd", "show ver 3"}, {"cmdRaw", "show ver 3"}, {"mode", 0}, {"isAllDevcieType", false}, {"deviceTypes", "3"}}}},
        {"delete", nlohmann::ordered_json::array()}};
    EXPECT_EQ(submits.first().bodyJson(), expected);
    EXPECT_TRUE(sessions.log.contains("commit new full cmd"));
    EXPECT_EQ(UiProbe::dialogTitle(top()), "View CLI Records");
    page()->table()->selectRow(0);
    QMenu* menu = page()->contextMenu();
    EXPECT_EQ(menu->actions().at(2)->text(), "Add to Full Command Definition");
    // The record has a definition now, so the action stays in the menu but cannot be used to add a
    // second one.
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());
    delete menu;

    // A refused submission shows the server's reason and keeps the page as it was.
    sessions.server.route("POST", "/Varnel/FullCmd/Submit",
                          [](const HubdeckRequest&) { return HubdeckReply::fail(5, "no privilege"); });
    // Row 1 is "display clock 2", which has no definition yet, so the editor can be opened for it.
    page()->table()->selectRow(1);
    spawnGuarded(page()->onAddFullCommand());
    ASSERT_TRUE(waitUntil([this] { return top() && UiProbe::dialogTitle(top()) == "New Command"; }));
    UiProbe::find<TextCheckBox>(top(), "fullCmdAllTypes")->box()->click();
    ASSERT_TRUE(waitUntil([this] {
        return UiProbe::find<QLabel>(top(), "fullCmdTypeCounter")->text() == "Device Type:  3/3 Selected";
    }));
    ASSERT_TRUE(UiProbe::clickButton(top(), "Save"));
    ASSERT_TRUE(waitUntil([this] { return top() && UiProbe::dialogTitle(top()) == "Error"; }));
    const QString box = UiProbe::answer(window.get(), "OK");
    EXPECT_TRUE(box.startsWith("Error: Failed to submit the full command.")) << box.toStdString();
    EXPECT_TRUE(box.contains("no privilege")) << box.toStdString();
    EXPECT_EQ(UiProbe::dialogTitle(top()), "View CLI Records");
    // Still the earlier label: a refused command must not look as if it had been defined.
    EXPECT_EQ(cell(1, 1), "Show Command");
}

TEST_F(CliRecordPageTest, AThreeMillionCharacterOutputIsCutInTheViewerAndExportedWholeUnderASafeName)
{
    // Ten digits repeated 300000 times make three million characters. They are plain ASCII, so the
    // exported file must have the same number of bytes.
    const QString big = QString("0123456789").repeated(300000);
    record(OpenSessions::serverDevice("edge-1", "D1", "dev-1"), 2, big);
    open();
    page()->table()->selectRow(0);
    spawnGuarded(page()->onViewData());
    ASSERT_TRUE(waitUntil([this] { return UiProbe::find<CliDataView>(window.get(), "viewCommandOutput") != nullptr; }));
    const QString shownText = UiProbe::find<CliDataView>(window.get(), "viewCommandOutput")->text();
    // The viewer shows the first kViewerLimit characters and three dots. The export below must not
    // be made from this shortened text.
    EXPECT_EQ(shownText.size(), ViewCommandPage::kViewerLimit + 3);
    EXPECT_TRUE(shownText.endsWith("..."));

    const QString target = sessions.dir.file("export.txt");
    fileDialogs.path = target;
    ASSERT_TRUE(UiProbe::clickButton(top(), "Export"));
    // The file is written after the click returns, so the test waits for its full size before
    // reading it.
    ASSERT_TRUE(waitUntil([&] { return QFile(target).size() == big.size(); }));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), big.toUtf8());
    // The suggested name comes from the command of the second record, "show ver 1".
    EXPECT_EQ(fileDialogs.names, QStringList{"show ver 1.txt"});
    EXPECT_EQ(fileDialogs.folders.size(), 1);

    // The folder does not exist, so the file cannot be created and the page has to say so.
    fileDialogs.path = sessions.dir.file("no-such-folder/x/export.txt");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Export"));
    ASSERT_TRUE(waitUntil([this] { return top() && UiProbe::dialogTitle(top()) == "Warning"; }));
    EXPECT_TRUE(UiProbe::answer(window.get(), "OK").startsWith("Warning: Failed to export the command data"));
}

TEST(ViewCommandPageTest, TheExportNameReplacesPathAndControlCharactersAndStaysWithinTwoHundredBytes)
{
    // Each slash becomes one underscore, while dots and spaces stay. The backslash, the null
    // character, the tab and the escape character in the next case are replaced one by one in the
    // same way.
    EXPECT_EQ(ViewCommandPage::exportFileName("show ../../etc/passwd"), "show .._.._etc_passwd.txt");
    EXPECT_EQ(ViewCommandPage::exportFileName(QString("a\\b") + QChar(0) + "c\td\x1b"), "a_b_c_d_.txt");
    const QString wide = QString(QChar(0x00e9)).repeated(150);
    const QString cut = ViewCommandPage::exportFileName(wide);
    EXPECT_LE(cut.toUtf8().size(), 200);
    // The letter takes two bytes in UTF-8 and ".txt" takes four, so 98 letters give 98 * 2 + 4 =
    // 200 bytes, and one more would exceed the limit.
    EXPECT_EQ(cut, QString(QChar(0x00e9)).repeated(98) + ".txt");
    // Text below the limit comes back unchanged, without the dots.
    EXPECT_EQ(ViewCommandPage::viewerText("abc"), "abc");
}

} // namespace
