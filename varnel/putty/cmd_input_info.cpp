/*
 * Formats a recorded command for display; an unset time leaves its place empty.
 */
#include "varnel/putty/cmd_input_info.h"

#include "varnel/util/config.h"

QString CmdInputInfo::toString() const
{
    const QString timeText = time ? Config::dateText(*time) : QString();
    return timeText + " line: " + QString::number(line) + " cmd: " + cmd;
}
