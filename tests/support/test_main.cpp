#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "varnel/varnel_application.h"

// Every test program runs with the client's own application object (offscreen), so widgets,
// timers, sockets, coroutines and the error hook behave as in the client.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VARNEL_ASSETS_DIR"))
        qputenv("VARNEL_ASSETS_DIR", VARNEL_PACKAGE_DIR "/resources/");
    VarnelApplication::setOrganizationName("Corvane");
    VarnelApplication::setApplicationName("VarnelTests");
    int result = 0;
    {
        VarnelApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are looked for here rather than at exit: the cipher library's exit clean-up forgets
    // what it keeps for each thread still running, and a library thread that ends after it would
    // leave that behind as a leak of nobody's.
    __lsan_do_leak_check();
#endif
    return result;
}
