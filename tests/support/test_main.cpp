#include <gtest/gtest.h>

#include <QApplication>

// Every test program runs with a real QApplication (offscreen in CTest), so widgets, timers,
// sockets and coroutines behave as in the client.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication::setOrganizationName("Corvane");
    QApplication::setApplicationName("VarnelTests");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
