/*
 * Checks the shared look of the kit: row colours, borders, button sizes, tooltips and the check
 * box drawn by the application's style. Two kinds of tooltip are told apart, the toolkit's own,
 * shown through QToolTip, and the kit's, shown in the single TooltipWindow. As that window is
 * shared by all tests, those that open it also send the leave that hides it.
 */
#include "varnel/widget/cv/widget_spec.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolTip>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/tooltip_window.h"

namespace {

class WidgetSpecTest : public UiTest {
protected:
    static void enter(QWidget* w)
    {
        // The event is sent and not posted, so the widget has handled it when the helper returns
        // and the next line can check the effect.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(w, &enter);
    }

    static void leave(QWidget* w)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }

    // Asks for the theme's tooltip as the toolkit does when the mouse rests; whether it shows (a
    // hidden tooltip stays on screen a moment, so the texts tell them apart).
    static bool themeTooltipShows(QWidget* w)
    {
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(w, &help);
        const bool shown = QToolTip::isVisible() && QToolTip::text() == w->toolTip();
        // The answer is read before this; hiding keeps one probe's tooltip from standing in the
        // way of the next.
        QToolTip::hideText();
        return shown;
    }
};

TEST_F(WidgetSpecTest, ZebraRows)
{
    EXPECT_EQ(WidgetSpec::listItemBackcolor(0), QColor(Qt::white));
    EXPECT_EQ(WidgetSpec::listItemBackcolor(1).rgba(), 0xFFF4F5F5);
    EXPECT_EQ(WidgetSpec::listItemBackcolor(2), QColor(Qt::white));
    // An odd index beyond the first rows shows that the colour follows from even and odd, not from
    // a short table.
    EXPECT_EQ(WidgetSpec::listItemBackcolor(7).rgba(), 0xFFF4F5F5);
}

TEST_F(WidgetSpecTest, BorderDecoration)
{
    const BoxDecoration standard = WidgetSpec::borderDecoration();
    // A radius of 0 gives square corners and leaves the line's colour and width as they are.
    const BoxDecoration square = WidgetSpec::borderDecoration(0);
    EXPECT_EQ(standard.radius, 4);
    EXPECT_EQ(square.radius, 0);
    for (const BoxDecoration& box : {standard, square}) {
        EXPECT_EQ(box.borderColor.rgba(), 0xFFDEDEDE);
        EXPECT_EQ(box.borderWidth, 1);
        // An invalid colour stands for no fill, so whatever lies behind the box shows through.
        EXPECT_FALSE(box.color.isValid()) << "no fill";
    }
}

TEST_F(WidgetSpecTest, SecondaryButtonIsNeverSmallerThanItsMinimum)
{
    // A single letter needs far less room than the minimum, so after adjustSize() the size is
    // decided by the minimum.
    auto* button = new QPushButton("X", window.get());
    WidgetSpec::nonDefaultButtonStyle(button);
    button->adjustSize();
    button->show();
    EXPECT_GE(button->width(), 80);
    EXPECT_GE(button->height(), 35);
    EXPECT_EQ(button->minimumSize(), WidgetSpec::buttonMiniSize());
}

TEST_F(WidgetSpecTest, NormalTooltipShowsAfterItsWait)
{
    const UiProbe::TimingScale fast(0.01);
    auto* label = new QWidget(window.get());
    label->resize(40, 20);
    label->show();
    WidgetSpec::normalTooltip(label, "The whole text");
    TooltipWindow& tooltip = TooltipWindow::instance();
    enter(label);
    // No events have run since the enter, so even a timer shortened to a hundredth cannot have
    // fired yet.
    EXPECT_FALSE(tooltip.isShowing()) << "not before the wait";
    ASSERT_TRUE(waitUntil([&] { return tooltip.isShowing(); }));
    EXPECT_EQ(tooltip.text(), "The whole text");
    leave(label);
    // Hiding happens within the leave event itself, without a timer.
    EXPECT_FALSE(tooltip.isShowing());
}

TEST_F(WidgetSpecTest, RemoveChildTooltipKeepsOnlyTheKitsOwn)
{
    const UiProbe::TimingScale fast(0.01);
    auto* outside = new QPushButton("plain", window.get());
    outside->setToolTip("outside tooltip");
    auto* wrapped = new QWidget(window.get());
    // Moved down so that it does not cover the button outside.
    wrapped->move(0, 100);
    auto* themed = new QPushButton("themed", wrapped);
    themed->setToolTip("inside tooltip");
    auto* own = new QPushButton("own", wrapped);
    own->move(0, 40);
    WidgetSpec::normalTooltip(own, "own tooltip");
    // Called on the container after its children and their tooltips are in place.
    WidgetSpec::removeChildTooltip(wrapped);
    outside->show();
    wrapped->show();

    // Serves as the control: it proves that the probe can bring up a toolkit tooltip, so the
    // failure below comes from the suppression.
    EXPECT_TRUE(themeTooltipShows(outside));
    EXPECT_FALSE(themeTooltipShows(themed));
    enter(own);
    ASSERT_TRUE(waitUntil([] { return TooltipWindow::instance().isShowing(); }));
    EXPECT_EQ(TooltipWindow::instance().text(), "own tooltip");
    leave(own);
}

TEST_F(WidgetSpecTest, ThemeTooltipWaitsOneSecond)
{
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1000);
    EXPECT_EQ(Themes::defaultTextStyle().font.pixelSize(), 14);
}

TEST_F(WidgetSpecTest, CheckBoxIndicatorColours)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 16, 16);
    QImage image(16, 16, QImage::Format_ARGB32);
    for (const auto& [state, centre] : {std::pair{QStyle::State_On, WidgetSpec::checkBoxColor()},
                                        std::pair{QStyle::State_Off, QColor(Qt::white)}}) {
        // Cleared in each round, or the ticked box drawn first could still show through in the
        // second.
        image.fill(Qt::transparent);
        option.state = state | QStyle::State_Enabled;
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
        // Painting has to be finished before the image is read.
        painter.end();
        // The point is near the bottom in the middle of the box, where the fill is expected in
        // both states. rgb() leaves out transparency, so just the colour is compared.
        EXPECT_EQ(image.pixelColor(8, 13).rgb(), centre.rgb()) << int(state);
    }
}

} // namespace
