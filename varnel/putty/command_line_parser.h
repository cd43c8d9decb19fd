#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class Config;
class Loger;

// Cuts a typed command off a device prompt by the prompt separators of the settings, which
// loadParserRule must have read first.
class CommandLineParser {
public:
    CommandLineParser() = delete;

    static void loadParserRule(const Config& config, Loger& log);
    static const QStringList& spliters();

    // The trimmed line ends with a separator.
    static bool isPromptOnly(const QString& line);
    // The last position, in the lower-cased line, of the first separator in list order that occurs.
    static int findSpliter(const QString& line);
    // The trimmed text after the separator, or none when nothing follows it.
    static std::optional<QString> fetchCommand(const QString& line);

private:
    static QStringList s_spliters;
};
