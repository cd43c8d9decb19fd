/*
 * Runs one login mode: received text goes to input, which tries the items in order, and the
 * matching action sends its command through outputCallback or asks for the next mode through
 * changeModeCallback. expectItems and actions run in parallel, so index i must mean the same item
 * in both. executedItems records the indexes that succeeded, and the dependency checks read it.
 * Both callbacks have to be set before input for commands and mode changes to get through.
 */
#include "varnel/autologin/login_script.h"

#include "varnel/autologin/send_str_parser.h"
#include "varnel/util/loger.h"

LoginScript::LoginScript(Loger& log)
    : m_log(log)
{
}

std::shared_ptr<ExpectItem> LoginScript::addExpectItem(const QString& expect, const QString& send, bool hide)
{
    auto item = std::make_shared<ExpectItem>();
    item->ExpectStr = expect;
    item->SendStr = send;
    item->Hide = hide;
    appendExpectItem(item);
    return item;
}

void LoginScript::appendExpectItem(std::shared_ptr<ExpectItem> item)
{
    expectItems.push_back(item);
    actions.push_back(compileExpectItem(item));
}

LoginAction LoginScript::compileExpectItem(const std::shared_ptr<ExpectItem>& item)
{
    // A prompt that mentions a password masks the logged send string even when the item is not
    // marked hidden: "Password:" is enough.
    const bool masked = item->isMasked() || item->ExpectStr.toLower().contains("password");
    m_log.info(Logs::putty, "add login script: " + item->ExpectStr + " " + (masked ? "***" : item->SendStr));

    LoginAction action;
    action.matcher = ExpectStrParser::compile(m_log, item->ExpectStr);
    // Parsed once here and captured by the action, so a later change to SendStr has no effect
    // until the item is compiled again.
    const QString command = SendStrParser::parseSendStr(m_log, item->SendStr);
    action.action = [this, command](const LoginContext& context) {
        const bool sent = outputCommand(command, context);
        // Whether this is the last item is decided when it matches, not when it is compiled, so
        // items appended later take over that role. The result of the mode change replaces that of
        // the send, which lets a closing prompt with nothing to send still succeed.
        if (!expectItems.empty() && expectItems.back() == context.expectItem)
            return changeMode(context);
        return sent;
    };
    action.context = LoginContext{item};
    action.maxExcuteCount = item->MaxExcuteCount;
    action.excutedCount = 0;
    return action;
}

bool LoginScript::input(const QString& text)
{
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!isAllowExcute(*expectItems[i]))
            continue;
        // When the matched item's action fails, the search goes on with the later items and the
        // index is not recorded as executed.
        if (actions[i].process(text)) {
            executedItems.insert(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

bool LoginScript::isSecretPrompt(const QString& text) const
{
    // Calls the matcher directly instead of process, so asking uses up no execution. Counts and
    // dependencies are ignored: a password item that has already answered still reports its
    // prompt.
    for (const LoginAction& action : actions) {
        if (action.context.expectItem && action.context.expectItem->isMasked() && action.matcher
            && action.matcher(text))
            return true;
    }
    return false;
}

// Indexes are zero-based positions in expectItems. With Dependencies {0, 2} and only item 0
// executed the item has to wait; one executed entry of AvoidItems is enough to block it.
bool LoginScript::isAllowExcute(const ExpectItem& item) const
{
    for (const int index : item.Dependencies) {
        if (!executedItems.contains(index))
            return false;
    }
    for (const int index : item.AvoidItems) {
        if (executedItems.contains(index))
            return false;
    }
    return true;
}

bool LoginScript::outputCommand(const QString& command, const LoginContext& context)
{
    // An item with nothing to send reports false, so unless it is the last one, input keeps
    // looking for another item.
    if (!outputCallback || command.isEmpty())
        return false;
    return outputCallback(command, context);
}

bool LoginScript::changeMode(const LoginContext& context)
{
    if (!changeModeCallback || couldEnterCmMode)
        return false;
    return changeModeCallback(QString(), context);
}

void LoginScript::processPlaceHolder(const std::vector<LoginPlaceHolder>& placeHolders)
{
    for (const LoginPlaceHolder& placeHolder : placeHolders) {
        for (const auto& item : expectItems) {
            // Has to come before the replacement, which removes the key being looked for. The mark
            // is also set before recompiling, whose log line would otherwise show the filled-in
            // secret.
            if (placeHolder.secret && !placeHolder.value.isEmpty() && item->SendStr.contains(placeHolder.key))
                item->carriesSecret = true;
            item->ExpectStr.replace(placeHolder.key, placeHolder.value);
            item->SendStr.replace(placeHolder.key, placeHolder.value);
        }
    }
    // The existing actions still hold matchers and commands built from the unfilled strings.
    reCompileExpectItems();
}

// The new actions start with an excutedCount of 0; the builder fills placeholders before the login
// receives any text.
void LoginScript::reCompileExpectItems()
{
    actions.clear();
    for (const auto& item : expectItems)
        actions.push_back(compileExpectItem(item));
}

bool LoginScript::loadFromJson(const Json& map)
{
    // In the wrapped form the name stands outside "content", while the items and couldEnterCmMode
    // are read from inside it by the second call.
    if (map.contains("content")) {
        name = JsonUtil::getStringValue(map, "name");
        return loadFromJson(JsonUtil::getRequiredObject(map, "content"));
    }
    expectItems.clear();
    actions.clear();
    for (const Json& element : JsonUtil::getArrayValue(map, "ExpectItems")) {
        auto item = std::make_shared<ExpectItem>();
        item->loadFromJson(element);
        appendExpectItem(item);
    }
    couldEnterCmMode = JsonUtil::getJsonValue<bool>(map, "couldEnterCmMode", false);
    return true;
}

bool LoginScript::saveToJson(Json& map, bool debug) const
{
    Json items = Json::array();
    for (const auto& item : expectItems) {
        Json entry = item->toJson();
        if (debug) {
            entry["expectStrParsed"] = ExpectStrParser::buildRegexStr(item->ExpectStr).toStdString();
            // Overwrites the SendStr that toJson has just written, keeping only its length: six
            // characters become "******". The parsed form is left out, as it would show the secret
            // again.
            if (item->isMasked())
                entry["SendStr"] = QString(item->SendStr.size(), '*').toStdString();
            else
                entry["SendStrParsed"] = SendStrParser::parseSendStr(m_log, item->SendStr).toStdString();
        }
        items.push_back(std::move(entry));
    }
    map["name"] = name.toStdString();
    map["content"] = Json{{"couldEnterCmMode", couldEnterCmMode}, {"ExpectItems", std::move(items)}};
    return true;
}
