/*
 * Passes the scroll calls on to the attached client, if there is one.
 */
#include "varnel/compare/compare_scroll_controller.h"

double CompareScrollController::maxScrollExtent() const
{
    return m_client ? m_client->maxScrollExtent() : 0;
}

void CompareScrollController::jumpTo(double offset)
{
    if (m_client)
        m_client->jumpTo(offset);
}

void CompareScrollController::detach(Client* client)
{
    // A view that detaches late must not cut off the client that has replaced its own.
    if (m_client == client)
        m_client = nullptr;
}
