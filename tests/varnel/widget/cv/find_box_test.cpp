/*
 * Tests the find box in two layers: FindBoxState by itself, then a FindBox shown in a window and
 * driven by typing, keys and clicks. Both get their search actions from FakeFind, which logs the
 * options it is given and returns the answer the test has set, so a test can steer what counts as
 * found. The search text and toggles are static and outlive a state or a box, so a test has to
 * begin with resetShared(): the widget fixture does that in SetUp, the state tests call it
 * themselves.
 */
#include "varnel/widget/cv/find_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "tests/support/ui_probe.h"

namespace {

// The find actions: each records what it was asked and answers as the test sets.
struct FakeFind {
    QList<FindBoxOption> previous;
    QList<FindBoxOption> next;
    // Read when an action runs, not when it is made, so a test can change the answer between two
    // steps of the same state or box.
    bool answer = true;

    FindBoxState::Find previousAction()
    {
        // The lambda holds this, so the FakeFind has to stay in place and outlive the state or box
        // that was given the action.
        return [this](const FindBoxOption& option) {
            previous.append(option);
            return answer;
        };
    }
    FindBoxState::Find nextAction()
    {
        return [this](const FindBoxOption& option) {
            next.append(option);
            return answer;
        };
    }
};

// The text and toggles are shared by the whole process; each test starts from blank and off.
void resetShared()
{
    // The accessor hands out the shared text by reference, so a change made through it is seen by
    // states and boxes made later.
    FindBoxState::editController().clear();
    FindBoxState state({}, {});
    // A tap flips the toggle, so it is made only when the toggle is on; an unconditional tap would
    // switch an off one on.
    if (FindBoxState::matchCase())
        state.onTapMatchCase();
    if (FindBoxState::matchWholeWord())
        state.onTapMatchWord();
}

TEST(FindBoxStateTest, SearchSteps)
{
    struct Case {
        QString text;
        bool answer;
        // Expected calls in each direction, not the sum of both.
        int calls;
        QString sent;
        bool found; // after a step that found nothing before
    };
    const QList<Case> cases = {
        {"abc", true, 1, "abc", true},
        {"  abc \t", false, 1, "abc", false},
        {"   ", true, 0, "", false},
        {"", true, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        resetShared();
        FakeFind find;
        FindBoxState state(find.previousAction(), find.nextAction());
        // A miss first brings found() to false. Without it, a blank text that leaves the flag
        // alone could not be told from one that sets it to true.
        FindBoxState::editController() = "miss";
        find.answer = false;
        state.onTapNext();
        ASSERT_FALSE(state.found());
        // Drops the call made by the miss, so that the counts below cover only the two steps of
        // the case.
        find.next.clear();
        FindBoxState::editController() = c.text;
        find.answer = c.answer;
        state.onTapNext();
        state.onTapPrevious();
        EXPECT_EQ(find.next.size(), c.calls);
        EXPECT_EQ(find.previous.size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(find.next.first().text, c.sent);
        }
        EXPECT_EQ(state.found(), c.found) << "a blank text keeps the flag";
        EXPECT_EQ(FindBoxState::editController(), c.text) << "the field keeps its blanks";
    }
}

TEST(FindBoxStateTest, TogglesOnlyFlip)
{
    resetShared();
    FakeFind find;
    FindBoxState state(find.previousAction(), find.nextAction());
    FindBoxState::editController() = "x";
    find.answer = false;
    state.onTapNext();
    state.onTapMatchCase();
    state.onTapMatchWord();
    EXPECT_EQ(find.next.size(), 1) << "no search on a toggle";
    EXPECT_FALSE(state.found());
    find.answer = true;
    // The toggles reach the action only with the next step, as part of its option. Each was tapped
    // once from off, so both are on here.
    state.onTapNext();
    EXPECT_TRUE(find.next.last().matchCase);
    EXPECT_TRUE(find.next.last().matchWholeWord);
    state.onTapMatchCase();
    EXPECT_FALSE(state.getOption().matchCase);
    EXPECT_TRUE(state.getOption().matchWholeWord);
}

class FindBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Has to come before open(), because a new box shows the text and toggles that the last
        // one left.
        resetShared();
    }

    // The caller owns the box although window is its parent. That works because a widget deleted
    // first leaves its parent's list of children; the box must therefore go before window does.
    std::unique_ptr<FindBox> open()
    {
        auto box = std::make_unique<FindBox>(find.previousAction(), find.nextAction(), [this] { ++closes; });
        box->setParent(window.get());
        // setParent() hides a widget, so show() has to follow it.
        box->show();
        QCoreApplication::processEvents();
        return box;
    }

    static QLineEdit* field(const FindBox& box) { return UiProbe::find<QLineEdit>(&box, "cvFindText"); }
    static bool noMoreResult(const FindBox& box)
    {
        // isVisibleTo() looks at the hidden state between the label and the box only, so the
        // answer does not depend on whether window is on screen.
        return UiProbe::find<QLabel>(&box, "cvNoMoreResult")->isVisibleTo(&box);
    }
    static void click(const FindBox& box, const char* name)
    {
        QTest::mouseClick(UiProbe::find<QToolButton>(&box, QString("cvFind_") + name), Qt::LeftButton);
    }

    // Kept in the fixture so that it outlives a box held in a test body, whose actions point into
    // it.
    FakeFind find;
    int closes = 0;
};

TEST_F(FindBoxTest, TypedTextSearchesByEnterAndButtons)
{
    auto box = open();
    EXPECT_EQ(QApplication::focusWidget(), field(*box)) << "the field takes the focus";
    EXPECT_FALSE(noMoreResult(*box));
    UiProbe::typeInto(field(*box), "  show run ");
    QTest::keyClick(field(*box), Qt::Key_Return);
    find.answer = false;
    click(*box, "previous");
    ASSERT_EQ(find.next.size(), 1);
    ASSERT_EQ(find.previous.size(), 1);
    EXPECT_EQ(find.next[0].text, "show run");
    EXPECT_EQ(field(*box)->text(), "  show run ");
    EXPECT_TRUE(noMoreResult(*box));
    find.answer = true;
    click(*box, "next");
    EXPECT_FALSE(noMoreResult(*box));
}

TEST_F(FindBoxTest, BlankTextLeavesTheNoMoreResultLine)
{
    auto box = open();
    UiProbe::typeInto(field(*box), "x");
    find.answer = false;
    click(*box, "next");
    ASSERT_TRUE(noMoreResult(*box));
    // Replaces the "x" at once, leaving a text of blanks only.
    field(*box)->setText("   ");
    click(*box, "next");
    click(*box, "previous");
    QTest::keyClick(field(*box), Qt::Key_Return);
    // Still the one search for "x": the three steps on blank text send nothing, so there is no new
    // answer to change the line.
    EXPECT_EQ(find.next.size(), 1);
    EXPECT_TRUE(find.previous.isEmpty());
    EXPECT_TRUE(noMoreResult(*box));
}

TEST_F(FindBoxTest, TogglesAndTextOutliveTheBox)
{
    auto box = open();
    UiProbe::typeInto(field(*box), "vlan");
    find.answer = false;
    click(*box, "next");
    click(*box, "match_case");
    EXPECT_EQ(find.next.size(), 1) << "a toggle does not search";
    EXPECT_TRUE(noMoreResult(*box)) << "nor clear the line";
    EXPECT_TRUE(UiProbe::find<QToolButton>(box.get(), "cvFind_match_case")->isChecked());
    click(*box, "close");
    EXPECT_EQ(closes, 1);
    // The first box is gone before the second is made, so what the second shows can only come from
    // the shared state.
    box.reset();

    auto again = open();
    EXPECT_EQ(field(*again)->text(), "vlan");
    EXPECT_TRUE(UiProbe::find<QToolButton>(again.get(), "cvFind_match_case")->isChecked());
    EXPECT_FALSE(UiProbe::find<QToolButton>(again.get(), "cvFind_whole_word")->isChecked());
    EXPECT_FALSE(noMoreResult(*again)) << "a new box starts as found";
}

} // namespace
