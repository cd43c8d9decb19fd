/*
 * Loads the application library and passes control to its entry, with a callback into the runner;
 * without an entry it prints the error and returns 1.
 */
#include <cstdio>

#include "runner/app_library.h"
#include "runner/runner_app.h"

int main(int argc, char** argv)
{
    const runner::AppLibrary library(runner::AppLibrary::defaultPath());
    const runner::AppLibrary::Start start = library.start();
    if (!start) {
        std::fprintf(stderr, "%s\n", library.error().toLocal8Bit().constData());
        return 1;
    }
    return start(argc, argv, [](const QStringList& args) { return runner::App::instance().start(args); });
}
