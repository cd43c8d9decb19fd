#pragma once

#include <QFile>
#include <QString>

#include "tests/support/test_app.h"
#include "varnel/app.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

// The records one log file of the test App gained since the tail was made.
class LogTail {
public:
    explicit LogTail(const char* file = "putty.log") : m_file(file)
    {
        ensureTestApp();
        m_start = read().size();
    }

    QString text() const { return QString::fromUtf8(read().mid(m_start)); }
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
    QByteArray read() const
    {
        app().log().flush();
        QFile file(app().fileSys().publicDataDir() + "/log/" + m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_file;
    qsizetype m_start = 0;
};
