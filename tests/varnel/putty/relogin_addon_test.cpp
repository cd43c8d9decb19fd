/*
 * Runs a terminal session against a fake plink and checks when Enter starts an ended session
 * again. Set-up lets the first connection end by itself, so a test begins with a disconnected
 * session and an empty trace. Key presses and pastes then go in through the session or its
 * terminal, and the outcome is read from the trace, the screen text or the number of plink starts.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "pentrel/terminal/terminal.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/fake_bin.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/putty/putty_debug_addon.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/putty/relogin_addon.h"

namespace {

class ReloginAddonTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        bin = std::make_unique<FakeBin>();
        bin->scenario("exit");
        session = std::make_unique<PuttyTerminal>(core.session(), deviceConnection("10.1.1.1", 22), false, 60);
        session->use(std::make_unique<PuttyDebugAddon>(core.log));
        session->use(std::make_unique<ReloginAddon>());
        session->use(std::make_unique<TracingAddon>(trace));
        session->onResize(80, 24);
        EXPECT_TRUE(waitUntil([&] { return trace.contains("disconnected"); }));
        // Without this, entries of the first connection could satisfy reconnected().
        trace.clear();
    }

    void TearDown() override
    {
        session.reset();
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 3000));
    }

    // Whether plink was started again within a short while.
    bool reconnected()
    {
        // QStringList::contains() compares whole entries, so this matches a successful connection
        // reported with empty text.
        return waitUntil([&] { return trace.contains("connected:1:"); }, 700);
    }

    std::unique_ptr<FakeBin> bin;
    // Declared before the session, so the list outlives the add-on that writes to it.
    QStringList trace;
    std::unique_ptr<PuttyTerminal> session;
};

TEST_F(ReloginAddonTest, EnterReconnectsAnEndedSession)
{
    session->onInputData(" ");
    EXPECT_FALSE(reconnected());
    session->onInputData("\r");
    EXPECT_TRUE(reconnected());
    EXPECT_TRUE(terminalText(session->terminal()).contains("Reconnecting to 10.1.1.1..."));
}

TEST_F(ReloginAddonTest, PastedEnterReconnectsToo)
{
    session->terminal().paste("\r");
    EXPECT_TRUE(reconnected());
}

TEST_F(ReloginAddonTest, EnterWhileConnectingDoesNotReconnect)
{
    bin->scenario("silent");
    session->onInputData("\r");
    // One start comes from set-up, the second from the Enter above.
    ASSERT_TRUE(waitUntil([&] { return bin->starts() == 2; }));
    EXPECT_EQ(session->puttyClient().status(), PuttyClientStatus::emConnecting);
    session->onInputData("\r");
    // The condition is never true, so 300 ms pass in which a third start could show.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(bin->starts(), 2);
    QCoro::waitFor(session->disconnect());
}

} // namespace
