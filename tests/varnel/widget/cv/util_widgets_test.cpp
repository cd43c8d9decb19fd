/*
 * Opens message boxes and dialogs in a test window, operates them through UiProbe and checks
 * looks, captions and results; the smaller widget builders are checked on their own. A dialog call
 * returns a task while the dialog is already on screen, so the order is the same throughout: open,
 * inspect the top dialog, close it, then await the result. A task awaited before its dialog is
 * closed would have nothing to finish it.
 */
#include "varnel/widget/cv/util_widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// The style is stored as a dynamic property on the button; one without it gives an empty string.
QString roleOf(const QAbstractButton* button)
{
    return button->property(WidgetSpec::styleProperty()).toString();
}

// Caption and style of each button of the top dialog, left to right.
QStringList buttonsWithRoles(const QWidget* window)
{
    QStringList out;
    const DialogEntry* entry = UiProbe::topDialog(window);
    // Captions and styles are joined with a colon, which the title test splits again to know which
    // button to press.
    for (const QString& text : UiProbe::buttonTexts(entry))
        out.append(text + ":" + roleOf(UiProbe::button(entry, text)));
    return out;
}

QString iconOf(const QWidget* window)
{
    const auto* icon = UiProbe::find<QLabel>(UiProbe::topDialog(window), "cvMessageIcon");
    // A missing icon gives an empty string, and the cases below use that for "no icon".
    return icon ? icon->property("cvIcon").toString() : QString();
}

class UtilWidgetsTest : public UiTest {};

TEST_F(UtilWidgetsTest, MsgBoxIconAndButtonsByTitle)
{
    struct Case {
        QString title;
        bool yesno;
        QString icon;
        QStringList buttons;
    };
    // The icon depends on an exact title: "error" in lower case and "Warning " with a trailing
    // space get none. The buttons depend on yesno alone, with the default button on the right.
    const QList<Case> cases = {
        {"Information", false, "info", {"OK:defaultButton"}},
        {"Warning", false, "warning", {"OK:defaultButton"}},
        {"Error", false, "error", {"OK:defaultButton"}},
        {"Confirmation", true, "", {"No:nonDefaultButton", "Yes:defaultButton"}},
        {"error", false, "", {"OK:defaultButton"}},
        {"Warning ", true, "", {"No:nonDefaultButton", "Yes:defaultButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto result = UtilWidgets::msgBox(window.get(), "Text", {.title = c.title, .yesno = c.yesno});
        EXPECT_EQ(UiProbe::dialogTitle(UiProbe::topDialog(window.get())), c.title);
        EXPECT_EQ(iconOf(window.get()), c.icon);
        EXPECT_EQ(buttonsWithRoles(window.get()), c.buttons);
        // The caption is the part before the colon, so "No:nonDefaultButton" presses "No". The
        // dialog has to be closed in each round, or the next one would open on top of it.
        ASSERT_TRUE(UiProbe::clickButton(window.get(), c.buttons.first().section(':', 0, 0)));
        awaitTask(std::move(result));
    }
}

TEST_F(UtilWidgetsTest, MsgBoxResults)
{
    struct Case {
        bool yesno;
        QString press; // a caption, or "close" for the title bar's button, "esc" for the key
        bool result;
    };
    // Closing by the title bar or by Escape counts as a refusal even in a box that has just an OK
    // button, so the caller can tell it from a pressed OK.
    const QList<Case> cases = {
        {false, "OK", true}, {false, "close", false}, {false, "esc", false},
        {true, "Yes", true}, {true, "No", false},     {true, "close", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.toStdString());
        auto result = UtilWidgets::msgBox(window.get(), "Text", {.yesno = c.yesno});
        DialogEntry* entry = UiProbe::topDialog(window.get());
        // Escape is sent to the widget that has the focus, as a real key press would be, so this
        // case also needs the focus to be inside the dialog.
        if (c.press == "close")
            QTest::mouseClick(UiProbe::find<QAbstractButton>(entry, "cvDialogClose"), Qt::LeftButton);
        else if (c.press == "esc")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            ASSERT_TRUE(UiProbe::clickButton(entry, c.press));
        EXPECT_EQ(awaitTask(std::move(result)), c.result);
        EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    }
}

TEST_F(UtilWidgetsTest, MsgBoxWithActionsAndChild)
{
    auto* child = new QLabel("<a href=\"x\">rich</a>");
    child->setObjectName("richChild");
    // The actions are built by a function because the closer exists only once the dialog is being
    // made. The button captures the closer by value, since the parameter is gone by the time of
    // the click. The value passed to it becomes the result of the task.
    const auto actions = [](DialogCloser<bool> close) -> QList<QWidget*> {
        return {UtilWidgets::defaultButton([close] { close(true); }, "Go")};
    };
    auto result = UtilWidgets::msgBox(window.get(), "unused", {.actions = actions, .child = child, .title = "Notice"});
    DialogEntry* entry = UiProbe::topDialog(window.get());
    // Given actions replace the standard buttons, so no OK is added beside "Go".
    EXPECT_EQ(UiProbe::buttonTexts(entry), QStringList{"Go"});
    EXPECT_TRUE(entry->isAncestorOf(child));
    // The child takes the place of the text: no message label is made at all.
    EXPECT_EQ(UiProbe::find<QLabel>(entry, "cvMessage"), nullptr);
    ASSERT_TRUE(UiProbe::clickButton(entry, "Go"));
    EXPECT_TRUE(awaitTask(std::move(result)));
}

TEST_F(UtilWidgetsTest, MessageIsPlainTextAndWrapsAt480)
{
    // The words alone make 1000 characters, far more than fit into 480 pixels, so the label must
    // wrap to well over three lines. The tag at the end would turn bold if the text were read as
    // markup.
    const QString longText = QString("word ").repeated(200) + "<b>not bold</b>";
    auto result = UtilWidgets::msgBox(window.get(), longText, {.title = "Error"});
    const auto* message = UiProbe::find<QLabel>(UiProbe::topDialog(window.get()), "cvMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_LE(message->width(), 480);
    EXPECT_GT(message->height(), message->fontMetrics().height() * 3);
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(result));
}

TEST_F(UtilWidgetsTest, NormalDialogFrame)
{
    bool closePressed = false;
    // The closer is ignored because this dialog is ended from outside, by dismiss() below.
    const auto build = [&](DialogCloser<bool>) {
        auto* content = new QLabel("content");
        // A fixed size gives the frame a known content to lay out around.
        content->setFixedSize(200, 80);
        return UtilWidgets::normalDialog(content, "Frame", {.onPressedClose = [&] { closePressed = true; }});
    };
    auto result = UtilWidgets::normalShowDialog<bool>(build, window.get());
    DialogEntry* entry = UiProbe::topDialog(window.get());
    EXPECT_EQ(UiProbe::find(entry, "cvDialogActions"), nullptr) << "no actions, no button row";
    // The title bar in the primary colour, 36 px high.
    const QWidget* title = UiProbe::find(entry, "cvDialogTitle");
    // The bar is the parent of the title label. The point is taken 3 pixels below its top edge, to
    // meet the background and not the letters.
    const QPoint barPoint = title->parentWidget()->mapTo(window.get(), QPoint(title->parentWidget()->width() / 2, 3));
    EXPECT_EQ(UiProbe::pixel(window.get(), barPoint).rgba(), 0xFF1F77C9);
    EXPECT_EQ(title->parentWidget()->height(), 36);
    // The close button runs the given action and leaves the dialog to it.
    QTest::mouseClick(UiProbe::find<QAbstractButton>(entry, "cvDialogClose"), Qt::LeftButton);
    EXPECT_TRUE(closePressed);
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
    // Dismissing gives no value, so the task ends with nullopt, which differs from a result of
    // false.
    entry->dismiss();
    EXPECT_EQ(awaitTask(std::move(result)), std::nullopt);
}

TEST_F(UtilWidgetsTest, Buttons)
{
    QPushButton* primary = UtilWidgets::defaultButton([] {});
    // An empty function makes a disabled button, whereas the empty lambda above is a real action
    // and leaves its button enabled.
    QPushButton* without = UtilWidgets::defaultButton({}, "Save");
    QPushButton* secondary = UtilWidgets::nonDefaultButton({});
    const QList<QWidget*> pair = UtilWidgets::okCancelButtons([] {}, [] {}, "Apply");
    EXPECT_EQ(primary->text(), "OK");
    EXPECT_TRUE(primary->isEnabled());
    EXPECT_FALSE(without->isEnabled());
    EXPECT_EQ(secondary->text(), "Cancel");
    EXPECT_FALSE(secondary->isEnabled());
    // Cancel comes first and the confirming button second; the given caption changes just the
    // second. The size is asserted because the checks below index into the list.
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(static_cast<QPushButton*>(pair[0])->text(), "Cancel");
    EXPECT_EQ(roleOf(static_cast<QPushButton*>(pair[0])), "nonDefaultButton");
    EXPECT_EQ(static_cast<QPushButton*>(pair[1])->text(), "Apply");
    EXPECT_EQ(roleOf(static_cast<QPushButton*>(pair[1])), "defaultButton");
    // These widgets have no parent that would delete them, so the test does.
    for (QWidget* w : {static_cast<QWidget*>(primary), static_cast<QWidget*>(without),
                       static_cast<QWidget*>(secondary), pair[0], pair[1]})
        delete w;
}

TEST_F(UtilWidgetsTest, ListItemTextTooltip)
{
    std::unique_ptr<QWidget> empty(UtilWidgets::listItemText(""));
    std::unique_ptr<QWidget> text(UtilWidgets::listItemText("abc"));
    // An empty text gets no tooltip object at all, not one with an empty message.
    EXPECT_EQ(NormalTooltip::of(empty.get()), nullptr);
    ASSERT_NE(NormalTooltip::of(text.get()), nullptr);
    EXPECT_EQ(NormalTooltip::of(text.get())->message(), "abc");
    EXPECT_EQ(NormalTooltip::of(text.get())->wait(), std::chrono::milliseconds(2000));
}

TEST_F(UtilWidgetsTest, NormalBorderFramesTheChild)
{
    auto* child = new QWidget();
    child->setFixedSize(50, 30);
    std::unique_ptr<QWidget> border(UtilWidgets::normalBorder(child));
    // setParent() hides a widget, so show() has to follow it. The border is still deleted by the
    // unique_ptr at the end of the test, which also takes it out of the window's children, so it
    // is not deleted twice.
    border->setParent(window.get());
    border->move(10, 10);
    border->show();
    QCoreApplication::processEvents();
    // The child starts one pixel in from both edges, which is the width of the border.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(1, 1));
    // The frame is 50 + 2 = 52 pixels wide, so 26 is its middle, and y = 10 is its topmost row,
    // the border line itself.
    EXPECT_EQ(UiProbe::pixel(window.get(), {10 + 26, 10}).rgba(), WidgetSpec::borderColor().rgba());
}

} // namespace
