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

bool SendStrFilter::apply(std::wstring& text) const
{
    const std::wregex& pattern = patten();
    std::wstring result;
    bool matched = false;
    auto rest = text.cbegin();
    for (std::wsregex_iterator it(text.cbegin(), text.cend(), pattern), end; it != end; ++it) {
        matched = true;
        result.append(rest, (*it)[0].first);
        result.append(mapStr(*it).toStdWString());
        rest = (*it)[0].second;
    }
    if (!matched)
        return false;
    result.append(rest, text.cend());
    text = std::move(result);
    return true;
}

std::wregex SendStrFilter::makePatten(const QString& pattern)
{
    return std::wregex(pattern.toStdWString(), std::regex_constants::ECMAScript | std::regex_constants::icase);
}

const std::wregex& CtrlAltFilter::patten() const
{
    static const std::wregex pattern = makePatten("(\\[(ctrl|shift|alt)[\\+\\-]([A-Za-z])\\])");
    return pattern;
}

QString CtrlAltFilter::mapStr(const std::wsmatch& match) const
{
    if (match.size() != 4)
        return {};
    const QString modifier = QString::fromStdWString(match[2].str()).toUpper();
    const QString letter = QString::fromStdWString(match[3].str()).toUpper();
    if (modifier != "CTRL" && modifier != "^")
        return {};
    QString control;
    for (const QChar c : letter)
        control.append(QChar(c.unicode() - 64));
    return control;
}

const std::wregex& CtrlSimbolFilter::patten() const
{
    static const std::wregex pattern = makePatten("(\\[(\\^)([A-Za-z])\\])");
    return pattern;
}

const std::wregex& AddCrCharFilter::patten() const
{
    static const std::wregex pattern = makePatten("(\\+\\\\r)$");
    return pattern;
}

const std::wregex& SubCrCharFilter::patten() const
{
    static const std::wregex pattern = makePatten("(\\-\\\\r)$");
    return pattern;
}

const std::wregex& SpecilCharFilter::patten() const
{
    static const std::wregex pattern = makePatten(buildPattenRegex());
    return pattern;
}

QString SpecilCharFilter::mapStr(const std::wsmatch& match) const
{
    const QString name = QString::fromStdWString(match[1].str()).toUpper();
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
    return "\\[(" + names.join('|') + ")\\]";
}
