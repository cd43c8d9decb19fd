#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include "varnel/app_entry.h"
#include "varnel/view/home/home_services.h"

struct MenuScreens;

// The program's entry: error hooks, the application object, start-up and the window.
class VarnelMain {
public:
    using HostStart = AppEntry::HostStart;

    static int run(int argc, char** argv, const HostStart& hostStart = {});

    // Keeps the launch carried by the arguments and shows the main window.
    static void runUi(const QStringList& args);
    // What the main window is built with, from the application's services.
    static HomeServices homeServices();

private:
    static QCoro::Task<> start(QStringList args);
    // The screens the menus open, filled by each screen's area.
    static MenuScreens& menuScreens();
    // The login page over the window, with the application's services.
    static LoginPageHooks loginPage();
    static void showStartFailure(const QString& error);
};
