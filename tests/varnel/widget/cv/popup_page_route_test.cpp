/*
 * Pushes a page over the test window and checks that it fills the window at once with nothing
 * dimmed, then clicks the page's button and awaits the result that the closer was given.
 */
#include "varnel/widget/cv/popup_page_route.h"

#include <QPushButton>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"

namespace {

class PopupPageRouteTest : public UiTest {};

TEST_F(PopupPageRouteTest, ShowsThePageOverTheWindowAndReturnsItsResult)
{
    QWidget* page = nullptr;
    const PopupPageRoute<QString> route([&](DialogCloser<QString> close) {
        page = new QWidget();
        auto* choose = new QPushButton("Choose", page);
        choose->move(200, 200);
        // The lambda keeps its own copy of close, as the click comes after the builder has
        // returned and its parameter is gone.
        QObject::connect(choose, &QPushButton::clicked, [close] { close("chosen"); });
        return page;
    });
    const QColor before = UiProbe::pixel(window.get(), {5, 5});
    auto result = route.push(window.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->geometry(), window->rect());
    EXPECT_TRUE(page->isVisible()) << "no transition";
    EXPECT_EQ(UiProbe::pixel(window.get(), {5, 5}), before) << "nothing dimmed";
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "Choose"));
    EXPECT_EQ(awaitTask(std::move(result)), QString("chosen"));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
}

} // namespace
