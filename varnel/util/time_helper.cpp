/*
 * Formats dates and times with a fixed US English locale and parses ISO 8601 text into local time.
 */
#include "varnel/util/time_helper.h"

#include <cstdlib>

#include <QLocale>

namespace {

// AM, PM and the digits stay the same whatever the default locale is.
const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString TimeHelper::ymdhms12(const QDateTime& time)
{
    return usLocale().toString(time, "yyyy-MM-dd h:mm:ss AP");
}

QString TimeHelper::hms12(const QDateTime& time)
{
    return usLocale().toString(time, "h:mm:ss AP");
}

QString TimeHelper::ymdhms24zone(const QDateTime& time)
{
    // The server takes whole hours only: +05:30 is written +500.
    const int offset = time.offsetFromUtc();
    // The sign is read from the offset before abs drops it: -12600 seconds gives "-", then 12600 /
    // 3600 = 3, so "-300".
    return usLocale().toString(time, "yyyy-MM-dd H:m:s") + (offset < 0 ? "-" : "+")
        + QString::number(std::abs(offset) / 3600) + "00";
}

std::optional<QDateTime> TimeHelper::fromIso8601(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}
