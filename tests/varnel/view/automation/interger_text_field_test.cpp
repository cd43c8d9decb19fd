/*
 * Types into the integer field with simulated keys and checks the number reported, the text left
 * in the field and any warning box. The callback collects each reported value in a list, and the
 * tests compare its last element, since values may also be reported along the way.
 */
#include "varnel/view/automation/interger_text_field.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"

namespace {

class IntergerTextFieldTest : public UiTest {};

TEST_F(IntergerTextFieldTest, ValuesOutsideTheRangeAreRefusedAndClamped)
{
    struct Case {
        int max;
        QString typed;
        int value;
        QString box;
    };
    const Case cases[] = {
        {1000, "1001", 1000, "Warning: Enter an integer between 0 and 1000."},
        {60, "61", 60, "Warning: Enter an integer between 0 and 60."},
        {59, "60", 59, "Warning: Enter an integer between 0 and 59."},
        {59, "59", 59, "no box"},
        // Too long for any integer is above the maximum too, never 0.
        {60, "99999999999999999999", 60, "Warning: Enter an integer between 0 and 60."},
    };
    for (const Case& c : cases) {
        QList<int> reported;
        auto* field = new IntergerTextField(0, [&reported](int value) { reported.append(value); }, true, c.max, 0,
                                            window.get());
        field->show();
        field->lineEdit()->clear();
        field->lineEdit()->setFocus();
        // All digits but the last go in below the maximum; the last one passes it.
        field->lineEdit()->setText(c.typed.chopped(1));
        // For "1001" the field already holds "100", so this single key press is what passes the
        // maximum of 1000.
        QTest::keyClicks(field->lineEdit(), c.typed.right(1));
        // The in-range case has to wait in vain to show that no box comes, so it gets 300 instead
        // of 5000. The other cases must have their box answered before the field can be used
        // again.
        EXPECT_EQ(UiProbe::answer(window.get(), "OK", c.box == "no box" ? 300 : 5000), c.box) << c.typed.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty(); })) << c.typed.toStdString();
        EXPECT_EQ(reported.last(), c.value) << c.typed.toStdString();
        // The text is clamped along with the reported value, so 61 typed with a maximum of 60
        // reads "60" afterwards.
        EXPECT_EQ(field->text(), QString::number(c.value)) << c.typed.toStdString();
        // The callback refers to reported, which ends with this iteration, so the field has to be
        // deleted first.
        delete field;
    }
}

TEST_F(IntergerTextFieldTest, AnEmptyFieldIsZeroWithoutAWarningAndOnlyDigitsGetIn)
{
    QList<int> reported;
    auto* field = new IntergerTextField(2, [&reported](int value) { reported.append(value); }, true, 1000, 0,
                                        window.get());
    field->show();
    EXPECT_EQ(field->text(), "2");
    EXPECT_EQ(field->width(), 60);
    field->lineEdit()->setFocus();
    // Removing the only digit leaves the field empty, which is reported as 0 and opens no dialog.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, QList<int>({0}));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    // The letter and the minus sign are dropped as they are typed, so "4x-2" leaves "42" and no
    // negative number can be entered.
    QTest::keyClicks(field->lineEdit(), "4x-2");
    EXPECT_EQ(field->text(), "42");
    EXPECT_EQ(reported.last(), 42);
    auto* disabled = new IntergerTextField(5, {}, false, 10, 0, window.get());
    // Passes if either the field or its line edit is disabled; it fails only when both are
    // enabled.
    EXPECT_FALSE(disabled->lineEdit()->isEnabled() && disabled->isEnabled());
}

} // namespace
