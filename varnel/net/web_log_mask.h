#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// Secrets never reach the web log: one-time keys in queries, tickets in paths, and the values of
// token, credential, password, pass-phrase, key and ticket fields of bodies.
class WebLogMask {
public:
    // "key=" and a run of letters, digits and underscores becomes "key=..."; the ticket of a
    // ticket exchange or a ticket-state poll becomes "..."; so does the quoted text of a secret
    // field written as JSON inside the text.
    static QString text(const QString& text);
    // A copy of the value with every secret field's value replaced by "...".
    static nlohmann::ordered_json value(const nlohmann::ordered_json& value);
    static bool isSecretField(const std::string& name);
};
