#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QStringList>

// The program's entry: error hooks, the application object, start-up and the window.
class VarnelMain {
public:
    // Runs once the toolkit's application exists, before the client starts, with the arguments
    // without the program name; an exit code ends the process at once.
    using HostStart = std::function<std::optional<int>(const QStringList& args)>;

    static int run(int argc, char** argv, const HostStart& hostStart = {});

    // Keeps the launch carried by the arguments and shows the main window.
    static void runUi(const QStringList& args);

private:
    static QCoro::Task<> start(QStringList args);
    static void showStartFailure(const QString& error);
};
