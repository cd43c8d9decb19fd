#pragma once

#include <exception>
#include <string>

#include <QString>

// A login script that cannot be compiled; the session then runs without automatic login.
class AutoLoginException : public std::exception {
public:
    explicit AutoLoginException(QString message);

    const QString& message() const { return m_message; }
    QString toString() const;
    const char* what() const noexcept override;

private:
    QString m_message;
    std::string m_what;
};
