/*
 * Checks that listeners are called in the order they were added, are identified by their owner's
 * address, and may be removed during a notification.
 */
#include <gtest/gtest.h>

#include <string>

#include "pentrel/utli/observable.h"

TEST(ObservableTest, CallsInOrderAndHoldsAnOwnerOnce)
{
    Observable observable;
    std::string calls;
    int a = 0;
    int b = 0;
    observable.addListener(&a, [&] { calls += "a"; });
    observable.addListener(&b, [&] { calls += "b"; });
    // The owner is already registered, so this callback is ignored and the first one stays.
    observable.addListener(&a, [&] { calls += "A"; });
    observable.notifyListeners();
    EXPECT_EQ(calls, "ab");

    observable.removeListener(&a);
    observable.notifyListeners();
    EXPECT_EQ(calls, "abb");
}

TEST(ObservableTest, ListenerMayRemoveItselfAndOthersWhileNotified)
{
    Observable observable;
    int first = 0;
    int second = 0;
    int calls = 0;
    // The first listener removes the second before its turn, so two notifications make one call in
    // total.
    observable.addListener(&first, [&] {
        ++calls;
        observable.removeListener(&first);
        observable.removeListener(&second);
    });
    observable.addListener(&second, [&] { ++calls; });
    observable.notifyListeners();
    observable.notifyListeners();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(observable.hasListeners());
}
