/*
 * Converts the separators between the parser's list and the editor's text, and saves the edited
 * list.
 */
#include "varnel/view/settings/prompt_page_state.h"

#include "varnel/putty/command_line_parser.h"
#include "varnel/util/config.h"

namespace {

bool isEdgeBlank(QChar c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

QString withoutEdgeBlanks(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isEdgeBlank(line.at(start)))
        ++start;
    while (end > start && isEdgeBlank(line.at(end - 1)))
        --end;
    // A line of blanks alone ends with start equal to end, so the result is empty and parse()
    // drops it.
    return line.mid(start, end - start);
}

} // namespace

PromptPageState::PromptPageState(const QStringList& spliters)
    : text(spliters.join('\n'))
    , textAtOpening(text)
{
}

QStringList PromptPageState::parse(const QString& text)
{
    QStringList spliters;
    for (const QString& line : text.split('\n')) {
        if (QString spliter = withoutEdgeBlanks(line); !spliter.isEmpty())
            spliters.append(spliter);
    }
    return spliters;
}

void PromptPageState::save(Config& config, Loger& log) const
{
    // Stored first, since the parser's rules are then loaded from this config.
    config.setPromptSpliters(parse(text));
    CommandLineParser::loadParserRule(config, log);
}
