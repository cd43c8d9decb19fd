/*
 * Checks the batch command bar through key and mouse events sent to its field and chooser, with
 * fake sessions recording in their pasted lists what each one receives. A sent text travels from
 * the field to the targets held in `batch`, which also keeps the history and the picked ids, so
 * tests compare both the pasted lists and that shared state. Sessions are opened before a send or
 * a picker, and picks are compared once the picker has closed. The later tests cover how the
 * picker rows look, how tab pages gain and lose the bar, and the picker's opening movement.
 */
#include "varnel/view/home/batch_command_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "pentrel/terminal/terminal.h"
#include "tests/support/fake_session.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/select_connection_view.h"
#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/normal_tooltip.h"

namespace {

class BatchCommandViewTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The bar takes the bottom strip of the window, from y 370 to its lower edge at 400, which
        // leaves the picker box room to rise above the chooser. closePicker() clicks at a fixed
        // point that fits this size, so changing the geometry means checking that point too.
        window->resize(800, 400);
        bar = new BatchCommandView(services, window.get());
        bar->setGeometry(0, 370, 800, 30);
        window->show();
    }

    // Replaces whatever the field holds, including a recalled history entry, then presses Return.
    // The tests read the results straight after this call without waiting.
    void send(const QString& text)
    {
        bar->field()->setText(text);
        QTest::keyClick(bar->field(), Qt::Key_Return);
    }
    // Indexes are positions in the connection manager, so removing a session moves the ones behind
    // it; the id stays with its connection.
    QString id(int index) const { return sessions.mgr->at(index).data().uniqueId(); }
    Terminal& terminal(int index) const { return sessions.mgr->at(index).pentrelController().terminal(); }
    // Sends the release alone, with no press before it, so the history steps checked with this
    // helper hang on the key release.
    void release(Qt::Key key) { QTest::keyRelease(bar->field(), key); }

    // The picker opened from the chooser, ticked by the rows' names, and closed by a click outside.
    SelectConnectionView* openPicker()
    {
        // Gives null when no dialog opened or when the top dialog holds something other than the
        // picker, so callers assert on the result before using it.
        QTest::mouseClick(bar->chooser(), Qt::LeftButton);
        DialogEntry* entry = DialogHost::of(window.get()).top();
        return entry ? qobject_cast<SelectConnectionView*>(entry->content()) : nullptr;
    }
    void closePicker(SelectConnectionView* picker)
    {
        // The point is in the picker's own coordinates, near the bottom right corner and away from
        // the box. After this the pointer is finished with, and a test that needs the picker again
        // calls openPicker() for a new one.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(790, 390));
        EXPECT_TRUE(DialogHost::of(window.get()).isEmpty());
    }

    BatchCommandView* bar = nullptr;
};

} // namespace

TEST_F(BatchCommandViewTest, EachInputSendsItsPayloadToEveryLiveAndIdleTarget)
{
    FakeSession& live = sessions.open(OpenSessions::local("R1"));
    FakeSession& idle = sessions.open(OpenSessions::local("R2"));
    // Just R1 is marked live. The two sessions then receive the same text but for the ending: a
    // live one gets a closing newline after a command, an idle one does not.
    live.live = true;
    struct Case {
        const char* input;
        const char* toLive;
        const char* toIdle;
    };
    // Text is split at semicolons, empty parts are dropped and the rest joined with newlines:
    // "a;;b" gives "a" and "b", so "a\nb", plus "\n" for the live session. Spaces belong to their
    // part, hence " b" in the third case. A single space is passed on as it is, without the
    // newline that two spaces get on the live session.
    const Case cases[] = {
        {"show ver;show run", "show ver\nshow run\n", "show ver\nshow run"},
        {"a;;b", "a\nb\n", "a\nb"},
        {"a; b", "a\n b\n", "a\n b"},
        {" ", " ", " "},
        {"  ", "  \n", "  "},
        {"", "\r", "\r"},
    };
    for (const Case& c : cases) {
        // The lists grow with each send. Clearing them first lets the comparison also prove that
        // one send makes exactly one paste per session.
        live.pasted.clear();
        idle.pasted.clear();
        send(c.input);
        EXPECT_EQ(live.pasted, QStringList({c.toLive})) << c.input;
        EXPECT_EQ(idle.pasted, QStringList({c.toIdle})) << c.input;
        EXPECT_EQ(bar->field()->text(), "") << c.input;
    }
    // Only separators: nothing sent, the text kept.
    live.pasted.clear();
    send(";;;");
    EXPECT_TRUE(live.pasted.isEmpty());
    EXPECT_EQ(bar->field()->text(), ";;;");

    // Turns on bracketed paste in R1's terminal, as a remote program would with this escape
    // sequence. The next payload is then wrapped in the start and end markers, with the closing
    // newline inside them.
    terminal(0).write(QStringLiteral("\x1b[?2004h"));
    send("show clock");
    EXPECT_EQ(live.pasted.last(), "\x1b[200~show clock\n\x1b[201~");
    // Blank, empty and separator-only inputs are not recorded.
    EXPECT_EQ(batch.history(), QStringList({"show ver;show run", "a;;b", "a; b", "show clock"}));
}

TEST_F(BatchCommandViewTest, HistoryWalksBackToTheOldestAndForwardPastTheNewest)
{
    sessions.open(OpenSessions::local("R1"));
    // Sending "two" twice running leaves one entry, so four sends give a history of three. The
    // index then equals the size, 3, which is one past the newest entry.
    send("one");
    send("two");
    send("two");
    send("three");
    ASSERT_EQ(batch.history(), QStringList({"one", "two", "three"}));
    ASSERT_EQ(batch.historyIndex(), 3);

    struct Step {
        Qt::Key key;
        const char* shown;
        int index;
    };
    // The index runs from 0 to the history's size and stops at both ends. From 3, Down stays at 3;
    // three Ups pass 2 and 1 to reach 0, and a fourth stays on "one". Down then climbs back
    // through 1 and 2 to 3. The steps depend on each other, so their order matters.
    const Step steps[] = {
        {Qt::Key_Down, "", 3},     {Qt::Key_Up, "three", 2}, {Qt::Key_Up, "two", 1}, {Qt::Key_Up, "one", 0},
        {Qt::Key_Up, "one", 0},    {Qt::Key_Down, "two", 1}, {Qt::Key_Down, "three", 2},
        {Qt::Key_Down, "", 3},
    };
    for (const Step& step : steps) {
        release(step.key);
        EXPECT_EQ(bar->field()->text(), step.shown) << step.index;
        EXPECT_EQ(batch.historyIndex(), step.index) << step.shown;
    }
    // Sending the recalled newest entry again records nothing and keeps the index.
    release(Qt::Key_Up);
    // One Up from 3 recalls "three" at index 2. The index stays at 2 after the send, whereas
    // sending a new entry would leave it past the newest.
    send(bar->field()->text());
    EXPECT_EQ(batch.history().size(), 3);
    EXPECT_EQ(batch.historyIndex(), 2);
}

TEST_F(BatchCommandViewTest, PickedTargetsGetTheCommandInTickOrderAndClosedOnesCountForNothing)
{
    FakeSession& a = sessions.open(OpenSessions::local("A"));
    FakeSession& b = sessions.open(OpenSessions::local("B"));
    FakeSession& c = sessions.open(OpenSessions::local("C"));
    // Nothing has been picked yet, and the bar starts out aimed at all connections.
    EXPECT_EQ(bar->chooserText(), "All Connections");

    SelectConnectionView* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isAllConnection());
    // Clearing "All Connections" unticks the rows as well, so the two ticks that follow are the
    // whole selection.
    picker->onCheckAll(false);
    EXPECT_FALSE(picker->findChild<QCheckBox*>("selectConnection1")->isChecked());
    // C is ticked before A on purpose: the picked ids and the target list must keep the order of
    // ticking, not the order of the tabs.
    picker->onCheckConnection(2, true);
    picker->onCheckConnection(0, true);
    EXPECT_FALSE(picker->findChild<QCheckBox*>("selectAllConnections")->isChecked());
    closePicker(picker);
    EXPECT_EQ(bar->chooserText(), "2 Connections");
    EXPECT_EQ(batch.selectedIds(), QStringList({id(2), id(0)}));
    ASSERT_EQ(bar->getConnectionList().size(), 2);
    EXPECT_EQ(bar->getConnectionList()[0], &sessions.mgr->at(2));
    send("show ver");
    // None of these sessions was marked live, so the command arrives without a closing newline.
    EXPECT_EQ(c.pasted, QStringList({"show ver"}));
    EXPECT_EQ(a.pasted, QStringList({"show ver"}));
    EXPECT_TRUE(b.pasted.isEmpty());

    // C closes: its id stays picked but counts for nothing.
    sessions.mgr->remove(2);
    EXPECT_EQ(bar->chooserText(), "1 Connection");
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // Ticks A and a closed id: as many ids as open sessions, yet B was never ticked.
    EXPECT_FALSE(picker->isAllConnection());
    closePicker(picker);
    EXPECT_FALSE(batch.allConnections());
    // The target list is made from picked ids that still have an open session, so the stale id
    // yields no entry and no null pointer.
    EXPECT_EQ(bar->getConnectionList(), QList<Connection*>({&sessions.mgr->at(0)}));

    // Ticking the last unticked row ticks "All Connections" again.
    picker = openPicker();
    // A is still ticked from before, so ticking B completes the open sessions. The selection turns
    // into "all" and the picked ids are emptied, which also drops the id of the closed C.
    picker->onCheckConnection(1, true);
    EXPECT_TRUE(picker->findChild<QCheckBox*>("selectAllConnections")->isChecked());
    closePicker(picker);
    EXPECT_TRUE(batch.allConnections());
    EXPECT_TRUE(batch.selectedIds().isEmpty());
}

TEST_F(BatchCommandViewTest, PickerRowsShowTheNameCutAndTheTabTooltip)
{
    sessions.open(OpenSessions::local("A name that is longer than thirty letters"));
    SelectConnectionView* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    auto* row = picker->findChild<QCheckBox*>("selectConnection0");
    // The cut keeps the first 30 characters, ending in "thi", and adds three dots, so the shown
    // text is 33 characters long.
    EXPECT_EQ(row->text(), "A name that is longer than thi...");
    // The kit's tooltip over the whole row, after a second's rest.
    const NormalTooltip* tooltip = NormalTooltip::of(row->parentWidget());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->message().startsWith("Connection Name: A name that is longer"));
    EXPECT_EQ(tooltip->wait(), std::chrono::milliseconds(1000));
    closePicker(picker);
}

TEST_F(BatchCommandViewTest, PickerRowsShowTheDevicesIconByItsKind)
{
    // A kind whose picture the server sent, a kind without one, and an unmanaged device.
    QImage downloaded(40, 40, QImage::Format_ARGB32);
    downloaded.fill(Qt::red);
    // QImage::save() does not create missing directories, so without this the picture could not be
    // written. It has to be on disk before the picker is opened and builds its rows.
    QDir().mkpath(sessions.fileSys.getDeviceIconDir());
    ASSERT_TRUE(downloaded.save(deviceIcons.getImagePathBySubtype(7)));
    auto known = OpenSessions::serverDevice("edge-1", "domain-1", "dev-1");
    known->subType = 7;
    auto unknown = OpenSessions::serverDevice("edge-2", "domain-1", "dev-2");
    unknown->subType = 99;
    sessions.open(known);
    sessions.open(unknown);
    sessions.open(OpenSessions::local("lab"));
    SelectConnectionView* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    const auto row = [picker](int index) {
        return picker->findChild<QCheckBox*>("selectConnection" + QString::number(index));
    };
    // QIcon has no equality operator, so icons are drawn at a given size and compared pixel by
    // pixel.
    const auto shown = [](const QIcon& icon, QSize size) { return icon.pixmap(size).toImage(); };
    const auto asIcon = [](const QImage& image) { return QIcon(QPixmap::fromImage(image)); };
    EXPECT_EQ(shown(row(0)->icon(), row(0)->iconSize()).pixelColor(12, 12), QColor(Qt::red));
    // No picture was saved for kind 99, so the expected image is whatever the icon manager itself
    // returns for it, drawn at the row's size. The red check after it rules out that the picture
    // of kind 7 was used.
    EXPECT_EQ(shown(row(1)->icon(), row(1)->iconSize()),
              shown(asIcon(deviceIcons.getImageBySubType(99)), row(1)->iconSize()));
    EXPECT_NE(shown(row(1)->icon(), row(1)->iconSize()).pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(row(2)->iconSize(), QSize(20, 20));
    EXPECT_EQ(shown(row(2)->icon(), row(2)->iconSize()),
              shown(QIcon(":/assets/images/to_unmanaged_device.svg"), QSize(20, 20)));
    EXPECT_NE(shown(row(2)->icon(), row(2)->iconSize()), shown(row(1)->icon(), row(1)->iconSize()));
    closePicker(picker);
}

TEST_F(BatchCommandViewTest, TabPagesCarryTheBarWhileItIsShown)
{
    sessions.open(OpenSessions::local("R1"));
    HomeTabPage page(id(0), services);
    // One page object goes through both switches, and each result is read at once, so the page
    // must follow the batch setting without being rebuilt.
    EXPECT_EQ(page.batchView(), nullptr);
    batch.setEnable(true);
    EXPECT_NE(page.batchView(), nullptr);
    batch.setEnable(false);
    EXPECT_EQ(page.batchView(), nullptr);
}

TEST_F(BatchCommandViewTest, PickerBoxRisesFromTheChooserToJustAboveIt)
{
    sessions.open(OpenSessions::local("A"));
    sessions.open(OpenSessions::local("B"));
    // Transitions run for this test only.
    struct AnimationsOn {
        AnimationsOn() { Animations::setEnabled(true); }
        ~AnimationsOn() { Animations::setEnabled(false); }
    } animationsOn;
    SelectConnectionView* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // Where the chooser was when the picker opened.
    const QPoint chooser = picker->mapFromGlobal(bar->chooser()->mapToGlobal(QPoint(0, 0)));
    const int chooserTop = chooser.y();
    QWidget* box = picker->box();
    // It starts at the chooser's top and ends with its bottom there, never below the start.
    EXPECT_GT(box->y(), chooserTop - box->height());
    ASSERT_TRUE(waitUntil([&] { return box->y() == chooserTop - box->height(); }, 2000));
    EXPECT_EQ(box->x(), chooser.x());
    closePicker(picker);
}
