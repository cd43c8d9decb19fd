#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

// The program's entry: error hooks, the application object, start-up and the window.
class VarnelMain {
public:
    static int run(int argc, char** argv);

    // Keeps the launch carried by the arguments and shows the main window.
    static void runUi(const QStringList& args);

private:
    static QCoro::Task<> start(QStringList args);
    static void showStartFailure(const QString& error);
};
