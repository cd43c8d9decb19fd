/*
 * Words a collection interval for display, with the number of an unknown unit kept visible.
 */
#include "varnel/net/schedule_frequency.h"

QString ScheduleFrequency::getIntervalString() const
{
    QString word;
    switch (unit) {
    case kHour:
        word = QStringLiteral("hour");
        break;
    case kDay:
        word = QStringLiteral("day");
        break;
    case kWeek:
        word = QStringLiteral("week");
        break;
    default:
        word = QStringLiteral("unknown unit ") + QString::number(unit);
    }
    QString text = QString::number(interval) + ' ' + word;
    // 0 and negative intervals stay singular: 0 with kDay gives "0 day".
    if (interval >= 2)
        text += 's';
    return text;
}
