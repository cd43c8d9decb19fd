#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "varnel/autologin/expect_item.h"
#include "varnel/autologin/login_action.h"
#include "varnel/autologin/login_context.h"
#include "varnel/util/json_util.h"

class Loger;

// A value filled into the items of a script; a secret value masks the items it lands in.
struct LoginPlaceHolder {
    QString key;
    QString value;
    bool secret = false;
};

// One mode of a login ("Non-privilege Mode", "Privilege Mode", ...): ordered expect/send items, of
// which the first allowed one that matches a line answers it; the last item moves the login on.
// The actions refer to the script, so a script stays where it was made.
class LoginScript {
public:
    using OutputCallback = std::function<bool(const QString& command, const LoginContext& context)>;
    using ChangeModeCallback = std::function<bool(const QString& target, const LoginContext& context)>;

    explicit LoginScript(Loger& log);
    LoginScript(const LoginScript&) = delete;
    LoginScript& operator=(const LoginScript&) = delete;

    QString name;
    bool couldEnterCmMode = false;
    std::vector<std::shared_ptr<ExpectItem>> expectItems;
    std::vector<LoginAction> actions;
    std::set<int> executedItems;
    OutputCallback outputCallback;
    ChangeModeCallback changeModeCallback;

    // Throws AutoLoginException; the item then stays in expectItems without an action.
    std::shared_ptr<ExpectItem> addExpectItem(const QString& expect, const QString& send, bool hide = false);
    void appendExpectItem(std::shared_ptr<ExpectItem> item);
    LoginAction compileExpectItem(const std::shared_ptr<ExpectItem>& item);

    bool input(const QString& text);
    // Whether an item that types a secret (a password or pass phrase) matches the text.
    bool isSecretPrompt(const QString& text) const;
    bool isAllowExcute(const ExpectItem& item) const;
    bool outputCommand(const QString& command, const LoginContext& context);
    bool changeMode(const LoginContext& context);

    // Literal replacement in every expect and send string, in the given order, then recompiling.
    void processPlaceHolder(const std::vector<LoginPlaceHolder>& placeHolders);
    void reCompileExpectItems();

    // Either {"name", "content": {...}} or a bare content object. Throws JsonError for members of
    // the wrong type and AutoLoginException for an item that does not compile.
    bool loadFromJson(const Json& map);
    // With debug the items also show their compiled forms, and secrets are masked.
    bool saveToJson(Json& map, bool debug = false) const;

private:
    Loger& m_log;
};
