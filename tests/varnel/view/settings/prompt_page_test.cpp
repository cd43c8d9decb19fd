/*
 * Checks the page that edits the prompt separators, the strings that part a device's prompt from
 * the command typed after it. The text is parsed into a list, one separator a line. Save writes
 * that list to the settings file and puts it in force in CommandLineParser, where the recorders of
 * sessions already open use it. Cancel and Esc compare the text with the one at opening and ask
 * before a change is dropped. The parser's rules must be loaded from the settings before a test
 * relies on them, which the fixture does.
 */
#include "varnel/view/settings/prompt_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "pentrel/terminal/terminal.h"
#include "tests/support/fake_session.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/normal_tooltip.h"

namespace {

// Blanks around a separator go, which also removes the "\r" of a Windows line end, while blanks
// inside stay, as in "a b". Duplicates are kept, and lines with nothing left add no entry.
TEST(PromptPageStateTest, EachNonBlankLineIsOneSeparatorInOrder)
{
    const struct {
        const char* text;
        QStringList spliters;
    } cases[] = {
        {"#\n > \n\n", {"#", ">"}},
        {"#\r\n>\r\n", {"#", ">"}},
        {"#\n#", {"#", "#"}},
        {"\t$\t\n  \n\r\n", {"$"}},
        {"a b\n]\n", {"a b", "]"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PromptPageState::parse(QString::fromUtf8(c.text)), c.spliters) << c.text;
}

class PromptPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The separators are static, shared by all tests in the process. Loading them here
        // replaces what an earlier test left in force.
        CommandLineParser::loadParserRule(sessions.config, sessions.log.log());
    }

    QPlainTextEdit* open()
    {
        // The task ends only when the dialog closes, so it is started and not awaited; the editor
        // is then looked up in the dialog on top.
        spawnGuarded(PromptPage::show(window.get(), {sessions.config, sessions.log.log()}));
        return UiProbe::find<QPlainTextEdit>(UiProbe::topDialog(window.get()), "promptEditor");
    }
    // Replaces the editor's text by typing the lines, each ended with Enter but the last.
    static void typeLines(QPlainTextEdit* editor, const QStringList& lines)
    {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        // No Enter follows the last line, so {"#", " $ ", "", ""} leaves "#\n $ \n\n" and {""}
        // leaves the editor empty.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QTest::keyClicks(editor, lines.at(i));
            if (i + 1 < lines.size())
                QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    // The device shows the line and the user presses Enter on it.
    static void enterOn(FakeSession& session, const QString& line)
    {
        // The line break first puts the text on a row of its own. Just the Enter goes in as input,
        // so the recorder has to take the command from the terminal's row.
        session.terminal().write(QString("\r\n" + line));
        session.onInputData(QStringLiteral("\r"));
    }
    QByteArray userFile() { return TempDir::read(sessions.dir.file("varnel.ini")); }

    // The list is stored as a JSON array in one settings value. The section and key keep this
    // spelling, under which the settings are read.
    OpenSessions sessions{"[identifing]\r\nspliters=[\">\"]\r\n"};
};

// Follows one session across a save: the same line is ignored while ">" is the separator and
// recorded once "$" is in the list.
TEST_F(PromptPageTest, SaveStoresTheLinesAndOpenSessionsCutCommandsByThemAtOnce)
{
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.terminal().resize(80, 24);
    CliRecorder& recorder = sessions.mgr->at(0).cliRecorder();
    enterOn(session, "R1$show clock");
    // "R1$show clock" holds no ">", so no command can be cut from it.
    EXPECT_EQ(recorder.count(), 0);

    QPlainTextEdit* editor = open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(UiProbe::dialogTitle(UiProbe::topDialog(window.get())), "Define CLI Prompt Character");
    EXPECT_EQ(UiProbe::buttonTexts(UiProbe::topDialog(window.get())), (QStringList{"Cancel", "Save"}));
    EXPECT_EQ(editor->toPlainText(), ">");
    EXPECT_TRUE(waitUntil([&] { return editor->hasFocus(); }));
    EXPECT_EQ(NormalTooltip::of(UiProbe::find(window.get(), "promptInfo"))->message(),
              "Device Name Separator:\n"
              "Define the separator for separating CLI command from prompt. \n"
              "One separator per row.\n"
              "The Varnel will check the separator in order until one matches, \n"
              "and the part after the matched separator is served as CLI command.");

    // Four lines give two separators: " $ " loses its blanks and the two empty lines are dropped.
    typeLines(editor, {"#", " $ ", "", ""});
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Save"));
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));
    EXPECT_TRUE(userFile().contains("spliters=[\"#\",\"$\"]\r\n")) << userFile().constData();
    EXPECT_EQ(CommandLineParser::spliters(), (QStringList{"#", "$"}));
    EXPECT_TRUE(sessions.log.contains("init parser rule"));

    // The session is not reopened. "#" does not occur in the line, so the second separator matches
    // and the part after "$" becomes the command.
    enterOn(session, "R1$show clock");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.entries().back().cmd, "show clock");

    // An empty editor saves an empty list: no separator is in force then.
    editor = open();
    // The editor shows the stored list, so the typed blanks and empty lines do not come back.
    EXPECT_EQ(editor->toPlainText(), "#\n$");
    typeLines(editor, {""});
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Save"));
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));
    EXPECT_TRUE(userFile().contains("spliters=[]\r\n"));
    EXPECT_TRUE(CommandLineParser::spliters().isEmpty());
    // An empty list is valid, unlike one that cannot be read, so no failure is logged.
    EXPECT_FALSE(sessions.log.contains("parser prompt spliters fail"));
}

TEST_F(PromptPageTest, CancelAsksOnlyWhenTheTextDiffersFromTheOneAtOpening)
{
    const QByteArray before = userFile();
    // Untouched, and edited then restored exactly: no question.
    for (const bool edit : {false, true}) {
        QPlainTextEdit* editor = open();
        if (edit) {
            editor->moveCursor(QTextCursor::End);
            // Typing and deleting a letter restores the text. The page compares texts, so having
            // been edited does not count as a change.
            QTest::keyClicks(editor, "x");
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Cancel"));
        EXPECT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; })) << edit;
    }

    // A line added at the end is a change, for Cancel and for Esc alike.
    QPlainTextEdit* editor = open();
    // The text becomes ">\n". It would parse to the same list, but the question depends on the
    // text and not on the list.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    const QString question = "Are you sure you want to discard the modification? All your changes for the device "
                             "name separator will be lost.";
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Cancel"));
    // The question opens over the page, which makes two dialogs. "No" closes just the question and
    // keeps the edited text.
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 2; }));
    EXPECT_EQ(UiProbe::dialogText(UiProbe::topDialog(window.get())), question);
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "No"));
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 1; }));
    EXPECT_EQ(editor->toPlainText(), ">\n");

    // The page has stayed open, so the editor pointer is still valid and the same change brings
    // the question up again.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 2; }));
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Yes"));
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));
    EXPECT_EQ(userFile(), before);
    EXPECT_EQ(CommandLineParser::spliters(), QStringList{">"});

    // Saved, the same change stores the list as it was.
    editor = open();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Save"));
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 0; }));
    // The added empty line is dropped on saving, so the list still holds the one separator.
    EXPECT_TRUE(userFile().contains("spliters=[\">\"]\r\n"));
}

TEST_F(PromptPageTest, SeparatorsThatCannotBeReadOpenAnEmptyEditor)
{
    // This is valid JSON but an object where a list is expected.
    sessions.dir.write("varnel.ini", "[identifing]\r\nspliters={\"#\": 1}\r\n");
    sessions.config.reload();
    // The settings are read again first; the parser takes its list from them and not from the
    // file.
    CommandLineParser::loadParserRule(sessions.config, sessions.log.log());
    EXPECT_TRUE(sessions.log.contains("parser prompt spliters fail "));
    EXPECT_EQ(open()->toPlainText(), "");
    // The empty text is also the text at opening, so Cancel closes without a question.
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Cancel"));
    EXPECT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 0; }));
}

} // namespace
