/*
 * Keeps a window of the texts last fed per line and passes on those that differ from it.
 * feedChangedLines compares each scanned line through cachedText and records a change through
 * store, which grows the window or moves it forward; it never moves back.
 */
#include "varnel/autologin/terminal_text_cache.h"

#include <algorithm>

#include "varnel/pentrel/pentrel_helper.h"

namespace {

constexpr int scannedLines = 50;
constexpr qint64 maxDistance = 100;
// Reaches as far back as a scan does: the topmost of 50 lines is 49 above the bottom one, so it
// still has a slot after the window moved.
constexpr qint64 keptBehind = 50;

} // namespace

void TerminalTextCache::ensureIndexValide(qint64 line)
{
    if (line - baseIndex < static_cast<qint64>(cachedLines.size()))
        return;
    if (line - baseIndex > maxDistance)
        resetBaseIndex(line - keptBehind);
    while (line - baseIndex >= static_cast<qint64>(cachedLines.size()))
        cachedLines.emplace_back();
}

void TerminalTextCache::resetBaseIndex(qint64 base)
{
    if (base <= baseIndex)
        return;
    const qint64 removed = std::min(static_cast<qint64>(cachedLines.size()), base - baseIndex);
    cachedLines.erase(cachedLines.begin(), cachedLines.begin() + removed);
    baseIndex = base;
}

std::optional<QString> TerminalTextCache::cachedText(qint64 line) const
{
    const qint64 at = line - baseIndex;
    if (at < 0 || at >= static_cast<qint64>(cachedLines.size()))
        return std::nullopt;
    return cachedLines[static_cast<size_t>(at)];
}

void TerminalTextCache::store(qint64 line, const QString& text)
{
    ensureIndexValide(line);
    const qint64 at = line - baseIndex;
    if (at >= 0 && at < static_cast<qint64>(cachedLines.size()))
        cachedLines[static_cast<size_t>(at)] = text;
}

void TerminalTextCache::feedChangedLines(Terminal& terminal, qint64 droppedLines,
                                         const std::function<bool(const QString& line)>& input)
{
    const PentrelHelper helper(terminal);
    const int count = helper.getLineCount();
    const int lowest = std::max(count - scannedLines - 1, 0);
    for (int i = count - 1; i > lowest; --i) {
        if (!helper.isValidLine(i))
            continue;
        const QString text = helper.getLineText(i);
        const qint64 line = i + droppedLines;
        if (cachedText(line) == text)
            continue;
        // Stored before input runs, so a line that input acts on is not offered again until it
        // changes. The lines above it are not stored yet and come up in the next call.
        store(line, text);
        if (input(text))
            return;
    }
}
