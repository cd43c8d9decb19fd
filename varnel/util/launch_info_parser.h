#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "varnel/model/launch_info.h"

class Loger;

// Decodes "cvlaunchvarnel://" URLs: strict Base64 of a JSON object, one character per byte.
class LaunchInfoParser {
public:
    static const QString kScheme;

    // None for an empty list, else the first argument decoded.
    static std::optional<LaunchInfo> parserArgs(Loger& log, const QStringList& args);
    // None for anything that is not a well-formed launch; malformed payloads are logged, with
    // the ticket masked.
    static std::optional<LaunchInfo> parserUrl(Loger& log, const QString& text);
    // The payload after the scheme, without one final "/"; empty without the scheme.
    static QString fetchUrlParam(const QString& text);
};
