/*
 * Splits a terminal line into device prompt and typed command. loadParserRule() fills one static
 * list that all the other methods read. Until it has run the list is empty, so no line counts as a
 * prompt and fetchCommand() finds nothing.
 */
#include "varnel/putty/command_line_parser.h"

#include "varnel/util/config.h"
#include "varnel/util/loger.h"

QStringList CommandLineParser::s_spliters;

void CommandLineParser::loadParserRule(const Config& config, Loger& log)
{
    log.info(Logs::main, "init parser rule");
    s_spliters = config.getPromptSpliters();
    // Read for its warning only: nothing uses the pager prompts yet.
    config.getMorePrompts();
}

const QStringList& CommandLineParser::spliters()
{
    return s_spliters;
}

bool CommandLineParser::isPromptOnly(const QString& line)
{
    const QString trimmed = line.trimmed();
    for (const QString& spliter : s_spliters) {
        if (trimmed.endsWith(spliter))
            return true;
    }
    return false;
}

int CommandLineParser::findSpliter(const QString& line)
{
    const QString lower = line.toLower();
    for (const QString& spliter : s_spliters) {
        const qsizetype position = lower.lastIndexOf(spliter);
        if (position >= 0)
            return static_cast<int>(position);
    }
    return -1;
}

std::optional<QString> CommandLineParser::fetchCommand(const QString& line)
{
    const int position = findSpliter(line);
    // With the separator "#", "router# show ver" gives position 6 and the text from 7 on, "show
    // ver"; in "router#" position 6 is the last character, so there is no command.
    if (position < 0 || position >= line.size() - 1)
        return std::nullopt;
    const QString command = line.mid(position + 1).trimmed();
    if (command.isEmpty())
        return std::nullopt;
    return command;
}
