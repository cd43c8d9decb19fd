/*
 * Tests MessageBox, whose static calls open a dialog in the home context and return a task with
 * the user's answer: true for OK or Yes, false for No, Cancel or the close button. The fixture
 * makes window the home context for each test and clears it afterwards. A table covers title,
 * icon, text and buttons of each kind of box, and the other tests cover the ways to get false,
 * among them having no home context at all.
 */
#include "varnel/widget/cv/message_box.h"

#include <functional>

#include <QLabel>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

class MessageBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        // Goes first, as window is passed on in the next line.
        UiTest::SetUp();
        MessageBox::setHomeContext(window.get());
    }

    void TearDown() override
    {
        // The home context is static and would carry over to later tests, so it is cleared before
        // the base class tears down.
        MessageBox::setHomeContext(nullptr);
        UiTest::TearDown();
    }

    // Gives each button as caption and style, such as "OK:defaultButton", so that one comparison
    // checks captions, order and styles together.
    QStringList buttons() const
    {
        QStringList out;
        const DialogEntry* entry = UiProbe::topDialog(window.get());
        for (const QString& text : UiProbe::buttonTexts(entry))
            out.append(text + ":" + UiProbe::button(entry, text)->property(WidgetSpec::styleProperty()).toString());
        return out;
    }

    QString icon() const
    {
        const auto* label = UiProbe::find<QLabel>(UiProbe::topDialog(window.get()), "cvMessageIcon");
        // A box without an icon label gives a null string instead of failing, so kinds with and
        // without an icon fit the same table.
        return label ? label->property("cvIcon").toString() : QString();
    }
};

TEST_F(MessageBoxTest, KindsTable)
{
    struct Case {
        const char* name;
        // A function and not a task, so that a box opens only in its own pass. Tasks made with the
        // table would open all the boxes at once.
        std::function<QCoro::Task<bool>()> open;
        QString title;
        QString icon;
        QString text;
        QStringList buttons;
    };
    // Both No and Yes carry this style; in the table only Cancel has the other one.
    const QString p = "defaultButton";
    const QList<Case> cases = {
        {"info", [] { return MessageBox::info("i"); }, "Information", "", "i", {"OK:" + p}},
        {"warn", [] { return MessageBox::warn("w"); }, "Warning", "warning", "w", {"OK:" + p}},
        {"warn titled", [] { return MessageBox::warn("w", "Careful"); }, "Careful", "warning", "w", {"OK:" + p}},
        {"error", [] { return MessageBox::error("e"); }, "Error", "error", "e", {"OK:" + p}},
        {"confirm", [] { return MessageBox::confirm("c"); }, "Confirmation", "", "c", {"No:" + p, "Yes:" + p}},
        {"notify", [] { return MessageBox::notify(); }, "Notification", "",
         "Successfully applied to the Device Groups", {"OK:" + p}},
        {"show", [] { return MessageBox::show("s", "T"); }, "T", "", "s", {"Cancel:nonDefaultButton", "OK:" + p}},
        {"show yesno", [] { return MessageBox::show("s", "T", {.yesno = true}); }, "T", "", "s", {"No:" + p, "Yes:" + p}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = c.open();
        const DialogEntry* entry = UiProbe::topDialog(window.get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(UiProbe::dialogTitle(entry), c.title);
        EXPECT_EQ(UiProbe::dialogText(entry), c.text);
        EXPECT_EQ(icon(), c.icon);
        EXPECT_EQ(buttons(), c.buttons);
        // Takes the part before the colon, so "Yes:defaultButton" clicks "Yes". The click also
        // closes the box, which leaves the top free for the next case.
        ASSERT_TRUE(UiProbe::clickButton(entry, c.buttons.last().section(':', 0, 0)));
        EXPECT_TRUE(awaitTask(std::move(result))) << "the last button is OK or Yes";
    }
}

TEST_F(MessageBoxTest, CancelNoAndCloseGiveFalse)
{
    auto no = MessageBox::confirm("c");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "No"));
    EXPECT_FALSE(awaitTask(std::move(no)));

    auto closed = MessageBox::confirm("c");
    QTest::mouseClick(UiProbe::find<QAbstractButton>(UiProbe::topDialog(window.get()), "cvDialogClose"), Qt::LeftButton);
    EXPECT_FALSE(awaitTask(std::move(closed)));

    auto cancelled = MessageBox::show("s", "T");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "Cancel"));
    EXPECT_FALSE(awaitTask(std::move(cancelled)));
}

TEST_F(MessageBoxTest, WithoutHomeContextShowsNothingAndAnswersFalse)
{
    MessageBox::setHomeContext(nullptr);
    // Counted beforehand to catch a box that opens as a window of its own, which the dialog count
    // of window would miss.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    auto result = MessageBox::confirm("c");
    // With no dialog there is nothing to wait for, so the task is finished on return and a caller
    // is not left hanging.
    EXPECT_TRUE(result.isReady());
    EXPECT_FALSE(awaitTask(std::move(result)));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);

    // A home page that is gone counts as none.
    auto page = std::make_unique<QWidget>(window.get());
    MessageBox::setHomeContext(page.get());
    // The page is deleted while it is still set, so MessageBox has to notice that it is gone. It
    // must not fall back to window, which still exists.
    page.reset();
    EXPECT_FALSE(awaitTask(MessageBox::info("i")));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
}

} // namespace
