/*
 * Keeps one terminal view alive over the session's current terminal and swaps it when the session
 * replaces that terminal. Construction and replacement both go through buildView, which drops the
 * previous view before making the next. An event filter on the view's viewport watches for the
 * menu click, so it is installed and removed along with the view.
 */
#include "varnel/view/putty_terminal_view.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "pentrel/frontend/terminal_view.h"
#include "varnel/putty/putty_terminal.h"

PuttyTerminalView::PuttyTerminalView(PuttyTerminal& session, TerminalScrollController& scrollController,
                                     MenuCallback onMenu, TerminalViewController& viewController, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_scrollController(scrollController)
    , m_onMenu(std::move(onMenu))
    , m_viewController(viewController)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildView();
    // The old terminal goes away right after the signal: its view must go first.
    QObject::connect(&m_session, &PuttyTerminal::terminalReplaced, this, [this] { buildView(); });
}

PuttyTerminalView::~PuttyTerminalView()
{
    dropView();
}

void PuttyTerminalView::dropView()
{
    // A view being destroyed still gets events; the filter must not see it half gone.
    TerminalView* old = std::exchange(m_view, nullptr);
    if (!old)
        return;
    old->viewport()->removeEventFilter(this);
    delete old;
}

void PuttyTerminalView::buildView()
{
    // Focus is read before the old view is deleted, so a user typing in the terminal can go on in
    // the new one.
    const bool hadFocus = m_view && m_view->hasFocus();
    dropView();
    PuttyTerminal* session = &m_session;
    m_view = new TerminalView(
        m_viewController, [session](int columns, int rows) { session->onResize(columns, rows); }, m_scrollController,
        m_session.terminal(), this);
    m_view->viewport()->installEventFilter(this);
    layout()->addWidget(m_view);
    if (hadFocus)
        m_view->setFocus();
}

bool PuttyTerminalView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An empty callback means no menu. The release is still passed on, so the terminal view
        // handles it too.
        if (mouse->button() == Qt::RightButton && m_onMenu)
            m_onMenu(mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}
