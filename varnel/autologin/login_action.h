#pragma once

#include <functional>

#include <QString>

#include "varnel/autologin/expect_str_parser.h"
#include "varnel/autologin/login_context.h"

// One compiled item: its matcher, what it does on a match, and how often it may still match.
class LoginAction {
public:
    LoginMatcher matcher;
    std::function<bool(const LoginContext& context)> action;
    LoginContext context;
    int maxExcuteCount = 1;
    int excutedCount = 0;

    // True when the text matched within the count and the action succeeded.
    bool process(const QString& text);
};
