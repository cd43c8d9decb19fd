#include "varnel/model/local_cmd.h"

#include <QStringList>

QString LocalCmd::cleanCommand(const QString& text)
{
    return text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}
