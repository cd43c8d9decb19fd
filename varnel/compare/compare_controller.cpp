/*
 * Prepares two texts, has them compared and shows the result as rows in two terminals, side by
 * side. setCompareText shows the texts unmarked, while doCompare awaits the back end and then
 * builds rows from its diff lines. Each shown row has the same index in both terminals and in
 * m_rows, so selection, colours and scrolling work by row number. m_generation counts the changes
 * of the texts, and a compare that finds a newer number when it resumes drops its result. Filters
 * rebuild the rows from the kept diff without comparing again.
 */
#include "varnel/compare/compare_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <QPointer>

#include "varnel/compare/compare_theme.h"
#include "varnel/compare/diff_lib.h"
#include "varnel/util/config.h"
#include "varnel/util/loger.h"

namespace {

// Lines end at "\n", "\r\n" or "\r"; a terminator at the very end adds no line and an empty text
// has none. Stops after limit lines.
QList<QStringView> splitLines(QStringView text, qsizetype limit = std::numeric_limits<qsizetype>::max())
{
    // The lines are views into the text, so the text must stay alive and unchanged while they are
    // used.
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < limit; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        // Steps over the second half of "\r\n", which would otherwise end an extra, empty line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size() && lines.size() < limit)
        lines.append(text.sliced(start));
    return lines;
}

void prepareTerminal(Terminal& terminal)
{
    terminal.resize(1000, 25);
    terminal.setShowCursor(false);
}

// A coroutine of its own, with everything by value, so that the back end's function object may
// go before the compare ends.
QCoro::Task<DiffResult> compareWithDiffLib(QString left, QString right, QString tempDir, Loger& log)
{
    // The object lives in this coroutine's frame, so it is still there while its own compare is
    // awaited.
    DiffLib lib(std::move(left), std::move(right), std::move(tempDir), log);
    QCoro::Task<DiffResult> compare = lib.compare();
    DiffResult result = co_await std::move(compare);
    co_return result;
}

} // namespace

CompareController::Env CompareController::productEnv(const Config& config, QString tempDir, Loger& log)
{
    // The two settings are read anew at each call, so a changed setting applies to the next text
    // prepared. config and log are held by reference and must outlive the returned functions.
    return {[&config] { return config.getCompareMaxRow(); },
            [&config] { return config.getSpacesOfTab(); },
            [tempDir, &log](QString left, QString right) {
                return compareWithDiffLib(std::move(left), std::move(right), tempDir, log);
            }};
}

CompareController::CompareController(Env env, Loger& log, QObject* parent)
    : QObject(parent),
      m_env(std::move(env)),
      m_log(log),
      m_terminalLeft([](int) {}, TerminalOptions{std::nullopt, std::nullopt, {}, {}, CompareTheme::getCompareViewTheme()}),
      m_terminalRight([](int) {}, TerminalOptions{std::nullopt, std::nullopt, {}, {}, CompareTheme::getCompareViewTheme()})
{
    prepareTerminal(m_terminalLeft);
    prepareTerminal(m_terminalRight);
}

int CompareController::maxCompareRows() const
{
    return m_env.maxCompareRows();
}

int CompareController::spacesOfTab() const
{
    return m_env.spacesOfTab();
}

std::optional<QString> CompareController::transformInput(const std::optional<QString>& text) const
{
    // No text means that the side keeps what it has; an empty text, in contrast, does replace it.
    if (!text)
        return std::nullopt;
    // At least one line is kept, even when the configured maximum is zero or negative.
    const qsizetype limit = std::max(1, maxCompareRows());
    // Every tab becomes the same number of spaces, whatever its column. With zero or less the
    // string is empty and tabs simply disappear.
    const QString tab(std::max(0, spacesOfTab()), u' ');
    QString source = *text;
    // A NUL is nothing a terminal shows, and neither diff back end can compare past one.
    source.remove(QChar(0));
    QString prepared;
    // With four spaces to a tab, "a\tb  \nc\n" becomes "a    b\r\nc": whatever the line ends were,
    // they come out alike and are no difference to the compare.
    const QList<QStringView> lines = splitLines(source, limit);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            prepared += QStringLiteral("\r\n");
        QString line = lines[i].toString();
        line.replace(u'\t', tab);
        qsizetype end = line.size();
        // Trailing white space is cut after the tabs were replaced, so lines that differ only
        // there compare as equal.
        while (end > 0 && line[end - 1].isSpace())
            --end;
        prepared += QStringView(line).first(end);
    }
    return prepared;
}

void CompareController::setCompareStatus(CompareStatus status)
{
    m_status = status;
    Q_EMIT changed();
}

void CompareController::setCompareText(std::optional<QString> left, std::optional<QString> right)
{
    if (std::optional<QString> prepared = transformInput(left))
        m_leftText = std::move(*prepared);
    if (std::optional<QString> prepared = transformInput(right))
        m_rightText = std::move(*prepared);
    // Makes a compare still under way stale, so that its result cannot replace the new texts.
    ++m_generation;
    m_diffResult.reset();
    // Set directly, not through setCompareStatus, because the rows still show the old texts;
    // rebuildPlainView emits the signal once they are new.
    m_status = CompareStatus::init;
    rebuildPlainView();
    resetScroll();
}

QCoro::Task<> CompareController::doCompare(std::optional<QString> left, std::optional<QString> right)
{
    // The controller may be destroyed while the back end works. The pointer lives in the
    // coroutine's frame and turns null then, so it must be tested before any member is touched
    // after the await.
    const QPointer<CompareController> self(this);
    m_lastCompareFailed = false;
    setCompareStatus(CompareStatus::compareing);
    m_displayOption.reset();
    if (std::optional<QString> prepared = transformInput(left))
        m_leftText = std::move(*prepared);
    if (std::optional<QString> prepared = transformInput(right))
        m_rightText = std::move(*prepared);
    // This call's own number: a later doCompare or setCompareText raises m_generation past it.
    const int number = ++m_generation;
    try {
        QCoro::Task<DiffResult> compare = m_env.compare(m_leftText, m_rightText);
        DiffResult result = co_await std::move(compare);
        // A stale compare leaves without touching the status, which belongs to whoever raised the
        // number.
        if (!self || m_generation != number)
            co_return;
        m_log.debug(Logs::main, "begain rebuild compare view:" + QString::number(m_generation) + " -- "
                                    + QString::number(number));
        // Inside the try block, so an exception while the rows are built counts as a failed
        // compare as well.
        rebuildDiffView(std::move(result));
        m_log.debug(Logs::main, "end rebuild compare view:" + QString::number(m_generation) + " -- "
                                    + QString::number(number) + " --"
                                    + QString::number(m_terminalLeft.buffer().lines().size()) + " -- "
                                    + QString::number(m_terminalRight.buffer().lines().size()));
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        m_log.error(Logs::main, "compare throw excetion:" + QString::fromUtf8(e.what()));
        // A newer compare or new texts own the status now.
        if (m_generation != number)
            co_return;
        m_lastCompareFailed = true;
    }
    // A failed compare also ends as compared; m_lastCompareFailed tells the two apart. The signal
    // sent here announces the new rows too, as rebuilding them sends none.
    setCompareStatus(CompareStatus::compared);
}

int CompareController::getChangeCount() const
{
    // With one side empty there is no change count, although getCompareSummary still counts the
    // lines of such a diff.
    if (!m_diffResult || m_leftText.isEmpty() || m_rightText.isEmpty())
        return 0;
    return static_cast<int>(std::count_if(m_diffResult->lines.begin(), m_diffResult->lines.end(),
                                          [](const DiffLine& line) { return line.type != DiffType::same; }));
}

CompareSummary CompareController::getCompareSummary() const
{
    CompareSummary summary;
    summary.status = m_status;
    if (!m_diffResult)
        return summary;
    // Counts the whole diff, not the rows on show, so the filters do not alter the numbers.
    for (const DiffLine& line : m_diffResult->lines) {
        switch (line.type) {
        case DiffType::same: ++summary.noChangedCount; break;
        case DiffType::added: ++summary.addedCount; break;
        case DiffType::removed: ++summary.removedCount; break;
        case DiffType::changed: ++summary.modifiedCount; break;
        }
    }
    return summary;
}

std::optional<TerminalColor> CompareController::getLineBgColor(int row) const
{
    // Rows of the plain view have no type and so get no colour, the same as equal rows.
    if (row < 0 || row >= m_rows.size() || !m_rows[row].type)
        return std::nullopt;
    switch (*m_rows[row].type) {
    case DiffType::changed: return CompareTheme::bgRowColorModifyed;
    case DiffType::added: return CompareTheme::bgRowColorAdded;
    case DiffType::removed: return CompareTheme::bgRowColorRemoved;
    case DiffType::same: break;
    }
    return std::nullopt;
}

int CompareController::getRealLine(int row) const
{
    return row >= 0 && row < m_rowToLine.size() ? m_rowToLine[row] : row;
}

Terminal& CompareController::getTerminal(CompareViewSide side)
{
    return side == CompareViewSide::Left ? m_terminalLeft : m_terminalRight;
}

const Terminal& CompareController::getTerminal(CompareViewSide side) const
{
    return side == CompareViewSide::Left ? m_terminalLeft : m_terminalRight;
}

int CompareController::height() const
{
    return std::max(m_terminalLeft.buffer().lines().size(), m_terminalRight.buffer().lines().size());
}

int CompareController::viewHeight() const
{
    return m_terminalLeft.viewHeight();
}

int CompareController::viewWidth() const
{
    return m_terminalLeft.viewWidth();
}

void CompareController::setShowNoChanged(bool show)
{
    setFilter(&DisplayOption::showNoChanged, show);
}

void CompareController::setShowAdded(bool show)
{
    setFilter(&DisplayOption::showAdded, show);
}

void CompareController::setShowRemoved(bool show)
{
    setFilter(&DisplayOption::showRemoved, show);
}

void CompareController::setShowModifyed(bool show)
{
    setFilter(&DisplayOption::showModifyed, show);
}

void CompareController::setFilter(bool DisplayOption::*flag, bool show)
{
    // An unchanged flag must not rebuild the rows, since that would lose the selection and the
    // scroll position.
    if (m_displayOption.*flag == show)
        return;
    m_displayOption.*flag = show;
    // Without a diff there are no typed rows to filter; the flag is just kept.
    if (m_diffResult)
        rebuildRows();
    Q_EMIT changed();
}

void CompareController::setScrollOffsetFromTop(int row)
{
    // Remembered here as well, so that onResize can give both buffers the same offset again.
    m_scrollOffsetFromTop = row;
    m_terminalLeft.buffer().setScrollOffsetFromTop(row);
    m_terminalRight.buffer().setScrollOffsetFromTop(row);
}

void CompareController::setLeftOffset(int column)
{
    m_leftOffset = std::max(0, column);
    refreshTerminals();
}

void CompareController::onResize()
{
    m_terminalLeft.buffer().setScrollOffsetFromTop(m_scrollOffsetFromTop);
    m_terminalRight.buffer().setScrollOffsetFromTop(m_scrollOffsetFromTop);
    Q_EMIT changed();
}

void CompareController::scrollToLine(int row)
{
    if (!m_vScrollController.hasClients())
        return;
    const double extent = m_vScrollController.maxScrollExtent();
    if (std::isnan(extent))
        return;
    // The scroll extent is spread over the rows that do not fit the view: with 125 rows, 25 of
    // them visible, and an extent of 2000, a row is worth 20 and row 10 lies at 200. The lower
    // bound of 1 avoids a division by zero or a negative step when everything fits.
    m_vScrollController.jumpTo(extent / std::max(1, height() - viewHeight()) * row);
}

void CompareController::ensureVisible(int row)
{
    const int first = m_terminalLeft.buffer().getFirstVisibleLine();
    // A row already in view does not move the view, so stepping between close differences stays
    // calm.
    if (row >= first && row < first + viewHeight())
        return;
    // Puts the row near the middle: row 60 in a view of 25 rows scrolls to row 48.
    scrollToLine(std::max(0, row - viewHeight() / 2));
}

void CompareController::resetScroll()
{
    scrollToLine(0);
    // scrollToLine does nothing while no view is attached, so the buffers get their offset
    // directly as well.
    setScrollOffsetFromTop(0);
    refreshTerminals();
}

void CompareController::resetView()
{
    // Empties both sides and everything counted by row. It must run before the first appendRow, or
    // new rows would follow old ones and the row numbers of m_rows and m_rowToLine would no longer
    // fit the terminals.
    for (Terminal* terminal : {&m_terminalLeft, &m_terminalRight}) {
        Buffer& buffer = terminal->buffer();
        buffer.setCursorX(0);
        buffer.setCursorY(0);
        buffer.clear();
        // After the lines went, so that no offset of the old rows is kept for the new ones.
        buffer.setScrollOffsetFromTop(0);
        // A selection would mark whatever row now has its index.
        terminal->selection().clear();
    }
    m_rows.clear();
    m_rowToLine.clear();
    m_maxRowWidth = 0;
    m_leftOffset = 0;
    if (m_hScrollController.hasClients())
        m_hScrollController.jumpTo(0);
}

bool CompareController::isDifference(int row) const
{
    // The row is not checked here; callers keep it within m_rows.
    const std::optional<DiffType>& type = m_rows[row].type;
    return type && *type != DiffType::same;
}

void CompareController::gotoNextDiff()
{
    if (!m_diffResult)
        return;
    // Without a selection the search starts at row 0. It does not wrap: after the last difference
    // the selection stays where it is. Differences hidden by a filter have no row and are passed
    // over.
    const int current = getSelectLine().value_or(-1);
    for (int row = std::max(current + 1, 0); row < m_rows.size(); ++row) {
        if (isDifference(row)) {
            selectLine(m_terminalLeft, row);
            selectLine(m_terminalRight, row);
            ensureVisible(row);
            return;
        }
    }
}

void CompareController::gotoPreDiff()
{
    if (!m_diffResult)
        return;
    const int rowCount = static_cast<int>(m_rows.size());
    // Without a selection the search starts from the last row, as if the one after it were
    // selected.
    const int current = getSelectLine().value_or(rowCount);
    for (int row = std::min(current, rowCount) - 1; row >= 0; --row) {
        if (isDifference(row)) {
            selectLine(m_terminalLeft, row);
            selectLine(m_terminalRight, row);
            ensureVisible(row);
            return;
        }
    }
}

void CompareController::selectLine(Terminal& terminal, int row)
{
    const LineList& lines = terminal.buffer().lines();
    if (lines.empty())
        return;
    // A row out of range selects the nearest existing one; the check above is needed because the
    // upper bound would be -1 for an empty list.
    row = std::clamp(row, 0, lines.size() - 1);
    Selection& selection = terminal.selection();
    selection.clear();
    selection.init({0, row});
    // An empty side still shows one selected cell, so the row is marked on both sides.
    selection.update({std::max(0, lines[row].length() - 1), row});
    terminal.refresh();
}

std::optional<int> CompareController::getSelectLine()
{
    // The left side speaks for both, since the jumps between differences select the same row on
    // each. A selection made on the right alone is not seen.
    const Selection& selection = m_terminalLeft.selection();
    if (!selection.end)
        return std::nullopt;
    return selection.end->y;
}

void CompareController::rebuildDiffView(DiffResult result)
{
    m_diffResult = std::move(result);
    rebuildRows();
}

void CompareController::rebuildRows()
{
    // Needs a diff result; the callers see to that. For each line shown, one entry goes to
    // m_rowToLine and one to m_rows, which keeps the two in step.
    resetView();
    const QList<DiffLine>& lines = m_diffResult->lines;
    for (qsizetype j = 0; j < lines.size(); ++j) {
        if (!isShowLine(lines[j]))
            continue;
        m_rowToLine.append(static_cast<int>(j));
        appendRow(processDiffLine(lines[j]));
    }
    resetScroll();
}

void CompareController::rebuildPlainView()
{
    resetView();
    const QList<QStringView> left = splitLines(m_leftText);
    const QList<QStringView> right = splitLines(m_rightText);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        CompareTargetString row;
        row.type = std::nullopt;
        // value() gives an empty view past the end, so the shorter side is filled up: with 3 lines
        // left and 5 right there are 5 rows, the last two empty on the left.
        row.addStringLeft(left.value(i), DiffType::same);
        row.addStringRight(right.value(i), DiffType::same);
        appendRow(std::move(row));
    }
    refreshTerminals();
    Q_EMIT changed();
}

void CompareController::appendRow(CompareTargetString row)
{
    // The widths must be taken before the lines are moved into the terminals. After that the entry
    // in m_rows serves for its type.
    m_maxRowWidth = std::max({m_maxRowWidth, row.leftLine.length(), row.rightLine.length()});
    m_terminalLeft.buffer().lines().append(std::move(row.leftLine));
    m_terminalRight.buffer().lines().append(std::move(row.rightLine));
    m_rows.append(std::move(row));
}

CompareTargetString CompareController::processDiffLine(const DiffLine& line) const
{
    CompareTargetString row;
    row.type = line.type;
    // An added or removed line fills one side only; the other stays an empty line, which keeps
    // later rows level.
    switch (line.type) {
    case DiffType::added:
        row.addStringRight(line.rightText, DiffType::added);
        break;
    case DiffType::removed:
        row.addStringLeft(line.leftText, DiffType::removed);
        break;
    case DiffType::same:
        row.addStringLeft(line.leftText, DiffType::same);
        row.addStringRight(line.rightText, DiffType::same);
        break;
    case DiffType::changed:
        // Rebuilds each side from its own pieces: for "abc" changed to "adc" the left gets "a",
        // "b" and "c", the right "a", "d" and "c", with only "b" and "d" marked as changed.
        for (const CharDiffItem& item : line.charDiffs) {
            if (item.op < 0) {
                row.addStringLeft(item.text, DiffType::changed);
            } else if (item.op > 0) {
                row.addStringRight(item.text, DiffType::changed);
            } else {
                row.addStringLeft(item.text, DiffType::same);
                row.addStringRight(item.text, DiffType::same);
            }
        }
        break;
    }
    return row;
}

bool CompareController::isShowLine(const DiffLine& line) const
{
    return m_displayOption.shows(line.type);
}

void CompareController::refreshTerminals()
{
    m_terminalLeft.refresh();
    m_terminalRight.refresh();
}
