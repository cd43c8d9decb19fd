/*
 * Starts a dbus-daemon and takes the address from its first output line; without that line ready()
 * stays false.
 */
#include "tests/support/private_bus.h"

#include "tests/support/wait_until.h"

PrivateBus::PrivateBus()
{
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (m_daemon.waitForStarted(5000) && waitUntil([this] { return m_daemon.canReadLine(); }, 5000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}
