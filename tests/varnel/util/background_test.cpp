#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/await_task.h"
#include "varnel/util/background.h"

TEST(BackgroundTest, MapKeepsTheOrderAndRunsOffTheCallingThread)
{
    QList<int> items;
    for (int i = 0; i < 500; ++i)
        items.append(i);
    const auto caller = std::this_thread::get_id();
    const std::function<QPair<int, bool>(const int&)> square = [caller](const int& n) {
        return qMakePair(n * n, std::this_thread::get_id() != caller);
    };
    const QList<QPair<int, bool>> results = awaitTask(Background::map(items, square));
    ASSERT_EQ(results.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(results[i].first, i * i);
        EXPECT_TRUE(results[i].second) << i;
    }
    EXPECT_TRUE(awaitTask(Background::map(QList<int>(), square)).isEmpty());
}

TEST(BackgroundTest, AFailureReachesTheAwaiterWithItsType)
{
    const std::function<int(const int&)> picky = [](const int& n) {
        if (n == 42)
            throw std::invalid_argument("no 42");
        return n;
    };
    QList<int> items;
    for (int i = 0; i < 100; ++i)
        items.append(i);
    try {
        awaitTask(Background::map(items, picky));
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "no 42");
    }
}
