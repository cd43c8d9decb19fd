/*
 * Drives the full command page and its editor in a test window against the test server, and checks
 * the device type selection behind the editor. A test calls open(), which starts the page's
 * coroutine and waits until three definitions are loaded, then works the widgets through UiProbe.
 * Results are read from the table, from the dialogs or from the JSON body posted to kSubmit. The
 * running page task is kept in shown, and TearDown has to see it finish before the server and
 * managers go away.
 */
#include "varnel/view/automation/full_cmd_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QCursor>
#include <QLabel>
#include <QTableWidget>

#include "tests/support/captured_log.h"
#include "tests/support/hubdeck_command_routes.h"
#include "tests/support/server_data_fixture.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/automation/device_type_view_controller.h"
#include "varnel/view/automation/full_cmd_edit_page.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/match_delegate.h"
#include "varnel/widget/cv/search_box.h"
#include "varnel/widget/cv/text_check_box.h"

namespace {

using json = nlohmann::ordered_json;

const QString kSubmit = QStringLiteral("/Varnel/FullCmd/Submit");

class FullCmdPageTest : public ServerDataFixture {
protected:
    void SetUp() override
    {
        ServerDataFixture::SetUp();
        UiProbe::prepare();
        // Keeps the pointer off the window, so hover painting cannot change the pixels that the
        // tests read.
        QCursor::setPos(-100, -100);
        window = UiProbe::makeWindow();
        installCommandRoutes(*server);
        run(tenants.loadTenants(*web));
        // A failure here leaves fullCmds and icons null. GoogleTest then skips the test body but
        // still runs TearDown, which uses neither of them.
        ASSERT_GE(tenants.tenantList().tenants.size(), 2);
        fullCmds = std::make_unique<FullCmdMgr>(*web, log.log());
        icons = std::make_unique<DeviceIconMgr>(*web, core.config, core.fileSys, DeviceIconMgr::DefaultDomain{});
    }
    void TearDown() override
    {
        // The order matters. Destroying the window closes the page, which lets its coroutine run
        // to the end; only then is the task dropped. Objects handed to deleteLater() are deleted
        // next, while the server they may refer to still exists.
        window.reset();
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        shown.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServerDataFixture::TearDown();
    }
    void open()
    {
        // The page keeps working with these managers after show() first suspends, so they must
        // outlive the task. The callback names T2 as the selected tenant, which decides whose
        // definitions are loaded.
        shown.emplace(FullCmdPage::show(window.get(), {*web, *fullCmds, tenants, *icons, log.log(), [] { return QStringLiteral("T2"); }}));
        ASSERT_TRUE(waitUntil([this] { return page() && page()->definitions().size() == 3; }));
        // Drops the requests made while loading, so a test sees only those it causes itself.
        server->clearRequests();
    }
    FullCmdPage* page() const { return dynamic_cast<FullCmdPage*>(UiProbe::find(window.get(), "fullCmdPage")); }
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    bool waitForTop(const QString& title) const
    {
        return waitUntil([&] { return top() && UiProbe::dialogTitle(top()) == title; });
    }
    int rowOf(const QString& cmd) const
    {
        // shown() holds indexes into definitions() in table order, so the result is a row of the
        // filtered table and not a definition index. It is -1 when the command is absent or hidden
        // by the search.
        for (int row = 0; row < page()->shown().size(); ++row) {
            if (page()->definitions().at(page()->shown().at(row)).cmd == cmd)
                return row;
        }
        return -1;
    }
    // Edits the row's command in the editor and saves.
    void edit(const QString& cmd, const QString& text)
    {
        page()->select(rowOf(cmd));
        // The handler suspends until the editor closes, so it is spawned and not awaited; awaiting
        // it would block the steps below that fill in and save the editor.
        spawnGuarded(page()->onPressedButtonEdit());
        ASSERT_TRUE(waitForTop("Edit Command"));
        UiProbe::find<CVTextField>(top(), "fullCmdCommand")->setText(text);
        ASSERT_TRUE(UiProbe::clickButton(top(), "Save"));
        // This shows only that the editor has closed. The submission may still be under way, so
        // callers wait for the request or the changed row themselves.
        ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogTitle(top()) == "Full Command Defintion"; }));
    }

    CapturedLog log;
    TenantDomainMgr tenants{log.log()};
    std::unique_ptr<FullCmdMgr> fullCmds;
    std::unique_ptr<DeviceIconMgr> icons;
    std::unique_ptr<QWidget> window;
    std::optional<QCoro::Task<>> shown;
};

TEST_F(FullCmdPageTest, OpensAtTheSelectedTenantSortedAndSearchesTheLowerCaseCommand)
{
    open();
    EXPECT_EQ(UiProbe::dialogTitle(top()), "Full Command Defintion");
    QStringList cmds;
    for (const FullCmdInfo& info : page()->definitions())
        cmds.append(info.cmd);
    EXPECT_EQ(cmds, (QStringList{"ping $host", "show interface $if", "show ip route"}));
    // Without a search the first column shows the raw text as it was typed, while rowOf() looks
    // the row up by the full command.
    EXPECT_EQ(page()->table()->item(rowOf("show ip route"), 0)->text(), "sh ip ro");
    EXPECT_EQ(page()->table()->item(rowOf("show ip route"), 2)->text(), "Firewall, switch");
    EXPECT_EQ(page()->table()->item(rowOf("ping $host"), 2)->text(), "All Device Type");
    // Loading the page also fills the manager, so the raw text resolves for device type 3 of this
    // tenant.
    EXPECT_TRUE(fullCmds->getFullCmd("T2", "sh ip ro", 3).has_value());
    EXPECT_FALSE(page()->table()->item(0, 0)->data(MatchDelegate::kStartRole).isValid());
    page()->search("SHOW I");
    EXPECT_EQ(page()->shown().size(), 2);
    EXPECT_EQ(page()->table()->item(0, 0)->text(), "show interface $if");
    // While a search is active the cell shows the full command in place of "sh ip ro", so the
    // offsets below refer to the text on screen. In "show ip route" the match "ip r" starts at 5
    // and is 4 long.
    page()->search("IP R");
    ASSERT_EQ(page()->shown().size(), 1);
    const QTableWidgetItem* item = page()->table()->item(0, 0);
    EXPECT_EQ(item->text(), "show ip route");
    EXPECT_EQ(item->data(MatchDelegate::kStartRole).toInt(), 5);
    EXPECT_EQ(item->data(MatchDelegate::kLengthRole).toInt(), 4);
    // The match is drawn on yellow, the text before it is not.
    const QRect cell = page()->table()->visualItemRect(item);
    const QFontMetrics metrics(page()->table()->font());
    // The match begins after the width of "show ", so a point just right of it must be yellow and
    // one near the cell's left edge must not.
    const int matchLeft = cell.left() + 4 + metrics.horizontalAdvance("show ");
    EXPECT_EQ(UiProbe::pixel(page()->table()->viewport(), {matchLeft + 2, cell.top() + 3}), QColor(Qt::yellow));
    EXPECT_NE(UiProbe::pixel(page()->table()->viewport(), {cell.left() + 2, cell.top() + 3}), QColor(Qt::yellow));
}

TEST_F(FullCmdPageTest, TheEditorShowsEachTypeWithItsIconAndTheFilterHighlighted)
{
    // The switch's icon file, as the icon manager keeps it; the others have none and show the default.
    ASSERT_TRUE(QDir().mkpath(core.fileSys.getDeviceIconDir()));
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The file is 8 by 8 but the label shows 18 by 18, so the size check below also proves that
    // the icon is scaled.
    ASSERT_TRUE(red.save(icons->getImagePathBySubtype(3), "PNG"));
    open();
    spawnGuarded(page()->onPressedButtonNew());
    ASSERT_TRUE(waitForTop("New Command"));
    const QImage shown = UiProbe::find<QLabel>(top(), "fullCmdTypeIcon3")->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(18, 18));
    EXPECT_EQ(shown.pixelColor(9, 9), QColor(Qt::red));
    // Without a file of its own a type shows the default icon.
    const QImage fallback = UiProbe::find<QLabel>(top(), "fullCmdTypeIcon7")->pixmap().toImage();
    EXPECT_EQ(fallback.size(), QSize(18, 18));
    EXPECT_EQ(fallback.pixelColor(9, 9), icons->getImageBySubType(7, 18, 18).pixelColor(9, 9));
    UiProbe::find<SearchBox>(top(), "fullCmdTypeSearch")->lineEdit()->setText("WALL");
    // The filter may take effect only after setText() has returned, so the switch row has to be
    // gone before the firewall row is looked up.
    ASSERT_TRUE(waitUntil([this] { return UiProbe::find<TextCheckBox>(top(), "fullCmdType3") == nullptr; }));
    auto* firewall = UiProbe::find<TextCheckBox>(top(), "fullCmdType7");
    ASSERT_NE(firewall, nullptr);
    // "WALL" matches "Firewall" from position 4 regardless of case, and the caption keeps its own
    // spelling inside the highlight.
    EXPECT_TRUE(firewall->caption()->text().contains("Fire<span style=\"background-color:yellow;color:black\">wall</span>"));
    EXPECT_NE(UiProbe::find<QLabel>(top(), "fullCmdTypeIcon7"), nullptr);
    ASSERT_TRUE(UiProbe::clickButton(top(), "Cancel"));
}

TEST_F(FullCmdPageTest, NewDefinitionsKeepOneLinePerDistinctCommand)
{
    open();
    spawnGuarded(page()->onPressedButtonNew());
    ASSERT_TRUE(waitForTop("New Command"));
    // Of the four lines the blank one is dropped, and "  show clock " is trimmed and then equals
    // the first with case ignored. Two commands remain, which takes the page from 3 definitions to
    // 5.
    UiProbe::find<CVTextField>(top(), "fullCmdCommand")->setText("Show Clock\n\n  show clock \nshow users");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Save"));
    ASSERT_TRUE(waitForTop("Warning"));
    // The warning leaves the editor open with its text, so the same input can be saved again once
    // types are ticked.
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please select at least one device type.");
    UiProbe::find<TextCheckBox>(top(), "fullCmdAllTypes")->box()->click();
    ASSERT_TRUE(waitUntil([this] { return UiProbe::find<QLabel>(top(), "fullCmdTypeCounter")->text() == "Device Type:  3/3 Selected"; }));
    ASSERT_TRUE(UiProbe::clickButton(top(), "Save"));
    ASSERT_TRUE(waitUntil([this] { return page()->definitions().size() == 5; }));
    const json body = only(kSubmit).bodyJson();
    EXPECT_EQ(body.at("upsert").size(), 2u);
    EXPECT_EQ(body.at("upsert").at(0).at("cmd"), "show clock");
    EXPECT_EQ(body.at("upsert").at(0).at("cmdRaw"), "Show Clock");
    EXPECT_EQ(body.at("upsert").at(0).at("mode"), 1);
    // With all types ticked the flag alone says so and deviceTypes stays empty instead of listing
    // the ids. The key must match letter for letter, spelling included.
    EXPECT_EQ(body.at("upsert").at(0).at("isAllDevcieType"), true);
    EXPECT_EQ(body.at("upsert").at(0).at("deviceTypes"), "");
    EXPECT_EQ(body.at("upsert").at(1).at("cmd"), "show users");
    EXPECT_TRUE(body.at("delete").empty());
}

TEST_F(FullCmdPageTest, AnEditSendsTheUpsertAndTheOldCommandOnlyWhenItChanged)
{
    open();
    // Unchanged: nothing is sent, so the next edit's submission is the only one.
    edit("ping $host", "ping $host");
    // The upper-case text is stored as "sh ip ro" in cmd. That differs from "show ip route", so
    // the old command is sent for deletion beside the upsert.
    edit("show ip route", "SH IP RO");
    ASSERT_TRUE(waitUntil([this] { return rowOf("sh ip ro") >= 0; }));
    json body = only(kSubmit).bodyJson();
    EXPECT_EQ(body.at("upsert").at(0).at("cmd"), "sh ip ro");
    EXPECT_EQ(body.at("upsert").at(0).at("deviceTypes"), "3,7");
    ASSERT_EQ(body.at("delete").size(), 1u);
    EXPECT_EQ(body.at("delete").at(0), "show ip route");
    ASSERT_TRUE(waitUntil([this] { return rowOf("sh ip ro") >= 0; }));

    server->clearRequests();
    // Lower-cased, this is still "sh ip ro", so only cmdRaw changes. A delete here would name the
    // very command being saved.
    edit("sh ip ro", "sh ip RO");
    ASSERT_TRUE(server->waitForRequests(1));
    // The wait before this one is satisfied by a request to any path, so this one makes sure the
    // submission itself has arrived.
    ASSERT_TRUE(waitUntil([this] { return !server->requestsTo(kSubmit).isEmpty(); }));
    body = only(kSubmit).bodyJson();
    EXPECT_EQ(body.at("upsert").at(0).at("cmdRaw"), "sh ip RO");
    EXPECT_TRUE(body.at("delete").empty());

    server->clearRequests();
    page()->select(rowOf("ping $host"));
    // Deletion asks first and suspends until the box is answered, hence the spawn before the
    // "Yes".
    spawnGuarded(page()->onPressedButtonDelete());
    ASSERT_TRUE(waitForTop("Warning"));
    UiProbe::answer(window.get(), "Yes");
    ASSERT_TRUE(waitUntil([this] { return rowOf("ping $host") < 0 && !server->requestsTo(kSubmit).isEmpty(); }));
    body = only(kSubmit).bodyJson();
    EXPECT_TRUE(body.at("upsert").empty());
    EXPECT_EQ(body.at("delete"), json::array({"ping $host"}));
}

TEST_F(FullCmdPageTest, UntickingOneOfAllKeepsTheOthersAndTheRootTogglesOnlyTheShownTypes)
{
    open();
    // The tenant's types, sorted by name: Firewall (7), router (12), switch (3).
    const DeviceTypeMgr& types = page()->deviceTypes();
    ASSERT_EQ(types.types().size(), 3);

    DeviceTypeViewController all;
    all.allSelected = true;
    // Writes the ids out in full, so that unticking 7 has something to remove: {7, 12, 3} becomes
    // {12, 3}, still in name order.
    all.addAllTypes(types);
    all.toggleType(types, 7, false);
    EXPECT_FALSE(all.allSelected);
    EXPECT_EQ(all.selectedIds, (QList<int>{12, 3}));

    DeviceTypeViewController filtered;
    int notified = 0;
    filtered.addListener([&notified] { ++notified; });
    filtered.setFilterText("R");
    // "R" is found in Firewall and router but not in switch, whatever the case.
    EXPECT_EQ(filtered.shownIds(types), (QList<int>{7, 12}));
    filtered.toggleRoot(types, true);
    EXPECT_EQ(filtered.selectedIds, (QList<int>{7, 12}));
    EXPECT_FALSE(filtered.allSelected);
    filtered.setFilterText({});
    // Type 3 was the last one missing, so allSelected turns true without the root being touched.
    filtered.toggleType(types, 3, true);
    EXPECT_TRUE(filtered.allSelected);
    // Two filter changes, one root toggle and one type toggle notify once each.
    EXPECT_EQ(notified, 4);
}

} // namespace
