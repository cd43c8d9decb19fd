#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include "varnel/model/login_model.h"

// How launches reach the login form, and new instances of the client.
class Launcher {
public:
    // Set in the environment of an instance started by another one, so that it keeps its launch
    // URL instead of handing it back to a running instance.
    static constexpr const char* kNewInstanceFlag = "VARNEL_NEW_INSTANCE";

    // The first login form: from the command-line launch, else the runner's initial URL, else
    // the saved settings.
    static QCoro::Task<LoginModel> loadInitialLoginModel();

    // Starts the client's own executable with these arguments, detached and without a shell.
    static QCoro::Task<bool> startNewApp(QStringList args);
};
