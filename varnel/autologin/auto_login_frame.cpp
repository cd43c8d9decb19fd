/*
 * Runs a login as a row of scripts, of which one is current at a time, plus an optional preprocess
 * script that sees every line first. When a script asks to change mode, the frame moves to the
 * next one and replays the last line to it. Raw output takes a separate path in rawInput, which
 * answers decode challenges with the connection's private key while the login is still running.
 * Both paths send through outputCallback, which the owner has to set.
 */
#include "varnel/autologin/auto_login_frame.h"

#include "varnel/autologin/open_ssl.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/loger.h"

namespace {

// Compared exactly with the script's name to pick out the preprocess script, so the builder has to
// use the same text.
const QString preProcessName = "Preprocess Script Mode";

} // namespace

AutoLoginFrame::AutoLoginFrame(Loger& log)
    : m_log(log)
{
}

// Takes ownership and routes the script's output through the frame. Scripts run in the order they
// are added.
void AutoLoginFrame::addLoginScript(std::unique_ptr<LoginScript> script)
{
    script->outputCallback = [this](const QString& command, const LoginContext& context) {
        return onOutputCommand(command, context);
    };
    if (script->name == preProcessName) {
        // The preprocess script stands outside the row, so it must not be able to advance the
        // current mode. A second script of this name replaces the first.
        script->changeModeCallback = nullptr;
        preProcessScript = std::move(script);
        return;
    }
    script->changeModeCallback = [this](const QString& target, const LoginContext& context) {
        return onChangeMode(target, context);
    };
    loginScripts.push_back(std::move(script));
}

bool AutoLoginFrame::input(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Stored before any script sees the line, because a script may change mode during its input
    // call and onChangeMode replays this value.
    lastInput = text;
    // Comes before the range check, so the preprocess script goes on answering after the last mode
    // has finished.
    if (preProcessScript && preProcessScript->input(text))
        return true;
    if (curModeIndex >= 0 && curModeIndex < static_cast<int>(loginScripts.size()))
        return loginScripts[static_cast<size_t>(curModeIndex)]->input(text);
    return false;
}

// With two scripts the indexes 0 and 1 are running modes and 2 is the end. With no scripts the
// login counts as ended from the start.
bool AutoLoginFrame::loginEnded() const
{
    return curModeIndex < 0 || curModeIndex >= static_cast<int>(loginScripts.size());
}

// Asks every script, not just the current one, so a password prompt is recognised even when its
// mode is not active.
bool AutoLoginFrame::isSecretPrompt(const QString& text) const
{
    if (preProcessScript && preProcessScript->isSecretPrompt(text))
        return true;
    for (const auto& script : loginScripts) {
        if (script->isSecretPrompt(text))
            return true;
    }
    return false;
}

// The target name is ignored; the next mode is simply the next script. The index must move before
// the replay, or the finished script would get its own line again. The replay may finish the next
// mode too and nest, which stops once the index passes the last script.
bool AutoLoginFrame::onChangeMode(const QString&, const LoginContext&)
{
    ++curModeIndex;
    // The line that finished one mode may already be the first prompt of the next.
    input(lastInput);
    return true;
}

bool AutoLoginFrame::onOutputCommand(const QString& command, const LoginContext& context)
{
    // Without a callback the command counts as not sent.
    return outputCallback ? outputCallback(command, context) : false;
}

// False means the piece holds no challenge to handle and should go on to the line scripts. Once a
// rule matches the result is true, even when no answer could be made, so the scripts never see
// that piece.
bool AutoLoginFrame::rawInput(const QString& piece)
{
    // Output after the login is the user's: a crafted banner or file must not get the password typed.
    if (!connectionData || connectionData->isLocal || loginEnded())
        return false;
    const CliSetting& cli = connectionData->stDeviceSetting.cliSetting;
    if (!cli.decodeChallengeEnable)
        return false;
    if (cli.decodeChallengePrivateKeyID.isEmpty()) {
        m_log.error(Logs::putty, "the decode challenge key id is empty");
        return false;
    }
    const auto& key = connectionData->decodeChallengePrivateKey();
    if (!key) {
        m_log.error(Logs::putty, "the decode challenge key is null");
        return false;
    }
    const auto& rules = connectionData->globalCliSetting.decodeChallengeRule;
    if (rules.isEmpty()) {
        m_log.error(Logs::putty, "the decode challenge rule list is empty");
        return false;
    }
    const DecodeChallengeRule* rule = nullptr;
    // The first matching rule wins, so the order of the configured list decides when several fit.
    for (const DecodeChallengeRule& candidate : rules) {
        if (candidate.isMatch(piece)) {
            rule = &candidate;
            break;
        }
    }
    if (!rule)
        return false;

    m_log.info(Logs::putty, "matched decode challenge rule " + rule->challengeFormat);
    const QString challenge = rule->getChallengeText(piece);
    if (challenge.isEmpty()) {
        m_log.error(Logs::putty, "get challenge text failed");
        return true;
    }
    // insert reports false for a challenge already in the set, so repeated output is answered
    // once. It is recorded before decoding, so a challenge that failed to decode is not tried
    // again either.
    if (!answeredChallenges.insert(challenge).second)
        return true;
    m_log.info(Logs::putty, "challenge text is " + challenge);
    m_log.info(Logs::putty, "decode challenge text");
    const QString code = decodeChallenge(challenge, key->keyContent, key->passwordPhrase);
    if (code.isEmpty()) {
        m_log.error(Logs::putty, "challenge code is empty");
        return true;
    }
    m_log.info(Logs::putty, "challenge code valid, make response");
    const QString response = rule->makeResponse(code, cli.UserPassword);
    if (response.isEmpty()) {
        m_log.info(Logs::putty, "challenge response is empty");
        return true;
    }
    m_log.info(Logs::putty, "challenge response valid");
    // The answer may hold the password: whoever looks at the context sees a hidden item.
    auto item = std::make_shared<ExpectItem>();
    item->carriesSecret = true;
    // The carriage return acts as the Enter key. The result is not used: a response held back by
    // the not-send list still counts as handled.
    onOutputCommand(response + "\r", LoginContext{item});
    return true;
}

// An error is only logged here; the caller recognises failure by an empty text.
QString AutoLoginFrame::decodeChallenge(const QString& challenge, const QString& keyText,
                                        const QString& passphrase) const
{
    OpenSSL openSsl;
    const auto [text, error] = openSsl.rsaDecrpty(challenge, keyText, passphrase);
    if (!error.isEmpty())
        m_log.error(Logs::putty, "decode challenge failed, " + error);
    return text;
}

// Writes the preprocess script first, then the modes in running order, one object each.
bool AutoLoginFrame::saveToJson(Json& list) const
{
    const auto append = [&list](const LoginScript& script) {
        Json entry = Json::object();
        script.saveToJson(entry, true);
        list.push_back(std::move(entry));
    };
    if (preProcessScript)
        append(*preProcessScript);
    for (const auto& script : loginScripts)
        append(*script);
    return true;
}
