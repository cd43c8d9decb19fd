#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include "pentrel/terminal/terminal.h"
#include "varnel/compare/compare_scroll_controller.h"
#include "varnel/compare/compare_summary.h"
#include "varnel/compare/compare_target_string.h"
#include "varnel/compare/compare_view_side.h"
#include "varnel/compare/diff_result.h"
#include "varnel/compare/display_option.h"

class Config;
class Loger;

// The model of one side-by-side comparison: the prepared texts, their compare, and the rows it
// gives as the cells of two terminals (left and right), with the filters, the counts, the shared
// scroll position and the steps from difference to difference. Each compare screen owns one.
class CompareController : public QObject {
    Q_OBJECT
public:
    // Compares two prepared texts; throws when no rows can be had.
    using DiffBackEnd = std::function<QCoro::Task<DiffResult>(QString left, QString right)>;

    // What the controller needs of the client. The two settings are read at every preparation.
    struct Env {
        std::function<int()> maxCompareRows;
        std::function<int()> spacesOfTab;
        DiffBackEnd compare;
    };

    // The client's settings, and DiffLib with its inputs in the temp folder.
    static Env productEnv(const Config& config, QString tempDir, Loger& log);

    CompareController(Env env, Loger& log, QObject* parent = nullptr);

    // Shows the texts side by side without comparing them; a side given as none keeps its text.
    // A compare in flight is dropped.
    void setCompareText(std::optional<QString> left, std::optional<QString> right);
    // Compares; a side given as none keeps its text. Completes when the compare is done or dropped
    // because a newer compare or new texts came meanwhile. The controller may go away meanwhile.
    QCoro::Task<> doCompare(std::optional<QString> left = std::nullopt, std::optional<QString> right = std::nullopt);
    // Lines split at "\n", "\r\n" or "\r" and joined by "\r\n", tabs as spaces, no trailing blanks,
    // no NUL characters, at most maxCompareRows lines (at least one).
    std::optional<QString> transformInput(const std::optional<QString>& text) const;
    void setCompareStatus(CompareStatus status);
    int maxCompareRows() const;
    int spacesOfTab() const;

    // Rows not of kind same in the whole result; 0 without one or while either text is empty.
    int getChangeCount() const;
    CompareSummary getCompareSummary() const;
    std::optional<TerminalColor> getLineBgColor(int row) const;
    // The row's line index in the result (the row itself in the plain view).
    int getRealLine(int row) const;
    Terminal& getTerminal(CompareViewSide side);
    const Terminal& getTerminal(CompareViewSide side) const;
    // Rows in the buffers; rows and columns of the left terminal.
    int height() const;
    int viewHeight() const;
    int viewWidth() const;

    Terminal& terminalLeft() { return m_terminalLeft; }
    Terminal& terminalRight() { return m_terminalRight; }
    const std::optional<DiffResult>& diffResult() const { return m_diffResult; }
    const DisplayOption& displayOption() const { return m_displayOption; }
    const QString& leftText() const { return m_leftText; }
    const QString& rightText() const { return m_rightText; }
    CompareStatus status() const { return m_status; }
    // The last compare failed: its rows are not there, and those shown belong to an older one.
    // Cleared when the next compare starts.
    bool lastCompareFailed() const { return m_lastCompareFailed; }
    // The rows shown, in order; their cells were moved into the two terminals' buffers.
    const QList<CompareTargetString>& rows() const { return m_rows; }
    int scrollOffsetFromTop() const { return m_scrollOffsetFromTop; }
    int leftOffset() const { return m_leftOffset; }
    // Cells of the widest row shown.
    int maxRowWidth() const { return m_maxRowWidth; }
    int generation() const { return m_generation; }
    // Result line index of each shown row; empty in the plain view.
    const QList<int>& rowToLine() const { return m_rowToLine; }
    CompareScrollController& vScrollController() { return m_vScrollController; }
    CompareScrollController& hScrollController() { return m_hScrollController; }

    // Filters: a change rebuilds the rows from the kept result.
    void setShowNoChanged(bool show);
    void setShowAdded(bool show);
    void setShowRemoved(bool show);
    void setShowModifyed(bool show);

    void setScrollOffsetFromTop(int row);
    void setLeftOffset(int column);
    // After a view resized a terminal: both show the same first row again.
    void onResize();
    void scrollToLine(int row);
    void ensureVisible(int row);
    void resetScroll();
    void resetView();
    void gotoNextDiff();
    void gotoPreDiff();
    // Selects the whole row (clamped to the buffer) on the terminal.
    void selectLine(Terminal& terminal, int row);
    // The row of the end of the left selection.
    std::optional<int> getSelectLine();

    void rebuildDiffView(DiffResult result);
    void rebuildPlainView();
    CompareTargetString processDiffLine(const DiffLine& line) const;
    bool isShowLine(const DiffLine& line) const;

Q_SIGNALS:
    void changed();

private:
    void setFilter(bool DisplayOption::*flag, bool show);
    void rebuildRows();
    void appendRow(CompareTargetString row);
    void refreshTerminals();
    bool isDifference(int row) const;

    Env m_env;
    Loger& m_log;
    Terminal m_terminalLeft;
    Terminal m_terminalRight;
    std::optional<DiffResult> m_diffResult;
    DisplayOption m_displayOption;
    QString m_leftText;
    QString m_rightText;
    CompareScrollController m_vScrollController;
    CompareScrollController m_hScrollController;
    CompareStatus m_status = CompareStatus::init;
    bool m_lastCompareFailed = false;
    QList<CompareTargetString> m_rows;
    int m_scrollOffsetFromTop = 0;
    int m_leftOffset = 0;
    int m_maxRowWidth = 0;
    int m_generation = 1;
    QList<int> m_rowToLine;
};
