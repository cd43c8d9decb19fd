#pragma once

#include <QString>

#include "varnel/net/web_rsp.h"

// The reply of a password or ticket login. A second-factor reply carries an interim token and
// one of the two flags next to its error text.
struct LoginRsp : WebRsp {
    QString accessToken;
    bool needMfaInit = false; // the server wants a second factor set up
    bool needOtp = false;     // the server wants a one-time code
    int allowSkipDays = 0;    // days for which the set-up may still be skipped
};

// The reply of a two-factor step.
struct LoginVerifyOtpRsp : WebRsp {
    QString accessToken;
    bool invalidCode = false;    // the code was wrong
    bool sessionTimeout = false; // the two-factor session ran out
};
