#include "varnel/widget/cv/toast_notification.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/toast_view.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

class ToastNotificationTest : public UiTest {
protected:
    ToastNotification toast;
};

TEST_F(ToastNotificationTest, TextIsCutAfter64Characters)
{
    const QString sixtyFour(64, 'a');
    const QList<std::pair<QString, QString>> cases = {
        {"short", "short"},
        {sixtyFour, sixtyFour},
        {sixtyFour + "b", sixtyFour + "..."},
        {"<b>plain</b>", "<b>plain</b>"},
    };
    for (const auto& [text, shown] : cases) {
        toast.show(window.get(), text);
        ASSERT_NE(toast.current(), nullptr);
        EXPECT_EQ(toast.current()->text(), shown);
    }
}

TEST_F(ToastNotificationTest, BoxOnThePrimaryColourNearTheBottom)
{
    toast.show(window.get(), "Batch Command Bar visible");
    QCoreApplication::processEvents();
    const ToastView* view = toast.current();
    ASSERT_TRUE(waitUntil([&] { return view->opacity() == 1.0; }));
    const QRect box = view->boxGeometry();
    EXPECT_EQ(box.bottom() + 1, window->height() - ToastView::bottomGap);
    EXPECT_NEAR(box.center().x(), window->width() / 2, 1);
    // Inside the box, beside the text.
    EXPECT_EQ(UiProbe::pixel(window.get(), box.topLeft() + QPoint(6, box.height() / 2)).rgba(), 0xFF1F77C9);
}

TEST_F(ToastNotificationTest, ANewToastReplacesTheShownOneAtOnce)
{
    toast.show(window.get(), "first");
    const QPointer<ToastView> first = toast.current();
    toast.show(window.get(), "second");
    EXPECT_TRUE(first.isNull() || first->isHidden());
    ASSERT_NE(toast.current(), nullptr);
    EXPECT_EQ(toast.current()->text(), "second");
    int shown = 0;
    for (const ToastView* view : window->findChildren<ToastView*>())
        shown += view->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// Five seconds at a twentieth: each toast lives 250 ms from its own show and fades out from 225 ms.
TEST_F(ToastNotificationTest, EachToastLivesItsOwnFullTime)
{
    const UiProbe::TimingScale fast(0.05);
    constexpr qint64 life = 250;
    constexpr qint64 fadeStart = 225;
    QElapsedTimer clock;
    clock.start();
    toast.show(window.get(), "first");
    // The first toast's timers would run out while the second is shown.
    ASSERT_TRUE(waitUntil([&] { return clock.elapsed() >= life * 2 / 5; }));
    // Read before the show: its timers start inside it, and a loaded machine may take long to show.
    const qint64 secondShown = clock.elapsed();
    toast.show(window.get(), "second");
    const QPointer<ToastView> second = toast.current();
    ASSERT_TRUE(second);
    // The opacity is followed by its signal: a loaded machine may run the end of the fade and the
    // removal in one pass of the event loop, where polling would see neither.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(second->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    bool fadedIn = false;
    qint64 fadeSeen = -1;
    const QMetaObject::Connection watch =
        QObject::connect(effect, &QGraphicsOpacityEffect::opacityChanged, effect, [&](qreal opacity) {
            if (opacity == 1.0)
                fadedIn = true;
            else if (fadedIn && fadeSeen < 0)
                fadeSeen = clock.elapsed();
        });
    ASSERT_TRUE(waitUntil([&] { return toast.current() == nullptr; }));
    QObject::disconnect(watch);
    EXPECT_TRUE(fadedIn);
    const qint64 removed = clock.elapsed();
    // Qt's timers may fire up to 5 % early.
    EXPECT_GE(removed - secondShown, life * 95 / 100);
    ASSERT_GE(fadeSeen, 0) << "faded before it was removed";
    EXPECT_GE(fadeSeen - secondShown, fadeStart * 95 / 100);
}

} // namespace
