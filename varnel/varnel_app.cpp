/*
 * Builds the main window around the session tabs and closes it in two passes. The first close
 * event is refused and starts confirmAndQuit, which asks if connections are live, awaits the quit
 * callback and calls close() again; that second event is accepted because m_quitting is set by
 * then.
 */
#include "varnel/varnel_app.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPointer>

#include "varnel/mgr/connection_mgr.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/session_tabs.h"
#include "varnel/widget/cv/message_box.h"
#include "varnel/widget/cv/util_widgets.h"

VarnelApp::VarnelApp(ConnectionMgr& connections, Quit onQuit, QWidget* parent)
    : QMainWindow(parent)
    , m_connections(connections)
    , m_onQuit(std::move(onQuit))
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Corvane Varnel"));
    setCentralWidget(new SessionTabs(connections, this));
    // Boxes of code without a page of its own appear over the home page.
    MessageBox::setHomeContext(centralWidget());
    resize(1280, 800);
}

void VarnelApp::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    // The sessions and the login end first; the window closes when they have.
    event->ignore();
    // Another close request while the question or the quit callback is pending starts no second
    // run.
    if (m_closing)
        return;
    m_closing = true;
    spawnGuarded(confirmAndQuit());
}

QCoro::Task<> VarnelApp::confirmAndQuit()
{
    const QPointer<VarnelApp> self(this);
    if (m_connections.anyLive()) {
        auto asking = UtilWidgets::msgBox(
            centralWidget(), QStringLiteral("Are you sure you want to disconnect all connections and exit the Varnel?"),
            {.yesno = true});
        const bool yes = co_await std::move(asking);
        // The window may be gone after a wait, so no member is touched before this check.
        if (!self)
            co_return;
        if (!yes) {
            m_closing = false;
            co_return;
        }
    }
    auto quitting = m_onQuit();
    co_await std::move(quitting);
    if (!self)
        co_return;
    // Must be set before close(), or closeEvent would refuse this event as well.
    m_quitting = true;
    close();
}
