#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "varnel/autologin/login_script.h"
#include "varnel/util/json_util.h"

class ConnectionData;

// The running automatic login of one connection: a preprocess script consulted first, then the
// modes in order. The scripts call back into the frame, so it stays where it was made.
class AutoLoginFrame {
public:
    AutoLoginFrame() = default;
    AutoLoginFrame(const AutoLoginFrame&) = delete;
    AutoLoginFrame& operator=(const AutoLoginFrame&) = delete;

    LoginScript::OutputCallback outputCallback;
    // None for the jumpbox test; the challenge answer reads its keys and rules.
    std::shared_ptr<ConnectionData> connectionData;
    std::vector<std::unique_ptr<LoginScript>> loginScripts;
    int curModeIndex = 0;
    std::unique_ptr<LoginScript> preProcessScript;
    QString lastInput;

    void addLoginScript(std::unique_ptr<LoginScript> script);
    bool input(const QString& text);
    bool onChangeMode(const QString& target, const LoginContext& context);
    bool onOutputCommand(const QString& command, const LoginContext& context);

    // A raw piece of output checked against the domain's challenge rules; true when a rule matched.
    bool rawInput(const QString& piece);
    static QString decodeChallenge(const QString& challenge, const QString& keyText, const QString& passphrase);

    // The debug form of every script, the preprocess script first.
    bool saveToJson(Json& list) const;
};
