/*
 * Checks how a connection wires its parts together: settings into its two terminal views, key
 * events past its shortcut filter, a record through reconnect, and the log folder and session name
 * into the log's path. A test builds an OpenSessions, with settings text where it matters, opens a
 * local session and takes the connection from the manager at index 0. Reconnecting is a task and
 * has to be awaited before its effects on the record and the fake session can be compared.
 */
#include "varnel/mgr/connection.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "tests/support/await_task.h"
#include "tests/support/fake_session.h"
#include "tests/support/open_sessions.h"
#include "tests/support/view_font.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/session_log_addon.h"

TEST(ConnectionTest, ViewsTakeTheTerminalSettings)
{
    // What a view shows when no usable font setting reaches it. The compare view falls back to
    // this whenever font.compareView is not 1, even if the terminal view has taken another font.
    const ViewFont defaults{"", 400, 14};
    const struct {
        const char* settings;
        ViewFont terminal;
        bool lineNumbers;
        ViewFont compare;
    } cases[] = {
        {"font.name=Mono X\r\nfont.bold=1\r\nfont.size=18\r\nlineNumber.visible=1\r\nfont.compareView=1\r\n",
         {"Mono X", 700, 18}, true, {"Mono X", 700, 18}},
        {"font.name=Mono X\r\nfont.bold=0\r\nfont.size=11\r\nlineNumber.visible=0\r\nfont.compareView=0\r\n",
         {"Mono X", 400, 11}, false, defaults},
        // A size the view could not measure cells with leaves it at its own.
        {"font.size=0\r\nfont.compareView=1\r\n", {"", 400, 14}, false, defaults},
        {"font.size=-3\r\n", {"", 400, 14}, false, defaults},
    };
    for (const auto& c : cases) {
        // The settings have to be in place before the session opens, so each case gets its own
        // OpenSessions. In the first case font.bold=1 becomes weight 700, and the second case's 0
        // becomes 400.
        OpenSessions sessions(QByteArray("[terminalView]\r\n") + c.settings);
        sessions.open(OpenSessions::local("R1"));
        Connection& connection = sessions.mgr->at(0);
        EXPECT_EQ(ViewFont::of(connection.terminalViewController()), c.terminal) << c.settings;
        EXPECT_EQ(connection.terminalViewController().lineNumberVisible(), c.lineNumbers) << c.settings;
        EXPECT_EQ(ViewFont::of(connection.compareTerminalViewController()), c.compare) << c.settings;
    }
}

// The modifiers decide, not the key alone: Ctrl+Shift+C stays with the window, while plain Ctrl+C
// goes to the terminal as byte 3.
TEST(ConnectionTest, WindowShortcutsAreLeftToTheWindowAndEverythingElseReachesTheTerminal)
{
    const Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool toTerminal;
    } cases[] = {
        {Qt::Key_N, command, "", false},
        {Qt::Key_M, command, "", false},
        {Qt::Key_Backtab, command, "", false},
        {Qt::Key_Tab, Qt::ControlModifier, "", false},
        {Qt::Key_C, command, "", false},
        {Qt::Key_V, command, "", false},
        {Qt::Key_F, command, "", false},
        {Qt::Key_C, Qt::ControlModifier, "\x03", true},
        {Qt::Key_V, Qt::ControlModifier, "\x16", true},
        {Qt::Key_F, Qt::ControlModifier, "\x06", true},
        {Qt::Key_A, Qt::NoModifier, "a", true},
        {Qt::Key_Return, Qt::NoModifier, "\r", true},
        {Qt::Key_Tab, Qt::NoModifier, "\t", true},
    };
    OpenSessions sessions;
    sessions.open(OpenSessions::local("R1"));
    const TerminalViewController& view = sessions.mgr->at(0).terminalViewController();
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(Connection::isHandleKey(event), c.toTerminal) << c.key;
        // The session's view asks the same filter.
        EXPECT_EQ(view.lets(event), c.toTerminal) << c.key;
        // Holding Alt as well does not turn a window shortcut into terminal input.
        if (!c.toTerminal) {
            const QKeyEvent withAlt(QEvent::KeyPress, c.key, c.modifiers | Qt::AltModifier);
            EXPECT_FALSE(Connection::isHandleKey(withAlt)) << c.key;
        }
    }
}

TEST(ConnectionTest, ReconnectWithDataReplacesTheRecordAndWithoutKeepsIt)
{
    OpenSessions sessions;
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    Connection& connection = sessions.mgr->at(0);
    const std::shared_ptr<ConnectionData> first = connection.connectionData();

    // Without an argument the connection keeps the same record object, and the session is handed a
    // null pointer instead of a record.
    awaitTask(connection.reconnect());
    EXPECT_EQ(connection.connectionData(), first);
    EXPECT_EQ(session.reconnectedWith, nullptr);

    const std::shared_ptr<ConnectionData> edited = OpenSessions::local("R1 edited");
    awaitTask(connection.reconnect(edited));
    EXPECT_EQ(connection.connectionData(), edited);
    EXPECT_EQ(session.reconnectedWith, edited);

    // The new name shows up in the edited record because connection and caller share that object,
    // so renaming after a reconnect changes the replacement and not the first record.
    connection.name("R1 saved");
    EXPECT_EQ(edited->name, "R1 saved");
    // Both calls reach the session, with and without a record.
    EXPECT_EQ(sessions.sessions.journal.filter("reconnect").size(), 2);
}

TEST(ConnectionTest, ExecutionLogIsPreparedForTheConnectionsNameWhenSwitchedOn)
{
    TempDir logs;
    OpenSessions on(("[terminalView]\r\nlog.auto.save=1\r\n[cli_log]\r\nexport_folder=" + logs.path() + "\r\n").toUtf8());
    on.open(OpenSessions::local("R1 lab"));
    // The blank in "R1 lab" becomes an underscore in the file name. Only the start of the path is
    // compared, as more follows the name.
    EXPECT_TRUE(on.mgr->at(0).sessionLogAddon().executionLog().path.startsWith(logs.path() + "/R1_lab_"))
        << on.mgr->at(0).sessionLogAddon().executionLog().path.toStdString();

    OpenSessions off("[terminalView]\r\nlog.auto.save=0\r\n");
    off.open(OpenSessions::local("R1 lab"));
    // An empty path is how the add-on shows that no execution log was prepared.
    EXPECT_TRUE(off.mgr->at(0).sessionLogAddon().executionLog().path.isEmpty());
}
