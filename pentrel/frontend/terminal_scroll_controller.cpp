/*
 * Relays scroll reads and jumps to the attached view; with none, reads give 0 and jumps are
 * dropped.
 */
#include "pentrel/frontend/terminal_scroll_controller.h"

double TerminalScrollController::maxScrollExtent() const
{
    return m_view ? m_view->maxScrollExtent() : 0;
}

double TerminalScrollController::offset() const
{
    return m_view ? m_view->scrollPosition() : 0;
}

void TerminalScrollController::jumpTo(double offset)
{
    if (m_view)
        m_view->jumpTo(offset);
}

void TerminalScrollController::attach(Target* view)
{
    m_view = view;
}

void TerminalScrollController::detach(Target* view)
{
    // A replaced view must not detach its successor.
    if (m_view == view)
        m_view = nullptr;
}
