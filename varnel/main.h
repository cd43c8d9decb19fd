#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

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
    // Until the login page exists: a pending launch with a ticket logs in by itself, and its
    // devices open once it has.
    static QCoro::Task<> firstLogin(QPointer<QWidget> home);
    static void showStartFailure(const QString& error);
};
