#pragma once

class IpcServer;
class LoginStatus;
class Loger;

// Development and test builds only: with VARNEL_TEST_LOGIN_USER set, the instance counts as logged in as
// that user and declares its hand-over port for it, and each pending launch is logged, so that
// two real processes can hand launches over without a server.
class TestLogin {
public:
    static void applyFromEnvironment(Loger& log, LoginStatus& loginStatus, IpcServer& ipcServer);
};
