/*
 * Tests two text labels: WrappedText, which gets a tooltip by the length of its text and an
 * ellipsis by the room it has, and CVLabel, which shows markup literally.
 */
#include <QTest>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/wrapped_text.h"

namespace {

class WrappedTextTest : public UiTest {};

TEST_F(WrappedTextTest, TooltipOnlyWhenTheTextReachesTheMaximumLength)
{
    struct Case {
        int length;
        std::optional<int> maxLength;
        bool tooltip;
    };
    // The limit itself counts as reached: with 30, a text of 29 characters has no tooltip and one
    // of 30 has. With no limit set, even 5 characters get one.
    const QList<Case> cases = {{29, 30, false}, {30, 30, true}, {31, 30, true}, {5, std::nullopt, true}, {25, 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const QString text(c.length, QLatin1Char('x'));
        WrappedText label(text, c.maxLength);
        const NormalTooltip* tooltip = NormalTooltip::of(&label);
        ASSERT_EQ(tooltip != nullptr, c.tooltip);
        if (tooltip) {
            EXPECT_EQ(tooltip->message(), text);
            EXPECT_EQ(tooltip->wait(), std::chrono::milliseconds(WrappedText::tooltipWaitMs));
        }
    }
}

TEST_F(WrappedTextTest, CutWithAnEllipsisOnlyWhereTheRoomEnds)
{
    auto* label = new WrappedText("core-switch-in-the-basement-rack-12", 10, std::nullopt, window.get());
    label->setGeometry(10, 10, 400, 20);
    EXPECT_FALSE(label->isElided());
    label->setGeometry(10, 10, 60, 20);
    EXPECT_TRUE(label->isElided());
    // The maximum length never cuts the text itself.
    EXPECT_EQ(label->text(), "core-switch-in-the-basement-rack-12");
}

class CVLabelTest : public UiTest {};

TEST_F(CVLabelTest, ShowsMarkupAsText)
{
    CVLabel label("<b>bold</b>", TextStyle::of(20), Qt::AlignRight);
    // A QLabel detects rich text by default and would turn the tags into bold type; the plain
    // format keeps them readable.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.font().pixelSize(), 20);
    EXPECT_EQ(label.alignment(), Qt::AlignRight);
}

} // namespace
