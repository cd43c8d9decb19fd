/*
 * Tidies command text and converts a record's time to QDateTime; 1,999 microseconds after the
 * epoch become 1 millisecond.
 */
#include "varnel/model/local_cmd.h"

#include <QStringList>

QString LocalCmd::cleanCommand(const QString& text)
{
    return text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

QDateTime LocalCmd::dateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}
