/*
 * Turns the program's arguments into settings. Pairs of key and value are gathered from the files
 * and the arguments into one list, which is then applied in order, so a later pair overwrites an
 * earlier one and the place in the list decides which source wins. Keys that begin with "jb_" are
 * handed on to the jumpbox settings without that prefix. The first error text that is not empty
 * ends the load, with the pairs before it already applied.
 */
#include "devsim_config.h"

#include <fstream>

std::string DevsimConfig::load(const std::vector<std::string>& args)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& arg : args) {
        auto eq = arg.find('=');
        if (arg.rfind("--", 0) != 0 || eq == std::string::npos)
            return "bad argument " + arg;
        // The first '=' splits the argument, so a value may hold more of them: "--user=a=b" has eq
        // 6, which gives the key "user" (4 characters from 2) and the value "a=b".
        std::string key = arg.substr(2, eq - 2);
        std::string value = arg.substr(eq + 1);
        if (key != "config") {
            pairs.emplace_back(key, value);
            continue;
        }
        std::ifstream file(value);
        if (!file)
            return "cannot read " + value;
        std::string line;
        std::vector<std::pair<std::string, std::string>> fromFile;
        while (std::getline(file, line)) {
            auto at = line.find('=');
            // Nothing is trimmed: blanks around the '=' become part of the key or the value.
            if (line.empty() || line[0] == '#' || at == std::string::npos)
                continue;
            fromFile.emplace_back(line.substr(0, at), line.substr(at + 1));
        }
        // File pairs go in front of all gathered so far, so an argument wins even when it stands
        // before --config. With two files the one named first wins, as its pairs are applied last.
        pairs.insert(pairs.begin(), fromFile.begin(), fromFile.end());
    }
    for (const auto& [key, value] : pairs) {
        std::string error = set(key, value);
        if (!error.empty())
            return error;
    }
    return {};
}

std::string DevsimConfig::set(const std::string& key, const std::string& value)
{
    if (key == "mode")
        mode = value;
    else if (key == "hostname")
        hostname = value;
    else if (key == "login")
        login = value;
    else if (key == "user")
        user = value;
    else if (key == "password")
        password = value;
    else if (key == "enable_password")
        enablePassword = value;
    else if (key == "challenge_key")
        challengeKey = value;
    else if (key == "challenge_response")
        challengeResponse = value;
    else if (key == "nested_hostname")
        nestedHostname = value;
    else if (key == "jump_confirm")
        jumpConfirm = value == "1";
    else if (key.rfind("jb_", 0) == 0)
        return setJumpbox(key.substr(3), value);
    else
        return "unknown setting " + key;
    return {};
}

std::string DevsimConfig::setJumpbox(const std::string& key, const std::string& value)
{
    // The pointers lead into this object's own jumpbox, so a match below writes straight to the
    // member. A new text setting needs only a row here.
    const std::pair<const char*, std::string*> texts[] = {
        {"login_prompt", &jumpbox.loginPrompt},     {"password_prompt", &jumpbox.passwordPrompt},
        {"command_prompt", &jumpbox.commandPrompt}, {"yes_no", &jumpbox.yesNo},
        {"enable_cmd", &jumpbox.enableCmd},         {"enable_password_prompt", &jumpbox.enablePasswordPrompt},
        {"enable_prompt", &jumpbox.enablePrompt},   {"stderr", &jumpbox.stderrLine},
    };
    for (const auto& [name, field] : texts) {
        if (key == name) {
            *field = value;
            return {};
        }
    }
    if (key == "split")
        jumpbox.split = value == "1";
    else if (key == "silent")
        jumpbox.silent = value == "1";
    else
        return "unknown setting jb_" + key;
    return {};
}
