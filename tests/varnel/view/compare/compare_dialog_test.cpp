/*
 * Checks the compare dialog and the state behind it: which outputs open on which side, what the
 * side menus and the context menu offer, and how the status, counts and filters follow a compare.
 * A test stores records, builds a CompareDialogState from them or from the pane's selection, and
 * runs open(), which loads and compares the pair. Tests that read widgets put a dialog over the
 * state and wait for the compare; the context menu tests use the state alone and await open()
 * directly. Back ends that are slow or fail are set in the services before the state is built.
 */
#include "varnel/view/compare/compare_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <qcoro/qcorotimer.h>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/compare/compare_fixture.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/compare/compare_views.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/cv/toast_view.h"
#include "varnel/widget/cv/text_check_box.h"

namespace {

class CompareDialogTest : public CompareFixture {
protected:
    // The dialog over the state, opened on its first compare unless told otherwise.
    CompareDialog* makeDialog(CompareDialogState* state, bool start = true)
    {
        auto* dialog = new CompareDialog(state, window.get());
        // The qualified name calls the plain widget show, whatever CompareDialog itself declares
        // under that name.
        dialog->QWidget::show();
        if (start)
            spawnGuarded(state->open());
        return dialog;
    }
    // A failed ASSERT only leaves this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, which ends the test as well.
    static void compared(CompareDialog* dialog)
    {
        ASSERT_TRUE(waitUntil([&] {
            return dialog->state().controller().status() == CompareStatus::compared;
        }, 10000));
    }
    // Dividers keep their place in the list, so an index into the result is also the index into
    // the menu's actions().
    static QStringList entries(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // The menu's entries, each with "(off)" when it has no action.
    static QStringList enabled(const QList<CVMenuItem>& items)
    {
        QStringList texts;
        for (const CVMenuItem& item : items)
            texts.append(item.text + (item.onTap ? "" : " (off)"));
        return texts;
    }
    // Selects on the first row only, from column 0 to column 4, so the terminal must already hold
    // text there.
    static void select(Terminal& terminal)
    {
        terminal.selection().init({0, 0});
        terminal.selection().update({4, 0});
    }
};

TEST_F(CompareDialogTest, TheOpeningPairPutsTheOlderOutputLeftAndFallsBackOnTheBaselines)
{
    Connection& connection = open(OpenSessions::local("R1"));
    ComparePaneController& pane = connection.cmparePaneController();
    // The second argument from the end is the output: two lines, of which only the uptime differs.
    // That gives one change when both records are compared, and two unchanged lines when a record
    // is compared with itself.
    const LocalCmd older = record(connection, "show version", "uptime 11\r\nsame", 1);
    const LocalCmd newer = record(connection, "show version", "uptime 12\r\nsame", 2);

    // The pane's newer command against its older local baseline.
    pane.setCmdList({older, newer});
    pane.selectCommand(1);
    pane.setLocalBaseineList({older, newer});
    pane.selectLocalBaseline(0);
    CompareDialog* dialog = makeDialog(new CompareDialogState(*services, connection.data().uniqueId()));
    ASSERT_NO_FATAL_FAILURE(compared(dialog));
    // The pane had the newer record as its command and the older one as baseline, yet the older
    // stands on the left: the sides go by time, not by the role in the pane.
    EXPECT_TRUE(CompareItems::same(dialog->state().leftCmd(), older));
    EXPECT_TRUE(CompareItems::same(dialog->state().rightCmd(), newer));
    EXPECT_EQ(dialog->state().strCommand(), "show version");
    EXPECT_EQ(dialog->statusLabel()->text(), "1 Changes");
    EXPECT_EQ(dialog->sideButton(CompareViewSide::Left)->text(), TimeHelper::ymdhms12(CompareItems::timeOf(older)));

    // A given left command whose lists hold only itself: both sides show it.
    pane.deselectBaseline();
    CompareDialog* alone = makeDialog(new CompareDialogState(*services, connection.data().uniqueId(), newer,
                                                             QList<LocalCmd>{newer}, QList<BaselineCmd>{}));
    ASSERT_NO_FATAL_FAILURE(compared(alone));
    EXPECT_TRUE(CompareItems::same(alone->state().rightCmd(), newer));
    EXPECT_EQ(alone->statusLabel()->text(), "0 Changes");
    // Box 0 counts unchanged lines, and both lines of the record equal themselves.
    EXPECT_EQ(alone->summaryBox(0)->caption()->text(), "2 Unchanged ");

    // Nothing chosen: the left reads "Select" and the right takes the first local baseline.
    pane.selectCommand(-1);
    CompareDialog* empty = makeDialog(new CompareDialogState(*services, connection.data().uniqueId()));
    ASSERT_NO_FATAL_FAILURE(compared(empty));
    EXPECT_EQ(empty->sideButton(CompareViewSide::Left)->text(), "Select");
    EXPECT_TRUE(CompareItems::same(empty->state().rightCmd(), older));
    // With nothing on the left, both lines on the right count as added in box 1, while the status
    // still reports no changes.
    EXPECT_EQ(empty->statusLabel()->text(), "0 Changes");
    EXPECT_EQ(empty->summaryBox(1)->caption()->text(), "2 Added ");

    // Without local baselines the first server one is taken.
    pane.setLocalBaseineList({});
    pane.setServerBaseineList(serverEntries(2));
    // The pair is already chosen by the constructor, so the right command can be read without
    // open() and without a dialog.
    CompareDialogState server(*services, connection.data().uniqueId());
    EXPECT_TRUE(CompareItems::same(server.rightCmd(), serverEntry(0)));
}

TEST_F(CompareDialogTest, TheSideMenusOfferBothListsAndAChoiceReloadsOnlyThatSide)
{
    Connection& connection = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    QList<LocalCmd> local;
    for (int i = 0; i < 3; ++i)
        local.append(record(connection, "show version", "local #" + QString::number(i), i));
    CompareDialog* dialog = makeDialog(new CompareDialogState(*services, connection.data().uniqueId(), local.at(2),
                                                              local, serverEntries(150)));
    ASSERT_NO_FATAL_FAILURE(compared(dialog));
    const QStringList menu = entries(dialog->sideMenu(CompareViewSide::Right));
    // The menu is a heading, 150 server entries, a divider, a second heading and 3 local records,
    // 156 in all. Server entry i is therefore action i + 1, and local record i is action i + 153.
    ASSERT_EQ(menu.size(), 1 + 150 + 1 + 1 + 3);
    EXPECT_EQ(menu.at(0), "In Server");
    EXPECT_EQ(menu.at(151), "-");
    EXPECT_EQ(menu.at(152), "In Local");

    // The 120th server entry on the right.
    dialog->sideMenu(CompareViewSide::Right)->actions().at(120)->trigger();
    // The first compare has already finished, so the status could still read compared from the old
    // pair. Waiting for the new text proves that the choice has taken effect.
    ASSERT_TRUE(waitUntil([&] { return dialog->state().controller().rightText() == "output dev-1 #119"; }, 5000));
    EXPECT_TRUE(CompareItems::same(dialog->state().rightCmd(), serverEntry(119)));
    EXPECT_EQ(dialog->sideButton(CompareViewSide::Right)->text(), TimeHelper::ymdhms12(serverEntry(119).executeTime));
    // The 2nd local entry on the left; the right keeps its text.
    dialog->sideMenu(CompareViewSide::Left)->actions().at(154)->trigger();
    ASSERT_TRUE(waitUntil([&] { return dialog->state().controller().leftText() == "local #1"; }, 5000));
    // The text chosen for the right a moment ago must survive a choice on the left, which shows
    // that only the chosen side is loaded again.
    EXPECT_EQ(dialog->state().controller().rightText(), "output dev-1 #119");
    ASSERT_NO_FATAL_FAILURE(compared(dialog));

    // The item already shown starts nothing.
    const int generation = dialog->state().controller().generation();
    awaitTask(dialog->state().onSelectedCommandLeft({CompareChoice::List::local, 1}));
    EXPECT_EQ(dialog->state().controller().generation(), generation);
}

TEST_F(CompareDialogTest, TheContextMenuEnablesByConnectionSelectionAndSide)
{
    Connection& local = open(OpenSessions::local("L1"));
    const LocalCmd localRecord = record(local, "show version", "text here", 1);
    CompareDialogState onLocal(*services, local.data().uniqueId(), localRecord, QList<LocalCmd>{localRecord},
                               QList<BaselineCmd>{});
    // No dialog is needed for the menu, so open() is awaited to its end and the terminals hold
    // their text when a selection is made.
    awaitTask(onLocal.open());
    Terminal& localLeft = onLocal.controller().terminalLeft();
    select(localLeft);
    // Even with text selected, a local session leaves just copying enabled, since the other
    // entries depend on a server session.
    EXPECT_EQ(enabled(onLocal.compareViewMenu(window.get(), localLeft)),
              QStringList({"Copy", "Search in Corvane (off)", "Share (off)", "Save command output (off)",
                           "Schedule command execution (off)"}));

    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    const LocalCmd deviceRecord = record(device, "show version", "text here", 1);
    CompareDialogState onDevice(*services, device.data().uniqueId(), deviceRecord, QList<LocalCmd>{},
                                serverEntries(1));
    awaitTask(onDevice.open());
    // The older server baseline went to the left.
    ASSERT_TRUE(std::holds_alternative<BaselineCmd>(onDevice.leftCmd()));
    // The left side has no selection and shows a server baseline, which leaves only scheduling:
    // that entry depends on the connection, not on the text or the side.
    EXPECT_EQ(enabled(onDevice.compareViewMenu(window.get(), onDevice.controller().terminalLeft())),
              QStringList({"Copy (off)", "Search in Corvane (off)", "Share (off)", "Save command output (off)",
                           "Schedule command execution"}));
    Terminal& deviceRight = onDevice.controller().terminalRight();
    select(deviceRight);
    // A selection on the side that shows the device's own stored record enables the whole menu.
    EXPECT_EQ(enabled(onDevice.compareViewMenu(window.get(), deviceRight)),
              QStringList({"Copy", "Search in Corvane", "Share", "Save command output", "Schedule command execution"}));
}

TEST_F(CompareDialogTest, TheContextMenuCopiesSearchesACutSelectionSavesAndAsksForALogin)
{
    sessions.server.route("POST", "/auth/exchange/ticket/apply",
                          [](const HubdeckRequest&) { return HubdeckReply::ok("web-ticket-1"); });
    sessions.web->setClientServerUrl(sessions.server.origin());
    sessions.web->setApiServerUrl(sessions.server.baseUrl());
    sessions.web->setAccessToken(OpenSessions::kToken);
    QList<QUrl> opened;
    // Collects the addresses in place of starting a browser. The list is captured by reference and
    // is declared in the test, so it must outlive the tap that fills it.
    sessions.web->setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    QList<LocalCmd> saved;
    // Stands in for the save page. The record is taken by value, so the coroutine keeps its own
    // copy in its frame.
    services->screens.saveCmd = [&saved](QWidget*, LocalCmd cmd, QString) -> QCoro::Task<bool> {
        saved.append(cmd);
        co_return true;
    };
    auto data = OpenSessions::serverDevice("R1", "D1", "dev-1");
    data->tenantId = "T1";
    Connection& device = open(data);
    // One line of 320 characters with slashes, which the address must carry encoded.
    QString line;
    // Appends "Gi0/0,", "Gi0/1," and so on until 320 characters are reached or passed; the cut
    // below then makes the length exact.
    for (int i = 0; line.size() < 320; ++i)
        line += "Gi0/" + QString::number(i) + ",";
    line.truncate(320);
    const LocalCmd older = record(device, "show interfaces", "none", 1);
    const LocalCmd newer = record(device, "show interfaces", line, 2);
    CompareDialogState state(*services, device.data().uniqueId(), newer, QList<LocalCmd>{older}, QList<BaselineCmd>{});
    awaitTask(state.open());
    // The long output belongs to the newer record, which the state puts on the right.
    Terminal& right = state.controller().terminalRight();
    right.selection().init({0, 0});
    right.selection().update({310, 0});
    const QString selected = PentrelHelper(right).getSelectionText();
    // The selection must be longer than the 256 characters a search accepts, or the cut and its
    // toast would not be exercised.
    ASSERT_GT(selected.size(), 300);
    // Built once, while logged in and with a selection. The same entries are tapped again after
    // the logout below, so what those taps report is decided at the tap and not when the menu was
    // built.
    const QList<CVMenuItem> menu = state.compareViewMenu(window.get(), right);
    ASSERT_EQ(enabled(menu), QStringList({"Copy", "Search in Corvane", "Share", "Save command output",
                                          "Schedule command execution"}));

    menu.at(0).onTap();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);

    // The search gets the first 256 characters, form-encoded in the page address, and a toast says why.
    menu.at(1).onTap();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }, 10000)) << sessions.log.take().join("\n").toStdString();
    // The page address is itself a query value, so it is encoded once more as a whole. Decoding it
    // a single time gives back the inner address with its keyword still encoded: "Gi0/0," reads
    // "Gi0%2F0%2C" there.
    const QString redirect =
        QUrlQuery(opened.last().query(QUrl::FullyEncoded)).queryItemValue("redirect_url", QUrl::FullyDecoded);
    const QString prefix = "desktop.html?t=T1&d=D1&ac=search&ap=";
    ASSERT_TRUE(redirect.startsWith(prefix)) << redirect.toStdString();
    const QString keyword = redirect.mid(prefix.size());
    EXPECT_TRUE(keyword.startsWith("Gi0%2F0%2CGi0%2F1")) << keyword.toStdString();
    // The cut comes before the encoding: 256 characters of the selection remain after decoding,
    // although the encoded keyword is longer.
    EXPECT_EQ(QUrl::fromPercentEncoding(keyword.toUtf8()), selected.left(256));
    ASSERT_NE(toast.current(), nullptr);
    EXPECT_EQ(toast.current()->text(), "The length of search key word cannot exceed 256 characters.");

    // The save page gets the record with its stored output.
    menu.at(3).onTap();
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 1; }, 5000));
    EXPECT_EQ(saved.first().time, newer.time);
    // record() gave `newer` back with its data cleared, so this text can only have come from the
    // store.
    EXPECT_EQ(saved.first().data, line);

    // Without an incident there is nothing to share to; logged out, there is nothing to schedule on.
    menu.at(2).onTap();
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please associate an incident before share.");
    loginStatus.onLogout();
    menu.at(4).onTap();
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please log in to Corvane Hubdeck first.");
    menu.at(3).onTap();
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please log in to Corvane Hubdeck first.");
    // The last tap on saving ended in the warning, so the save page was not asked a second time.
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(CompareDialogTest, TheSummaryCountsFilterWithTheirColoursAndTheStatusFollowsTheCompare)
{
    // A back end that holds each compare a while, over the real one.
    services->compareEnv = [this] {
        CompareController::Env env = CompareController::productEnv(sessions.config, sessions.dir.path(), sessions.log.log());
        // Copied before the member is replaced below. The wrapper calls this copy, as calling
        // env.compare again would lead back into the wrapper.
        CompareController::DiffBackEnd real = env.compare;
        env.compare = [real](QString left, QString right) -> QCoro::Task<DiffResult> {
            // The timer lives in the coroutine's frame and holds the compare for 400 ms without
            // blocking the event loop. A quick compare could otherwise end between two polls, and
            // the running status would never be seen.
            QTimer hold;
            hold.setSingleShot(true);
            hold.start(400);
            co_await hold;
            DiffResult result = co_await real(std::move(left), std::move(right));
            co_return result;
        };
        return env;
    };
    Connection& connection = open(OpenSessions::local("R1"));
    // Lines one and three are equal, two and four differ. The expected counts are taken from the
    // controller, so the test does not fix how the back end classes the differing lines.
    const LocalCmd older = record(connection, "show version", "a\r\nb\r\nc\r\nd", 1);
    const LocalCmd newer = record(connection, "show version", "a\r\nB\r\nc\r\nnew", 2);
    CompareDialog* dialog = makeDialog(
        new CompareDialogState(*services, connection.data().uniqueId(), newer, QList<LocalCmd>{older}, QList<BaselineCmd>{}),
        false);
    spawnGuarded(dialog->state().open());
    ASSERT_TRUE(waitUntil([&] { return dialog->statusLabel()->text() == "Compareing..."; }, 5000));
    // The counts stay at zero while the compare runs; they are filled in when it ends.
    EXPECT_EQ(dialog->summaryBox(0)->caption()->text(), "0 Unchanged ");
    ASSERT_NO_FATAL_FAILURE(compared(dialog));
    EXPECT_EQ(dialog->statusLabel()->text(), QString::number(dialog->state().controller().getChangeCount()) + " Changes");
    const CompareSummary summary = dialog->state().controller().getCompareSummary();
    EXPECT_EQ(dialog->summaryBox(0)->caption()->text(), QString::number(summary.noChangedCount) + " Unchanged ");
    EXPECT_EQ(dialog->summaryBox(3)->caption()->text(), QString::number(summary.modifiedCount) + " Modified ");
    EXPECT_GT(summary.noChangedCount, 0);

    // The flags are expected in the order of the summary boxes, so index 0 is unchanged, 1 added
    // and 3 modified. The colours are written with the alpha value first.
    const QList<QWidget*> flags = dialog->findChildren<QWidget*>("summaryFlag");
    ASSERT_EQ(flags.size(), 4);
    EXPECT_TRUE(flags.at(1)->styleSheet().contains("#ffddffbe")) << flags.at(1)->styleSheet().toStdString();
    EXPECT_TRUE(flags.at(1)->styleSheet().contains("#ff9ecc76"));
    EXPECT_TRUE(flags.at(3)->styleSheet().contains("#ffd9f0ff"));
    EXPECT_EQ(flags.at(0)->size(), QSize(20, 12));

    // Unticking "Unchanged" hides those rows.
    const int rows = static_cast<int>(dialog->state().controller().rows().size());
    dialog->summaryBox(0)->box()->click();
    EXPECT_FALSE(dialog->state().controller().displayOption().showNoChanged);
    // The row count falls by exactly the unchanged count, so each unchanged line takes up one row
    // of its own.
    EXPECT_EQ(dialog->state().controller().rows().size(), rows - summary.noChangedCount);
}

TEST_F(CompareDialogTest, AFailedBackEndShowsCompareFailedAndNoCounts)
{
    // Comes before the state is built, so that the state gets the failing back end.
    failCompares();
    Connection& connection = open(OpenSessions::local("R1"));
    const LocalCmd older = record(connection, "show version", "a", 1);
    const LocalCmd newer = record(connection, "show version", "b", 2);
    CompareDialog* dialog = makeDialog(
        new CompareDialogState(*services, connection.data().uniqueId(), newer, QList<LocalCmd>{older}, QList<BaselineCmd>{}),
        false);
    // A failed compare never reaches the compared status, so the usual wait would run out. The
    // dialog is made without starting, and open() is awaited here instead.
    awaitTask(dialog->state().open());
    EXPECT_EQ(dialog->statusLabel()->text(), "Compare failed");
    EXPECT_EQ(dialog->summaryBox(0)->caption()->text(), "0 Unchanged ");
}

TEST_F(CompareDialogTest, TheTitleCutsALongHostName)
{
    // This name has exactly 20 characters and stays whole. The next has 25 and is cut to its first
    // 20, followed by dots.
    EXPECT_EQ(CompareDialog::titleFor("core-router-amster01"), "Compare CLI Command for core-router-amster01");
    EXPECT_EQ(CompareDialog::titleFor("core-router-amsterdam-001"),
              "Compare CLI Command for core-router-amsterda...");
}

} // namespace
