#pragma once

#include <QRegularExpressionMatch>
#include <QString>

#include "varnel/autologin/login_regex.h"

class Loger;

// One rewriting step of a send string: its pattern, the replacement of a match, and what a match
// means for the carriage return that normally follows the text.
class SendStrFilter {
public:
    virtual ~SendStrFilter() = default;

    virtual const LoginRegex& patten() const = 0;
    virtual QString mapStr(const QRegularExpressionMatch& match) const = 0;
    virtual bool isKeyFilter() const { return false; }
    virtual bool forceCr() const { return false; }
    virtual bool removeCr() const { return false; }

    // Replaces every match in the text; false when there was none (or the match gave up, which is
    // logged to log).
    bool apply(QString& text, Loger& log) const;
};

// "[ctrl+c]", "[shift-a]", "[alt+x]": ctrl gives the control character, shift and alt nothing.
class CtrlAltFilter : public SendStrFilter {
public:
    const LoginRegex& patten() const override;
    QString mapStr(const QRegularExpressionMatch& match) const override;
    bool isKeyFilter() const override { return true; }
};

// "[^c]": the control character of the letter.
class CtrlSimbolFilter : public CtrlAltFilter {
public:
    const LoginRegex& patten() const override;
};

// "+\r" at the very end forces the carriage return.
class AddCrCharFilter : public SendStrFilter {
public:
    const LoginRegex& patten() const override;
    QString mapStr(const QRegularExpressionMatch&) const override { return {}; }
    bool forceCr() const override { return true; }
};

// "-\r" at the very end suppresses it.
class SubCrCharFilter : public SendStrFilter {
public:
    const LoginRegex& patten() const override;
    QString mapStr(const QRegularExpressionMatch&) const override { return {}; }
    bool removeCr() const override { return true; }
};

// "[ESC]", "[SPACE]", ...: the named character.
class SpecilCharFilter : public SendStrFilter {
public:
    const LoginRegex& patten() const override;
    QString mapStr(const QRegularExpressionMatch& match) const override;
    bool isKeyFilter() const override { return true; }

    static QString buildPattenRegex();
};
