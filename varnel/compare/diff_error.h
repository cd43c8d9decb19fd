#pragma once

#include <stdexcept>

#include <QString>

// A compare that failed: it has no rows, so it can never pass for "no change".
class DiffError : public std::runtime_error {
public:
    explicit DiffError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};
