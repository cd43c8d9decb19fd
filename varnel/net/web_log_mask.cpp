#include "varnel/net/web_log_mask.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <QRegularExpression>
#include <QStringList>

namespace {

using json = nlohmann::ordered_json;

// Lower-case names of the fields whose values are secrets.
constexpr std::array<std::string_view, 10> kSecretFields = {
    "accesstoken", "token", "credential", "password", "passwordphrase",
    "userpassword", "enablepassword", "enckey", "key", "ticket",
};

// A secret field with a text value inside a JSON text, such as a body served as plain text or an
// error text that quotes the whole reply.
QRegularExpression secretFieldInText()
{
    QStringList names;
    for (const std::string_view name : kSecretFields)
        names.append(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    return QRegularExpression(R"re(("(?:)re" + names.join('|') + R"re()"\s*:\s*)"(?:[^"\\]|\\.)+")re",
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

QString WebLogMask::text(const QString& text)
{
    static const QRegularExpression key(QStringLiteral(R"(key=[\w]+)"));
    static const QRegularExpression field = secretFieldInText();
    // "apply" asks for a new ticket; it is not one.
    static const QRegularExpression ticket(
        QStringLiteral(R"((auth/exchange/ticket/|auth/external/ticket-state/)(?!apply(?:$|[/?#]))[^/?#\s]+)"));
    QString masked = text;
    masked.replace(key, QStringLiteral("key=..."));
    masked.replace(ticket, QStringLiteral("\\1..."));
    masked.replace(field, QStringLiteral("\\1\"...\""));
    return masked;
}

bool WebLogMask::isSecretField(const std::string& name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(kSecretFields.begin(), kSecretFields.end(), lower) != kSecretFields.end();
}

json WebLogMask::value(const json& value)
{
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value)
            out.push_back(WebLogMask::value(item));
        return out;
    }
    if (!value.is_object())
        return value;
    json out = json::object();
    for (const auto& [name, item] : value.items()) {
        const bool hidden = isSecretField(name) && !item.is_null() && !(item.is_string() && item.get_ref<const std::string&>().empty());
        out[name] = hidden ? json("...") : WebLogMask::value(item);
    }
    return out;
}
