#pragma once

#include <QString>

#include "tests/support/test_services.h"

// The records one log file of the services gained since the tail was made.
class LogTail {
public:
    explicit LogTail(TestServices& services, const char* file = "putty.log")
        : m_services(services)
        , m_file(file)
    {
        m_start = read().size();
    }

    QString text() const { return read().mid(m_start); }
    // Whether one record of that level holds the text.
    bool hasLine(const QString& level, const QString& needle) const
    {
        for (const QString& line : text().split('\n')) {
            if (line.contains("[" + level + "]") && line.contains(needle))
                return true;
        }
        return false;
    }

private:
    QString read() const { return m_services.logText(m_file); }

    TestServices& m_services;
    QString m_file;
    qsizetype m_start = 0;
};
