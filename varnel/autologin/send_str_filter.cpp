/*
 * Rewrites one kind of bracketed key name or trailing mark in a send string at a time. The shared
 * apply finds the matches of a filter's pattern, puts what mapStr returns in their place and
 * reports whether there was a match, which decides if the filter's carriage return flags count.
 * The patterns are function-local statics, built on first use and shared from then on.
 */
#include "varnel/autologin/send_str_filter.h"

#include <utility>
#include <vector>

#include <QStringList>

namespace {

// The names of this send-string language; NUT, DEL (16) and TB differ from the usual ones.
const std::vector<std::pair<QString, char16_t>>& namedChars()
{
    static const std::vector<std::pair<QString, char16_t>> table = {
        {"NUT", 0},  {"SOH", 1},  {"STX", 2},  {"ETX", 3},  {"EOT", 4},    {"ENQ", 5},   {"ACK", 6},
        {"BEL", 7},  {"BS", 8},   {"HT", 9},   {"LF", 10},  {"VT", 11},    {"FF", 12},   {"CR", 13},
        {"SO", 14},  {"SI", 15},  {"DEL", 16}, {"DC1", 17}, {"DC2", 18},   {"DC3", 19},  {"DC4", 20},
        {"NAK", 21}, {"SYN", 22}, {"TB", 23},  {"CAN", 24}, {"EM", 25},    {"SUB", 26},  {"ESC", 27},
        {"FS", 28},  {"GS", 29},  {"RS", 30},  {"US", 31},  {"SPACE", 32}, {"ENTER", 13},
    };
    return table;
}

} // namespace

bool SendStrFilter::apply(QString& text, Loger& log) const
{
    const std::optional<QList<QRegularExpressionMatch>> found = patten().matches(text, log);
    if (!found || found->isEmpty())
        return false;
    // The match positions refer to the text as it was, so the result is built apart and replaces
    // the text only at the end.
    QString result;
    qsizetype rest = 0;
    for (const QRegularExpressionMatch& match : *found) {
        // With "a[ESC]b" the match spans 1 to 6: "a" is copied, character 27 is added, and the
        // append after the loop brings the "b".
        result.append(QStringView(text).mid(rest, match.capturedStart() - rest));
        result.append(mapStr(match));
        rest = match.capturedEnd();
    }
    result.append(QStringView(text).mid(rest));
    text = std::move(result);
    return true;
}

const LoginRegex& CtrlAltFilter::patten() const
{
    static const LoginRegex pattern("(\\[(ctrl|shift|alt)[\\+\\-]([A-Za-z])\\])");
    return pattern;
}

QString CtrlAltFilter::mapStr(const QRegularExpressionMatch& match) const
{
    // CtrlSimbolFilter inherits this method, so both patterns must keep three groups, with the
    // modifier in group 2 and the letter in group 3.
    if (match.lastCapturedIndex() != 3)
        return {};
    const QString modifier = match.captured(2).toUpper();
    const QString letter = match.captured(3).toUpper();
    // An empty replacement still counts as a match in apply, so "[alt+x]" vanishes from the text
    // and yet marks the filter as used.
    if (modifier != "CTRL" && modifier != "^")
        return {};
    QString control;
    // "A" is 65, so "c" becomes "C", 67, and then character 3.
    for (const QChar c : letter)
        control.append(QChar(c.unicode() - 64));
    return control;
}

const LoginRegex& CtrlSimbolFilter::patten() const
{
    static const LoginRegex pattern("(\\[(\\^)([A-Za-z])\\])");
    return pattern;
}

// "\z" is the very end of the text; "$" would also match before a final line feed.
const LoginRegex& AddCrCharFilter::patten() const
{
    // Matches three typed characters, a plus sign, a backslash and an "r", not a real carriage
    // return.
    static const LoginRegex pattern("(\\+\\\\r)\\z");
    return pattern;
}

const LoginRegex& SubCrCharFilter::patten() const
{
    static const LoginRegex pattern("(\\-\\\\r)\\z");
    return pattern;
}

const LoginRegex& SpecilCharFilter::patten() const
{
    static const LoginRegex pattern(buildPattenRegex());
    return pattern;
}

QString SpecilCharFilter::mapStr(const QRegularExpressionMatch& match) const
{
    const QString name = match.captured(1).toUpper();
    for (const auto& [key, code] : namedChars()) {
        if (key == name)
            return QString(QChar(code));
    }
    return {};
}

QString SpecilCharFilter::buildPattenRegex()
{
    QStringList names;
    for (const auto& entry : namedChars())
        names.append(entry.first);
    // The closing bracket belongs to the pattern, so "[SOH]" cannot stop at "SO" and the order of
    // the names does not matter.
    return "\\[(" + names.join('|') + ")\\]";
}
