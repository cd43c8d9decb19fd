#include "varnel/pentrel/pentrel_controller.h"

#include <algorithm>
#include <cmath>

#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/terminal/terminal.h"
#include "varnel/pentrel/pentrel_helper.h"

void PentrelController::scrollToLine(int line)
{
    if (!m_scrollController.hasClients())
        return;
    const double extent = m_scrollController.maxScrollExtent();
    if (std::isnan(extent))
        return;
    const int scrollable = std::max(PentrelHelper(m_terminal).getLineCount() - m_terminal.viewHeight(), 1);
    m_scrollController.jumpTo(extent / scrollable * line);
}

void PentrelController::ensureVisible(int line)
{
    const int first = PentrelHelper(m_terminal).getFirstVisibleLine();
    const int rows = m_terminal.viewHeight();
    if (first <= line && line <= first + rows)
        return;
    scrollToLine(std::max(line - rows / 2, 0));
}
