#pragma once

#include <functional>

#include <QString>

class Loger;

using LoginMatcher = std::function<bool(const QString& text)>;

// Turns an expect string (plain text with "||" alternatives, "hex:" codes or "regex:") into one
// case-insensitive pattern that matches a line ending, blanks aside, in the prompt.
class ExpectStrParser {
public:
    // Throws AutoLoginException when the pattern is rejected or a "hex:" text cannot be decoded. The
    // matcher logs to log a match that gave up, so log must outlive it.
    static LoginMatcher compile(Loger& log, const QString& expect);
    static QString buildRegexStr(const QString& expect);
    static bool isRegexFormat(const QString& text);
    static QString parseHex(const QString& text);
    static QString processNormalStr(const QString& text);
    static QString processRegexSpecialChar(const QString& text);
};
