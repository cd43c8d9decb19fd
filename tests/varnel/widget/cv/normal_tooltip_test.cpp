/*
 * Checks that a control has at most one NormalTooltip and that attaching it leaves the control's
 * layout in place.
 */
#include "varnel/widget/cv/normal_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>

#include "tests/support/ui_probe.h"

namespace {

class NormalTooltipTest : public UiTest {};

TEST_F(NormalTooltipTest, AControlWithALayoutGetsATooltipOfItsOwn)
{
    QWidget control;
    auto* layout = new QHBoxLayout(&control);
    layout->addWidget(new QLabel("cell"));
    EXPECT_EQ(NormalTooltip::of(&control), nullptr);
    NormalTooltip* tooltip = NormalTooltip::attach(&control, "first", std::chrono::milliseconds(500));
    EXPECT_EQ(NormalTooltip::of(&control), tooltip);
    // A second attach returns the tooltip already there and gives it the new message, so pointers
    // from the first call stay valid.
    EXPECT_EQ(NormalTooltip::attach(&control, "second", std::chrono::milliseconds(700)), tooltip);
    EXPECT_EQ(tooltip->message(), "second");
    EXPECT_EQ(control.layout(), layout);
}

} // namespace
