#pragma once

#include <QString>

class Config;
class Loger;

// The inputs of one login attempt, as the login form holds them.
struct LoginModel {
    QString serverUrl;
    QString userName;
    QString password;
    QString otpCode;
    bool cancelled = false;

    // Fills the server address and the user name from the saved settings.
    void fromConfig(Config& config, Loger& log);
};
