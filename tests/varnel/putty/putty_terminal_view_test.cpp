/*
 * Plays a user at a session tab: the widget, the session behind it and a plink process work
 * together, mostly against loopback SSH and telnet servers. open joins session, addons and view
 * and shows the widget, whose first layout starts the connection. A test then alternates between
 * waiting for text with shows and answering it through type, key presses or mouse clicks. A typed
 * answer must follow its prompt, so that each step proves the one before it.
 */
#include "varnel/view/putty_terminal_view.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QPointer>
#include <QTcpServer>
#include <QTest>

#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/frontend/terminal_view.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/terminal/terminal.h"
#include "tests/support/device_rig.h"
#include "tests/support/putty_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/fake_bin.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/crlf_fixup_addon.h"
#include "varnel/putty/putty_debug_addon.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/putty/relogin_addon.h"
#include "varnel/util/file_sys.h"

namespace {

// An upper limit for one step of a real login, not a delay: waitUntil returns as soon as its
// condition holds.
constexpr int loginMs = 15000;

// A session tab on the offscreen platform over our plink and the loopback device rig. HOME is a
// fresh folder, so plink has no cached host key and asks about it.
class PuttyTerminalViewTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        rig = DeviceRig::get();
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
    }

    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp or before open, so the session may
        // still be null.
        if (session && session->isConnected())
            QCoro::waitFor(session->disconnect());
        // The view refers to the session and therefore has to be destroyed before it.
        view.reset();
        session.reset();
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 5000)) << "plink left running";
    }

    void open(std::shared_ptr<ConnectionData> data)
    {
        session = std::make_unique<PuttyTerminal>(core.session(), std::move(data), false, 20);
        session->use(std::make_unique<PuttyDebugAddon>(core.log));
        session->use(std::make_unique<ReloginAddon>());
        session->use(std::make_unique<CrlfFixupAddon>());
        // The view borrows the session, the scroll controller and the view controller, which are
        // declared before it and so outlive it. The callback only counts menu requests.
        view = std::make_unique<PuttyTerminalView>(*session, scroll, [this](QPoint) { ++menus; }, controller);
        // The size is set before the widget is shown, so the first layout, which fixes the size
        // plink is started with, already uses it.
        view->resize(800, 480);
        view->show();
    }

    // Asks the view instead of the session, so a view that stayed on an old terminal would be
    // noticed.
    const Terminal& shownTerminal() const { return view->terminalView().terminal(); }

    std::shared_ptr<ConnectionData> ssh(const QString& password) const
    {
        // The 1 selects SSH; the telnet test passes 0 in its place.
        return deviceConnection("127.0.0.1", rig->sshPort(), 1, rig->user(), password);
    }

    QString text() { return terminalText(session->terminal()); }
    bool shows(const QString& what, int ms = loginMs)
    {
        // Looks through the whole text, so something printed earlier also satisfies it; a prompt
        // that comes a second time has to be counted instead.
        return waitUntil([&] { return text().contains(what); }, ms);
    }
    // Goes straight to the session, past the widget's keyboard handling.
    void type(const QString& input) { session->onInputData(input); }

    // The host-key question is the user's: the test answers it like a user would.
    void acceptHostKey()
    {
        ASSERT_TRUE(shows("Store key in cache?")) << text().toStdString();
        EXPECT_TRUE(text().contains("ssh-ed25519 255 SHA256:"));
        // Nobody but the user answers it: the session goes no further until then.
        EXPECT_FALSE(waitUntil([&] { return text().contains("R1>") || text().contains("assword:"); }, 700));
        type("y\r");
    }

    const DeviceRig* rig = nullptr;
    PuttyHome home;
    TerminalViewController controller;
    TerminalScrollController scroll;
    std::unique_ptr<PuttyTerminal> session;
    std::unique_ptr<PuttyTerminalView> view;
    int menus = 0;
};

TEST_F(PuttyTerminalViewTest, SshSessionLogsInResizesAndReconnectsOnEnter)
{
    open(ssh(rig->password()));
    acceptHostKey();
    ASSERT_TRUE(shows("'s password:")) << text().toStdString();
    // Nothing was answered by itself: the password prompt waits for the user.
    EXPECT_FALSE(waitUntil([&] { return text().contains("R1>"); }, 1000));
    // Kept to show that the resize below does not restart the client, and later that this process
    // is gone.
    const qint64 pid = session->puttyClient().processId();
    type(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    EXPECT_FALSE(text().contains(rig->password()));

    // The device sees the first layout's size, then the new one; typed on the keyboard this time.
    const int columns = shownTerminal().viewWidth();
    const int rows = shownTerminal().viewHeight();
    QTest::keyClicks(&view->terminalView(), "size");
    QTest::keyClick(&view->terminalView(), Qt::Key_Return);
    // The device answers "size" with columns, a space and rows, so 100 by 30 would read "100 30".
    ASSERT_TRUE(shows(QString("%1 %2").arg(columns).arg(rows))) << text().toStdString();
    view->resize(640, 320);
    // The new layout has to be in place before the command is sent; otherwise the device could
    // still report the old size.
    ASSERT_TRUE(waitUntil([&] { return shownTerminal().viewWidth() != columns; }));
    type("size\r");
    ASSERT_TRUE(shows(QString("%1 %2").arg(shownTerminal().viewWidth()).arg(shownTerminal().viewHeight())))
        << text().toStdString();
    EXPECT_EQ(session->puttyClient().processId(), pid);
    EXPECT_EQ(text().count("Connecting to 127.0.0.1..."), 1);

    // The device ends the session; Enter starts a new one.
    type("exit\r");
    ASSERT_TRUE(waitUntil([&] { return session->puttyClient().status() == PuttyClientStatus::emExited; }, loginMs));
    // A process keeps its entry here until its parent has collected the exit status, so this also
    // rules out a zombie.
    EXPECT_FALSE(QDir("/proc/" + QString::number(pid)).exists());
    type("\r");
    ASSERT_TRUE(shows("Reconnecting to 127.0.0.1...")) << text().toStdString();
    // The first login's prompt is still in the text, so the new one is the second.
    ASSERT_TRUE(waitUntil([&] { return text().count("'s password:") == 2; }, loginMs)) << text().toStdString();
    type(rig->password() + "\r");
    ASSERT_TRUE(waitUntil([&] { return text().count("R1>") >= 3; }, loginMs)) << text().toStdString();
}

TEST_F(PuttyTerminalViewTest, KeyConvertedByPuttygenLogsIn)
{
    // With no password in the connection data, the key is what has to log in.
    auto data = ssh({});
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "key-1";
    // The session is given the text of the key, not the path of its file.
    key->keyContent = QString::fromUtf8(TempDir::read(rig->keyFile()));
    data->privateKey(key);
    open(data);
    acceptHostKey();
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    EXPECT_FALSE(text().contains("password:"));
    // While plink runs only its converted key file is in the temporary folder; none after it ends.
    const QStringList files = QDir(core.fileSys.getTempDir()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The header matters: a failed conversion would leave a file too, but with the OpenSSH text in
    // it.
    EXPECT_TRUE(TempDir::read(core.fileSys.getTempDir() + files[0]).startsWith("PuTTY-User-Key-File-3:"));
    type("exit\r");
    ASSERT_TRUE(waitUntil([&] { return session->puttyClient().status() == PuttyClientStatus::emExited; }, loginMs));
    EXPECT_TRUE(QDir(core.fileSys.getTempDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(PuttyTerminalViewTest, KeyWithPassPhraseAsksForItAgainAtLogin)
{
    auto data = ssh({});
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "key-2";
    key->keyContent = QString::fromUtf8(TempDir::read(rig->passphraseKeyFile()));
    key->passwordPhrase = rig->keyPassphrase();
    data->privateKey(key);
    open(data);
    acceptHostKey();
    // The converted key keeps its pass phrase; plink asks for it, and the user answers.
    ASSERT_TRUE(shows("Passphrase for key")) << text().toStdString();
    // The pass phrase prompt counts as a password wait, just as a login password does.
    EXPECT_TRUE(session->puttyClient().waitingPassword());
    type(rig->keyPassphrase() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    EXPECT_FALSE(text().contains(rig->keyPassphrase()));
}

TEST_F(PuttyTerminalViewTest, TelnetReachesTheDevicesLoginPrompt)
{
    open(deviceConnection("127.0.0.1", rig->telnetPort(), 0, rig->user(), rig->password()));
    // Telnet has no host key to confirm, and the device itself asks for the user name, which SSH
    // sends beforehand.
    ASSERT_TRUE(shows("Username:")) << text().toStdString();
    type(rig->user() + "\r");
    ASSERT_TRUE(shows("Password:"));
    type(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    EXPECT_FALSE(text().contains(rig->password()));
}

TEST_F(PuttyTerminalViewTest, ClosedPortShowsTheReason)
{
    // Listening without a port number makes the system pick a free one; after the close nothing
    // listens there, so the connection is refused at once instead of timing out.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    open(deviceConnection("127.0.0.1", port, 1, "nobody", "x"));
    ASSERT_TRUE(shows("CONNECT FAILED: Connection refused")) << text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return session->puttyClient().status() == PuttyClientStatus::emExited; }));
}

TEST_F(PuttyTerminalViewTest, SecondaryClickOpensTheMenuAndReleaseGivesAFreshView)
{
    FakeBin bin;
    // The fake plink prints a prompt without a host key question, so acceptHostKey is not called
    // here.
    bin.scenario("output");
    open(deviceConnection("10.1.1.1", 22));
    ASSERT_TRUE(shows("R1>"));
    // started once, with the first layout's size
    const QStringList args = bin.args();
    EXPECT_EQ(bin.starts(), 1);
    EXPECT_EQ(args.mid(args.indexOf("-W"), 4), (QStringList{"-W", QString::number(shownTerminal().viewWidth()), "-H",
                                                            QString::number(shownTerminal().viewHeight())}));

    QWidget* viewport = view->terminalView().viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(menus, 1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(menus, 1);

    // The user sees an empty terminal, which shows what comes next and still opens the menu.
    QPointer<TerminalView> before(&view->terminalView());
    session->release();
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(&view->terminalView().terminal(), &session->terminal());
    EXPECT_EQ(terminalText(session->terminal()), QString());
    EXPECT_TRUE(waitUntil([&] { return view->terminalView().isVisible(); }));
    type("after release");
    EXPECT_TRUE(waitUntil([&] { return terminalText(view->terminalView().terminal()).contains("after release"); }));
    // The viewport is fetched anew because the earlier pointer belonged to the deleted view.
    QTest::mouseClick(view->terminalView().viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(menus, 2);
}

} // namespace
