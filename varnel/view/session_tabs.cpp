/*
 * Keeps the tabs in step with the connection list and its selector. A list change runs sync, which
 * removes, adds and then selects tabs; a connection change runs rename. A page carries its
 * connection's id as a property, and that id is what ties a tab to a connection.
 */
#include "varnel/view/session_tabs.h"

#include <algorithm>

#include <QTimer>

#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/view/putty_terminal_view.h"

namespace {

const char* const kUniqueId = "uniqueId";

QString idOf(const QWidget* page)
{
    return page->property(kUniqueId).toString();
}

} // namespace

SessionTabs::SessionTabs(ConnectionMgr& connections, QWidget* parent)
    : QTabWidget(parent)
    , m_connections(connections)
{
    setObjectName(QStringLiteral("sessionTabs"));
    setDocumentMode(true);
    connect(&connections.listNotifier(), &ConnectionListNotifier::changed, this, &SessionTabs::sync);
    connect(&connections, &ConnectionMgr::changed, this, &SessionTabs::rename);
    connect(&connections.selector(), &ConnectionSelector::changed, this,
            [this] { setCurrentIndex(m_connections.selector().index()); });
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Skipping an index the selector already has stops the two from answering each other, and
        // -1, sent when no tab is left, is not passed on.
        if (index >= 0 && index != m_connections.selector().index())
            m_connections.selector().select(index);
    });
    sync();
}

void SessionTabs::sync()
{
    const int before = count();
    // Goes from the last tab down so that a removal does not shift the tabs still to be checked.
    // removeTab leaves the page alive, hence the delete.
    for (int tab = count() - 1; tab >= 0; --tab) {
        if (!m_connections.find(idOf(widget(tab)))) {
            QWidget* page = widget(tab);
            removeTab(tab);
            delete page;
        }
    }
    for (int index = 0; index < m_connections.count(); ++index) {
        Connection& connection = m_connections.at(index);
        const QString id = connection.data().uniqueId();
        if (index < count() && idOf(widget(index)) == id)
            continue;
        auto* page = new PuttyTerminalView(connection.session(), connection.pentrelController().scrollController(), {},
                                           connection.terminalViewController());
        page->setProperty(kUniqueId, id);
        insertTab(index, page, connection.data().name);
    }
    // A new session's tab is the one shown (which starts it); otherwise the selection stays in range.
    const int selected = count() > before ? count() - 1 : std::clamp(currentIndex(), 0, std::max(count() - 1, 0));
    // Runs from the event loop, after the signal that led here has been handled. With three tabs
    // reduced to two, a current index of 1 stays 1; with no tabs the value is 0.
    QTimer::singleShot(0, this, [this, selected] { m_connections.selector().select(selected); });
}

void SessionTabs::rename()
{
    for (int tab = 0; tab < count(); ++tab) {
        if (Connection* connection = m_connections.find(idOf(widget(tab))))
            setTabText(tab, connection->data().name);
    }
}
