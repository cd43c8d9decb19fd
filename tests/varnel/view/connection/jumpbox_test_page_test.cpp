/*
 * Drives the jumpbox test dialog with plink against loopback hosts and judges it by the log it
 * leaves. Each test describes a host with jumpbox(), hands it to open(), which starts the dialog
 * as a coroutine task, and polls the log until the expected text shows up. Window, task and page
 * are shared state tied by lifetime: the page sits in a dialog of the window, so dropping the
 * window closes the dialog and lets the task end. Teardown depends on that order and also demands
 * that no plink process is left.
 */
#include "varnel/view/connection/jumpbox_test_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "tests/support/device_rig.h"
#include "tests/support/plink_processes.h"
#include "tests/support/putty_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/widget/cv/dialog_entry.h"

namespace {

// Limit of 30 seconds for waits that span a plink conversation; waits without it use the default
// of waitUntil.
constexpr int kRunMs = 30000;

// The test dialog over our plink and the loopback rig's jumpbox hosts, with a HOME of its own
// in which no host key is cached.
class JumpboxTestPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        rig = DeviceRig::get();
        // A fatal failure here skips the test body but not TearDown, so TearDown has to cope with
        // a task that was never started.
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
        core.writeConfig("[varnel]\ntestjumpbox.timeout=8\n");
    }
    void TearDown() override
    {
        // The window goes first because that closes the open dialog. Waiting for the task before
        // it would time out on a dialog that nobody closes.
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        // A process takes a moment to exit, so this polls for up to 6 seconds instead of looking
        // once.
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 6000)) << "plink left running";
        UiTest::TearDown();
    }

    // Mode 0 uses the Telnet port of the profile, other modes the SSH port. Mode 2 logs in by key,
    // so its password stays empty and the caller has to add a key with linkedKey().
    Jumpbox jumpbox(int mode, const QString& profile) const
    {
        Jumpbox made;
        made.setDefaultPrompt();
        made.commandPrompt = "jump>";
        made.ipAddr = "127.0.0.1";
        made.mode = mode;
        made.port = mode == 0 ? rig->telnetPort(profile) : rig->sshPort(profile);
        made.userName = rig->user();
        made.password = mode == 2 ? QString() : rig->password();
        return made;
    }
    // Replaces the task of an earlier call, so a loop must let that one finish first. A failed
    // ASSERT returns from this helper alone; the caller then goes on, and shown() copes with a
    // null page.
    void open(const Jumpbox& tested)
    {
        task.emplace(JumpboxTestPage::show(
            window.get(), tested, {core.config, core.log, JumpboxTestClient::puttyFactory(core.session())}));
        ASSERT_TRUE(waitUntil([this] { return title() == "Test Jumpbox"; }));
        page = UiProbe::topDialog(window.get())->findChild<JumpboxTestPage*>("jumpboxTestPage");
        ASSERT_NE(page, nullptr);
    }
    QString title() const
    {
        DialogEntry* top = UiProbe::topDialog(window.get());
        // An empty title while no dialog is open lets waits start before the dialog exists.
        return top ? UiProbe::dialogTitle(top) : QString();
    }
    QString shown() const { return page ? page->logView()->text() : QString(); }
    // Matches both endings, as "successfully" and "unsuccessfully" follow the same words. The last
    // line tells them apart.
    bool ended() const { return shown().contains("---Jumpbox is tested"); }
    // Waits for the host-key box and answers it.
    void answerHostKey(const QString& button)
    {
        // The box opens above the test dialog, so the top title changes while page still points to
        // the dialog underneath.
        ASSERT_TRUE(waitUntil([this] { return title() == "Warning"; }, kRunMs)) << shown().toStdString();
        const QString text = UiProbe::dialogText(UiProbe::topDialog(window.get()));
        EXPECT_TRUE(text.startsWith("The host key is not cached for this server:")) << text.toStdString();
        EXPECT_TRUE(text.contains("SHA256:")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Store the key in the cache and carry on connecting?"));
        EXPECT_FALSE(page->state().timerActive()) << "the step timer waits for the user";
        ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), button));
    }
    // The log's lines without their times.
    QStringList lines() const
    {
        QStringList out;
        // A fixed nine characters are cut, so the time prefix must keep its width. Empty parts are
        // skipped because they would count as lines and shift at(1) and last().
        for (const QString& line : shown().split('\n', Qt::SkipEmptyParts))
            out.append(line.mid(9));
        return out;
    }

    const DeviceRig* rig = nullptr;
    PuttyHome home;
    TestServices core;
    std::optional<QCoro::Task<>> task;
    // Points into the open dialog and dangles once the window is gone, so the loops reset it
    // between rows.
    JumpboxTestPage* page = nullptr;
};

TEST_F(JumpboxTestPageTest, TelnetLoginWithEveryStepSucceeds)
{
    struct Row {
        const char* profile;
        bool command2;
    };
    for (const Row& row : {Row{"jumpbox", false}, Row{"jumpbox2", true}}) {
        SCOPED_TRACE(row.profile);
        Jumpbox tested = jumpbox(0, row.profile);
        if (row.command2) {
            tested.enableCmd = "enable";
            tested.enablePasswordPrompt = "Password:";
            tested.enablePassword = rig->enablePassword();
            tested.enablePrompt = "jump#";
        }
        open(tested);
        ASSERT_TRUE(waitUntil([this] { return ended(); }, kRunMs)) << shown().toStdString();
        const QString prefix = "Telnet login to Jumpbox 127.0.0.1";
        // The password is logged as one asterisk for each character, so eight characters give
        // eight asterisks.
        QStringList expected = {prefix, "Connect to Jumpbox 127.0.0.1 successfully",
                                "Sending username:\"" + rig->user() + "\"",
                                "Sending password:\"" + QString(rig->password().size(), '*') + "\""};
        // The enable step adds its command to the log but no line for its password, so the second
        // row expects one line more than the first.
        if (row.command2)
            expected.append("Sending \"enable\r\" command");
        expected.append("Sending \"exit\r\" command");
        // The host may close first, right after the quit command.
        QStringList got = lines();
        got.removeAll(prefix + " is disconnected");
        expected.append("---Jumpbox is tested successfully---");
        EXPECT_EQ(got, expected) << shown().toStdString();
        EXPECT_FALSE(shown().contains(rig->password()));
        EXPECT_FALSE(shown().contains(rig->enablePassword()));
        // Each row gets a fresh window. The old task must be ready before open() replaces it in
        // the next round.
        window.reset();
        ASSERT_TRUE(waitUntil([this] { return task->isReady(); }));
        window = UiProbe::makeWindow();
        page = nullptr;
    }
}

TEST_F(JumpboxTestPageTest, SshHostKeyQuestionIsTheUsersAndNoEndsTheTest)
{
    open(jumpbox(1, "jumpbox"));
    answerHostKey("No");
    ASSERT_TRUE(waitUntil([this] { return ended(); }, kRunMs)) << shown().toStdString();
    EXPECT_EQ(lines().last(), "---Jumpbox is tested unsuccessfully---");
    // The quit command follows a login, so its absence shows that the refusal ended the run before
    // one.
    EXPECT_FALSE(shown().contains("Sending \"exit"));
}

TEST_F(JumpboxTestPageTest, SshWithPasswordOrKeySucceedsAfterYes)
{
    TempDir keys;
    struct Row {
        const char* name;
        int mode;
    };
    // The order of the rows matters: home lives for the whole test, and the key row opens no
    // host-key box because the password row has already answered it.
    for (const Row& row : {Row{"password", 1}, Row{"key with a pass phrase", 2}}) {
        SCOPED_TRACE(row.name);
        Jumpbox tested = jumpbox(row.mode, "jumpbox");
        if (row.mode == 2) {
            auto key = std::make_shared<NsSshPrivateKey>();
            // The key is handed over as text with its pass phrase, not as a path to the file.
            key->keyContent = QString::fromUtf8(TempDir::read(rig->passphraseKeyFile()));
            key->passwordPhrase = rig->keyPassphrase();
            tested.linkedKey(key);
        }
        open(tested);
        // The first row's answer stored the key in this HOME's cache.
        if (row.mode == 1)
            answerHostKey("Yes");
        ASSERT_TRUE(waitUntil([this] { return ended(); }, kRunMs)) << shown().toStdString();
        EXPECT_EQ(lines().last(), "---Jumpbox is tested successfully---") << shown().toStdString();
        EXPECT_TRUE(lines().contains("Connect to Jumpbox 127.0.0.1 successfully")) << shown().toStdString();
        EXPECT_TRUE(lines().contains("Sending \"exit\r\" command"));
        EXPECT_FALSE(shown().contains(rig->password()));
        EXPECT_FALSE(shown().contains(rig->keyPassphrase()));
        window.reset();
        ASSERT_TRUE(waitUntil([this] { return task->isReady(); }));
        window = UiProbe::makeWindow();
        page = nullptr;
    }
}

TEST_F(JumpboxTestPageTest, ClosedPortFails)
{
    Jumpbox tested = jumpbox(0, "jumpbox");
    tested.port = 1; // nothing listens on loopback port 1
    open(tested);
    ASSERT_TRUE(waitUntil([this] { return ended(); }, kRunMs)) << shown().toStdString();
    EXPECT_TRUE(lines().at(1).startsWith("Connect to Jumpbox 127.0.0.1 failed")) << shown().toStdString();
    EXPECT_EQ(lines().last(), "---Jumpbox is tested unsuccessfully---");
}

TEST_F(JumpboxTestPageTest, ClosingMidTestLeavesNoPlink)
{
    Jumpbox tested = jumpbox(0, "jumpbox");
    // A prompt the host does not send holds the login at its first step, which keeps plink running
    // while the dialog is closed.
    tested.loginPrompt = "never shown:";
    open(tested);
    ASSERT_TRUE(waitUntil([this] { return shown().contains("successfully"); }, kRunMs)) << shown().toStdString();
    // Without this check the final wait would also pass if plink had never run.
    ASSERT_TRUE(plinkLeft());
    auto* close = UiProbe::topDialog(window.get())->findChild<QAbstractButton*>("cvDialogClose");
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(waitUntil([this] { return task->isReady(); }));
    EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 6000)) << "plink left running";
}

} // namespace
