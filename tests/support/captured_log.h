#pragma once

#include <memory>
#include <mutex>

#include <QStringList>

#include "tests/support/temp_dir.h"
#include "varnel/util/loger.h"

// A started logger over a temporary folder whose console copy is kept for the test to read.
class CapturedLog {
public:
    CapturedLog();

    Loger& log() { return *m_log; }
    // Every line written since the last call (or since start, without "init log").
    QStringList take();
    // Whether any line written so far holds the text.
    bool contains(const QString& text);
    // Everything written to the main log file so far (whole lines, unlike the console copy).
    QString text();
    // How often the needle occurs in the main log file.
    int count(const QString& needle);

private:
    void append(const QString& line);

    TempDir m_dir;
    // The logger's thread writes the console copy while the test reads it.
    std::mutex m_linesMutex;
    QStringList m_lines;
    std::unique_ptr<Loger> m_log;
};
