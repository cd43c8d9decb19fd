#pragma once

#include <stdexcept>

#include <QString>

// A refusal of the saved-connection store, with the message the connection manager shows.
class DbException : public std::runtime_error {
public:
    explicit DbException(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
