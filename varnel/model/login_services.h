#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QString>

class Config;
class FileSys;
class LoginStatus;
class Loger;
class WebClient;

// What a login talks to; the composition root builds the application's.
struct LoginServices {
    WebClient& web;
    Config& config;
    Loger& log;
    FileSys& fileSys;
    LoginStatus& loginStatus;
    // Records the instance's hand-over port for the user (IpcServer::declare).
    std::function<bool(const QString& userId)> declare;
    // The application's own steps after a login.
    std::function<QCoro::Task<>()> onLogin;
};
