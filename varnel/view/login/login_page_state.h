#pragma once

#include <QList>
#include <QString>

#include "varnel/net/sso_info.h"

// What the login page shows and counts; the form's inputs live in the login model.
struct LoginPageState {
    bool loading = false;
    int page = 0; // 0: the login form; 1: the code form
    QString serverUrl;
    QString userName;
    QString password;
    QString otpCode;
    bool ssoOnly = false;
    QList<SSOInfo> ssoServers;
    QString ssoTicket;
    int urlEditCount = 0;
    bool lastVerifyFailed = false;

    // The code form's greeting: an e-mail address as it is, any other name as "Hello <name>,".
    static QString greeting(const QString& userName);
    // A provider's caption: at most 10 characters and "...".
    static QString ssoCaption(const QString& alias);
};
