#include "varnel/pentrel/find_mgr.h"

#include "varnel/pentrel/pentrel_controller.h"
#include "varnel/pentrel/pentrel_helper.h"

namespace {

// The hit's place in the text is turned into cells: wide characters before it take two cells each.
void selectHit(PentrelController& session, PentrelHelper& helper, const LineCells& cells, int hit, int length, int line)
{
    const int first = cells.columns[static_cast<size_t>(hit)];
    const int last = cells.columns[static_cast<size_t>(hit + length)] - 1;
    helper.selectText(Position{first, line}, Position{last, line});
    session.ensureVisible(line);
}

} // namespace

FindMgr::FindMgr(SelectedSession selectedSession) : m_selectedSession(std::move(selectedSession)) {}

void FindMgr::showFindBox()
{
    if (m_visible)
        return;
    m_visible = true;
    Q_EMIT changed();
}

void FindMgr::onFindClose()
{
    m_visible = false;
    Q_EMIT changed();
}

bool FindMgr::onFindNext(const FindRequest& request)
{
    PentrelController* session = m_selectedSession();
    if (!session)
        return false;
    PentrelHelper helper(session->terminal());
    const QString selected = helper.getSelectionText();
    const bool selection = helper.isSelected();
    const int startLine = selection ? helper.getSelectionLineStart() : helper.getFirstVisibleLine();
    for (int line = startLine, count = helper.getLineCount(); line < count; ++line) {
        const LineCells cells = helper.getLineCells(line);
        int start = 0;
        if (line == startLine && selection)
            start = cells.indexOf(helper.getSelectionPostionStart().x) + static_cast<int>(selected.size());
        const int hit = findStr(cells.text, request, start, false);
        if (hit < 0 || hit >= cells.text.size())
            continue;
        selectHit(*session, helper, cells, hit, static_cast<int>(request.text.size()), line);
        return true;
    }
    return false;
}

bool FindMgr::onFindPrevious(const FindRequest& request)
{
    PentrelController* session = m_selectedSession();
    if (!session)
        return false;
    PentrelHelper helper(session->terminal());
    const bool selection = helper.isSelected();
    const int startLine = selection ? helper.getSelectionLineStart() : helper.getFirstVisibleLine();
    for (int line = startLine; line >= 0; --line) {
        const LineCells cells = helper.getLineCells(line);
        int start = static_cast<int>(cells.text.size());
        if (line == startLine)
            start = (selection ? cells.indexOf(helper.getSelectionPostionStart().x) : 0) - 1;
        const int hit = findStr(cells.text, request, start, true);
        if (hit < 0 || hit >= cells.text.size())
            continue;
        selectHit(*session, helper, cells, hit, static_cast<int>(request.text.size()), line);
        return true;
    }
    return false;
}

int FindMgr::findStr(const QString& lineText, const FindRequest& request, int start, bool backward)
{
    const qsizetype length = request.text.size();
    if (start < 0 || lineText.size() < start || lineText.size() < length)
        return -1;
    const Qt::CaseSensitivity cs = request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = start;
    while (from >= 0 && from <= lineText.size()) {
        const qsizetype hit
            = backward ? lineText.lastIndexOf(request.text, from, cs) : lineText.indexOf(request.text, from, cs);
        if (hit < 0)
            return -1;
        const qsizetype after = hit + length;
        if (!request.matchWholeWord || hit == 0 || after == lineText.size()
            || (lineText[hit - 1] == QLatin1Char(' ') && lineText[after] == QLatin1Char(' ')))
            return static_cast<int>(hit);
        // Go on next to the rejected hit, so that a later hit is never stepped over.
        from = backward ? hit - 1 : hit + 1;
    }
    return -1;
}
