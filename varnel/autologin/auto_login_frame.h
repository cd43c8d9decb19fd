#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "varnel/autologin/login_script.h"
#include "varnel/util/json_util.h"

class ConnectionData;
class Loger;

// The running automatic login of one connection: a preprocess script consulted first, then the
// modes in order. The scripts call back into the frame, so it stays where it was made.
class AutoLoginFrame {
public:
    explicit AutoLoginFrame(Loger& log);
    AutoLoginFrame(const AutoLoginFrame&) = delete;
    AutoLoginFrame& operator=(const AutoLoginFrame&) = delete;

    LoginScript::OutputCallback outputCallback;
    // None for the jumpbox test; the challenge answer reads its keys and rules.
    std::shared_ptr<ConnectionData> connectionData;
    std::vector<std::unique_ptr<LoginScript>> loginScripts;
    int curModeIndex = 0;
    std::unique_ptr<LoginScript> preProcessScript;
    QString lastInput;
    // Challenges seen during this login: each is answered once at most.
    std::set<QString> answeredChallenges;

    void addLoginScript(std::unique_ptr<LoginScript> script);
    bool input(const QString& text);
    // The login runs while the current mode is one of the modes; then only the preprocess script
    // still answers, and no challenge is answered any more.
    bool loginEnded() const;
    // Whether a script of this login would answer the text with a secret.
    bool isSecretPrompt(const QString& text) const;
    bool onChangeMode(const QString& target, const LoginContext& context);
    bool onOutputCommand(const QString& command, const LoginContext& context);

    // A raw piece of output checked against the domain's challenge rules during the login; true
    // when a rule matched.
    bool rawInput(const QString& piece);
    QString decodeChallenge(const QString& challenge, const QString& keyText, const QString& passphrase) const;

    // The debug form of every script, the preprocess script first.
    bool saveToJson(Json& list) const;

private:
    Loger& m_log;
};
