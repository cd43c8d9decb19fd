#include "runner/runner_app.h"
#include "varnel/main.h"

int main(int argc, char** argv)
{
    return VarnelMain::run(argc, argv, [](const QStringList& args) { return runner::App::instance().start(args); });
}
