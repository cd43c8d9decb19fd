#pragma once

#include <regex>
#include <string>

#include <QString>

// One rewriting step of a send string: its pattern, the replacement of a match, and what a match
// means for the carriage return that normally follows the text.
class SendStrFilter {
public:
    virtual ~SendStrFilter() = default;

    virtual const std::wregex& patten() const = 0;
    virtual QString mapStr(const std::wsmatch& match) const = 0;
    virtual bool isKeyFilter() const { return false; }
    virtual bool forceCr() const { return false; }
    virtual bool removeCr() const { return false; }

    // Replaces every match in the text; false when there was none.
    bool apply(std::wstring& text) const;

protected:
    static std::wregex makePatten(const QString& pattern);
};

// "[ctrl+c]", "[shift-a]", "[alt+x]": ctrl gives the control character, shift and alt nothing.
class CtrlAltFilter : public SendStrFilter {
public:
    const std::wregex& patten() const override;
    QString mapStr(const std::wsmatch& match) const override;
    bool isKeyFilter() const override { return true; }
};

// "[^c]": the control character of the letter.
class CtrlSimbolFilter : public CtrlAltFilter {
public:
    const std::wregex& patten() const override;
};

// "+\r" at the very end forces the carriage return.
class AddCrCharFilter : public SendStrFilter {
public:
    const std::wregex& patten() const override;
    QString mapStr(const std::wsmatch&) const override { return {}; }
    bool forceCr() const override { return true; }
};

// "-\r" at the very end suppresses it.
class SubCrCharFilter : public SendStrFilter {
public:
    const std::wregex& patten() const override;
    QString mapStr(const std::wsmatch&) const override { return {}; }
    bool removeCr() const override { return true; }
};

// "[ESC]", "[SPACE]", ...: the named character.
class SpecilCharFilter : public SendStrFilter {
public:
    const std::wregex& patten() const override;
    QString mapStr(const std::wsmatch& match) const override;
    bool isKeyFilter() const override { return true; }

    static QString buildPattenRegex();
};
