#include "varnel/net/web_path.h"

#include <stdexcept>

#include <QUrl>

QString WebPath::segment(const QString& value)
{
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        throw std::invalid_argument("Invalid id in request path: " + value.toStdString());
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString WebPath::query(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString WebPath::form(const QString& value)
{
    return query(value).replace(QLatin1String("%20"), QLatin1String("+"));
}
