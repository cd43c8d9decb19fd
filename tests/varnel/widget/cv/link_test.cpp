/*
 * Tests Link, a caption that can carry an action, a target and a length limit, and LinkWithDelete,
 * a row that holds a link and may offer a delete button. The link tests try each mix of action and
 * target and check how a caption is cut. The row tests check that a cut caption is kept whole in a
 * tooltip, and that the button needs both a delete action and the mouse over the row.
 */
#include "varnel/widget/cv/link.h"

#include <QTest>
#include <QToolButton>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/link_with_delete.h"
#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

class LinkTest : public UiTest {};

TEST_F(LinkTest, ColourAndPressFollowTheActionAndTheTarget)
{
    struct Case {
        bool action;
        bool target;
        QColor colour;
        bool enabled;
    };
    // The action alone decides whether the link can be pressed, while either one gives it the
    // primary colour. A target without an action therefore looks like a link but stays disabled.
    const QList<Case> cases = {
        {false, false, Qt::gray, false},
        {false, true, WidgetSpec::primaryColor(), false},
        {true, false, WidgetSpec::primaryColor(), true},
        {true, true, WidgetSpec::primaryColor(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("action %1 target %2").arg(c.action).arg(c.target).toStdString());
        int pressed = 0;
        LinkOptions options;
        if (c.action)
            options.onPressed = [&pressed] { ++pressed; };
        if (c.target)
            options.target = "https://hubdeck.example/map/7";
        auto* link = new Link("Map", options, window.get());
        link->show();
        EXPECT_EQ(link->color(), c.colour);
        EXPECT_EQ(link->isEnabled(), c.enabled);
        // Sent to disabled links as well, where the count has to stay 0.
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(pressed, c.enabled ? 1 : 0);
        // Left to window, the link would outlive pressed, which its action refers to, and would
        // lie under the link of the next case.
        delete link;
    }
}

TEST_F(LinkTest, MaximumLengthCutsTheCaption)
{
    // The limit counts the characters kept and the dots are added on top: 8 characters plus "..."
    // make 11. "Incident" is exactly 8 long, so it stays whole.
    EXPECT_EQ(Link("Incident 2024-0042", {.maxLength = 8}).text(), "Incident...");
    EXPECT_EQ(Link("Incident", {.maxLength = 8}).text(), "Incident");
    EXPECT_EQ(Link("Incident 2024-0042").text(), "Incident 2024-0042");
}

class LinkWithDeleteTest : public UiTest {};

TEST_F(LinkWithDeleteTest, CaptionCutAfter25WithTheWholeTextInATooltip)
{
    const QString text25(25, QLatin1Char('a'));
    LinkWithDelete whole(text25, [] {});
    EXPECT_EQ(whole.link()->text(), text25);
    EXPECT_EQ(NormalTooltip::of(whole.link()), nullptr);

    const QString text26 = text25 + "b";
    LinkWithDelete cut(text26, [] {});
    EXPECT_EQ(cut.link()->text(), text25 + "...");
    ASSERT_NE(NormalTooltip::of(cut.link()), nullptr);
    EXPECT_EQ(NormalTooltip::of(cut.link())->message(), text26);
}

TEST_F(LinkWithDeleteTest, DeleteButtonOnlyWhileTheMouseIsOverTheRow)
{
    int deleted = 0;
    auto* row = new LinkWithDelete("Baseline of core-sw-1", [] {}, [&deleted] { ++deleted; }, window.get());
    row->show();
    // With a delete action the button exists from the start; hovering only changes whether it is
    // visible.
    ASSERT_NE(row->deleteButton(), nullptr);
    EXPECT_FALSE(row->deleteButton()->isVisible());
    UiProbe::hover(row);
    EXPECT_TRUE(row->deleteButton()->isVisible());
    EXPECT_EQ(row->deleteButton()->iconSize(), QSize(22, 22));
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(deleted, 1);
    UiProbe::leave(row);
    EXPECT_FALSE(row->deleteButton()->isVisible());
}

TEST_F(LinkWithDeleteTest, WithoutADeleteActionNoButtonEvenUnderTheMouse)
{
    auto* row = new LinkWithDelete("Baseline", [] {}, {}, window.get());
    row->show();
    UiProbe::hover(row);
    // With an empty delete action the button is not made at all, so callers of deleteButton() have
    // to expect null.
    EXPECT_EQ(row->deleteButton(), nullptr);
    EXPECT_TRUE(row->findChildren<QToolButton*>().isEmpty());
}

} // namespace
