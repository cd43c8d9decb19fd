#include "varnel/pentrel/find_mgr.h"

#include "varnel/pentrel/pentrel_controller.h"
#include "varnel/pentrel/pentrel_helper.h"

namespace {

void selectHit(PentrelController& session, PentrelHelper& helper, int column, int line, int length)
{
    helper.selectText(Position{column, line}, Position{column + length - 1, line});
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

bool FindMgr::onFindNext(const FindBoxOption& request)
{
    PentrelController* session = m_selectedSession();
    if (!session)
        return false;
    PentrelHelper helper(session->terminal());
    const QString selected = helper.getSelectionText();
    int startLine = helper.getFirstVisibleLine();
    int startColumn = 0;
    if (helper.isSelected()) {
        startLine = helper.getSelectionLineStart();
        startColumn = helper.getSelectionPostionStart().x + static_cast<int>(selected.size());
    }
    for (int line = startLine, count = helper.getLineCount(); line < count; ++line) {
        const QString text = helper.getLineText(line);
        const int column = findStr(text, request, line == startLine ? startColumn : 0, false);
        if (column < 0 || column >= text.size())
            continue;
        selectHit(*session, helper, column, line, static_cast<int>(request.text.size()));
        return true;
    }
    return false;
}

bool FindMgr::onFindPrevious(const FindBoxOption& request)
{
    PentrelController* session = m_selectedSession();
    if (!session)
        return false;
    PentrelHelper helper(session->terminal());
    int startLine = helper.getFirstVisibleLine();
    int startColumn = 0;
    if (helper.isSelected()) {
        startLine = helper.getSelectionLineStart();
        startColumn = helper.getSelectionPostionStart().x;
    }
    for (int line = startLine; line >= 0; --line) {
        const QString text = helper.getLineText(line);
        const int start = line == startLine ? startColumn - 1 : static_cast<int>(text.size());
        const int column = findStr(text, request, start, true);
        if (column < 0 || column >= text.size())
            continue;
        selectHit(*session, helper, column, line, static_cast<int>(request.text.size()));
        return true;
    }
    return false;
}

int FindMgr::findStr(const QString& lineText, const FindBoxOption& request, int start, bool backward)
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
