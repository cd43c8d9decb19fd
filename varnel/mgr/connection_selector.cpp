/*
 * Stores the index unchecked before signalling, so listeners read the new one.
 */
#include "varnel/mgr/connection_selector.h"

void ConnectionSelector::select(int index)
{
    m_index = index;
    Q_EMIT changed();
}
