#pragma once

#include <QString>
#include <QStringList>

class BufferLine;
class Terminal;

// The text form of a terminal's active buffer: the scroll-back and the screen line by line
// (trailing blanks dropped), optionally with each line's attribute runs and the cursor. Used by
// termdump and by the tests' golden screens.
class TerminalDump {
public:
    struct Options {
        bool scrollback = true;
        bool attributes = false;
        bool cursor = false;
    };

    static QString dump(const Terminal& terminal, const Options& options);
    // The rows of the screen, trailing blanks dropped.
    static QStringList screen(const Terminal& terminal);
    static QString lineText(const BufferLine& line);
    // The runs of equal attributes of a line, such as "0-4 fg=red bold", joined by "; ".
    static QString attributeRuns(const BufferLine& line);
};
