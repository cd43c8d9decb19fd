#pragma once

#include <functional>

#include <QCoro/QCoroTask>

class QWidget;

// Routines of the screens that reach the application's services. Their bodies need those
// services, so the root installs them; the kit and the screens only call them.
class UtilFunctions {
public:
    using Logout = std::function<QCoro::Task<>(QWidget* context)>;

    // Logs the user out of the server and of the client; does nothing until the root installs it.
    static QCoro::Task<> logout(QWidget* context);
    static void setLogout(Logout body);
};
