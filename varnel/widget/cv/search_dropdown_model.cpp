/*
 * Keeps a keyboard index that moves only within the current count, and stores the action before
 * each signal so that a slot can tell a move from an enter.
 */
#include "varnel/widget/cv/search_dropdown_model.h"

void SearchDropdownModel::setIndex(int index)
{
    // From -1, selectNext asks for 0, while selectPrevois asks for -2 and is refused.
    if (index < 0 || index >= m_count || index == m_index)
        return;
    m_index = index;
    m_action = moved;
    Q_EMIT changed();
}

void SearchDropdownModel::selectNext()
{
    setIndex(m_index + 1);
}

void SearchDropdownModel::selectPrevois()
{
    setIndex(m_index - 1);
}

void SearchDropdownModel::enterSelection()
{
    m_action = entered;
    Q_EMIT changed();
}

void SearchDropdownModel::resetIndex()
{
    m_index = -1;
}

void SearchDropdownModel::setCount(int count)
{
    m_count = count;
}
