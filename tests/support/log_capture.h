#pragma once

#include <QString>

#include "tests/support/temp_dir.h"
#include "varnel/util/loger.h"

// A logger of its own over a temporary folder, for tests that read what a unit logged.
class LogCapture {
public:
    LogCapture();

    Loger& log() { return m_log; }

    // Everything written to the main log so far.
    QString text();
    // How often the needle occurs in the main log.
    int count(const QString& needle);

private:
    TempDir m_dir;
    Loger m_log;
};
