#pragma once

#include <optional>

#include <QList>
#include <QRegularExpression>
#include <QString>

class Loger;

// A regular expression of the login language, compiled case-insensitive. Its patterns and the texts
// it reads come from device settings and devices, so one match may do only a bounded amount of
// work: a runaway pattern gives up (and is logged) instead of freezing the window.
class LoginRegex {
public:
    static constexpr int matchLimit = 100000;

    explicit LoginRegex(const QString& pattern);

    bool isValid() const { return m_regex.isValid(); }
    QString errorString() const { return m_regex.errorString(); }

    // Whether the pattern occurs anywhere in the text; a match that gave up counts as none (and is
    // logged to log).
    bool search(const QString& text, Loger& log) const;
    // Every match in the text, in order; none when a match gave up.
    std::optional<QList<QRegularExpressionMatch>> matches(const QString& text, Loger& log) const;

private:
    void logGaveUp(const QString& text, Loger& log) const;

    QString m_pattern;
    QRegularExpression m_regex;
};
