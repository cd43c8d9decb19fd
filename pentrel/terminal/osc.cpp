/*
 * Splits an OSC string at its semicolons and passes the second field to the terminal's title or
 * icon callback, chosen by the first.
 */
#include "pentrel/terminal/osc.h"

#include <QStringList>

#include "pentrel/terminal/terminal.h"

void oscHandler(const QString& text, Terminal& terminal)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() < 2)
        return;
    if (parts[0] == QLatin1String("0") || parts[0] == QLatin1String("2"))
        terminal.titleChanged(parts[1]);
    else if (parts[0] == QLatin1String("1"))
        terminal.iconChanged(parts[1]);
}
