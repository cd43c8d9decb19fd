/*
 * Swaps HOME for a temporary folder and restores the saved value afterwards.
 */
#include "tests/support/putty_home.h"

#include <QDir>

PuttyHome::PuttyHome()
    : m_oldHome(qgetenv("HOME"))
{
    QDir(m_home.path()).mkpath(".putty");
    qputenv("HOME", m_home.path().toLocal8Bit());
}

PuttyHome::~PuttyHome()
{
    qputenv("HOME", m_oldHome);
}
