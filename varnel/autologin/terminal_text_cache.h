#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

class Terminal;

// The last text fed to the login per absolute line (buffer index plus the lines dropped from the
// buffer's top), so that a line is fed again only when it changed.
class TerminalTextCache {
public:
    std::vector<std::optional<QString>> cachedLines;
    qint64 baseIndex = 0;

    void ensureIndexValide(qint64 line);
    void resetBaseIndex(qint64 base);
    std::optional<QString> cachedText(qint64 line) const;
    void store(qint64 line, const QString& text);

    // Offers the changed lines among the last 50 of the terminal, bottom line first, until input
    // acts on one; the buffer's first line is never offered.
    void feedChangedLines(Terminal& terminal, qint64 droppedLines,
                          const std::function<bool(const QString& line)>& input);
};
