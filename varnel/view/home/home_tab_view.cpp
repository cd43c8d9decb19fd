/*
 * Keeps one page per open session and shows the page of the selected tab under the painted strip.
 * Notifications from the connection list, its selector and the find manager end in rebuild, which
 * draws tabs, page and find box from the current list. Clicks and drops on the strip go the other
 * way: they set m_selected, then write the selector. A tab's index is its session's index in the
 * list, so work that waits for the user holds the session's id and looks the index up again. When
 * sessions come or go, syncPages has to run before rebuild.
 */
#include "varnel/view/home/home_tab_view.h"

#include <algorithm>
#include <cstdio>

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/home/connection_commands.h"
#include "varnel/view/home/connection_tooltip.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_strip.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/find_box.h"
#include "varnel/widget/cv/message_box.h"
#include "varnel/widget/util_functions.h"

namespace {

// Distances in pixels from the top and right edges of the page area, over which the box floats
// without taking layout space.
constexpr int kFindBoxTop = 1;
constexpr int kFindBoxRight = 10;

// A plain QWidget leaves its background unpainted unless auto fill is on, so the colour alone
// would not show. The palette is a copy and has to be set back to take effect.
void paintSolid(QWidget* widget, QColor color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// The find box's options, as the terminal's find takes them.
FindRequest findRequest(const FindBoxOption& option)
{
    return {option.text, option.matchCase, option.matchWholeWord};
}

} // namespace

// The members are built in the order the header declares them: m_stack needs m_pageArea as its
// parent and m_empty needs m_stack, so reordering the declarations would pass on unset pointers.
// Close and menu are coroutines that may wait for the user and are started through spawnGuarded;
// select and drop are plain calls.
HomeTabView::HomeTabView(const HomeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_strip(new HomeTabStrip({[this](int index) { onStripSelect(index); },
                                [this](int index) { spawnGuarded(onClosePressed(index)); },
                                [this](int index, QPoint at) { spawnGuarded(onRightTabUp(index, at)); },
                                [this](int from, int to) { onDrop(from, to); }}))
    , m_stripArea(new QScrollArea(this))
    , m_pageArea(new QWidget(this))
    , m_stack(new QStackedWidget(m_pageArea))
    , m_empty(new QWidget(m_stack))
{
    setObjectName(QStringLiteral("homeTabView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stripArea->setObjectName(QStringLiteral("homeTabStripArea"));
    m_stripArea->setFrameShape(QFrame::NoFrame);
    m_stripArea->setFixedHeight(HomeTabStrip::kHeight);
    m_stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area takes ownership of the strip, which was created without a parent. It does not
    // resize the strip to the viewport, so a long row of tabs can be wider and rebuild scrolls it,
    // even with the bars hidden.
    m_stripArea->setWidget(m_strip);
    column->addWidget(m_stripArea);
    m_pageArea->setObjectName(QStringLiteral("homeTabPageArea"));
    auto* pageColumn = new QVBoxLayout(m_pageArea);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("homeTabEmpty"));
    paintSolid(m_empty, Qt::black);
    m_stack->addWidget(m_empty);
    column->addWidget(m_pageArea, 1);

    ConnectionMgr& connections = m_services.connectionMgr;
    connect(&connections, &ConnectionMgr::changed, this, &HomeTabView::onListenConnMgr);
    connect(&connections.listNotifier(), &ConnectionListNotifier::changed, this, &HomeTabView::onListenConnCounter);
    connect(&connections.selector(), &ConnectionSelector::changed, this, &HomeTabView::onListenConnSelect);
    connect(&m_services.findMgr, &FindMgr::changed, this, &HomeTabView::rebuild);
    // Counted here so that sessions already open are not taken for new ones at the first list
    // notification. Their pages have to exist before rebuild looks up the selected one.
    m_tabCount = connections.count();
    syncPages();
    rebuild();
}

qreal HomeTabView::measureTextSize(const QString& text)
{
    return HomeTabStrip::measureTextSize(text);
}

// Writes the selector only; m_selected follows through onListenConnSelect.
void HomeTabView::selectTab(int index)
{
    m_services.connectionMgr.selector().select(index);
}

// Gives -1 for a session no longer in the list. The result holds only until the list next changes.
int HomeTabView::indexOf(const QString& uniqueId) const
{
    const ConnectionMgr& connections = m_services.connectionMgr;
    for (int index = 0; index < connections.count(); ++index) {
        if (connections.at(index).data().uniqueId() == uniqueId)
            return index;
    }
    return -1;
}

QString HomeTabView::getTabTooltip(int index) const
{
    const ConnectionMgr& connections = m_services.connectionMgr;
    if (index < 0 || index >= connections.count())
        return {};
    return connectionTooltip(connections.at(index).data());
}

void HomeTabView::onListenConnMgr()
{
    std::printf("listen conn mgr\n");
    rebuild();
}

void HomeTabView::onListenConnCounter()
{
    std::printf("listen conn counter\n");
    const int count = m_services.connectionMgr.count();
    // With no sessions count - 1 is -1; the floor of 0 keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow.
    const int last = std::max(count - 1, 0);
    const bool grown = count > m_tabCount;
    if (count != m_tabCount) {
        m_tabCount = count;
        m_selected = std::clamp(m_selected, 0, last);
    }
    // Growth picks the last tab: going from 2 sessions to 3 gives index 2. Otherwise the selection
    // keeps its place as far as the list reaches: going from 3 to 2 with tab 2 selected gives 1.
    // The growth test has to come before m_tabCount takes the new count.
    const int picked = grown ? count - 1 : std::clamp(m_selected, 0, last);
    syncPages();
    rebuild();
    // The selector is written from the event loop, after this notification has returned and not
    // inside it.
    const QPointer<HomeTabView> self(this);
    QTimer::singleShot(0, this, [self, picked] {
        if (self)
            self->selectTab(picked);
    });
}

void HomeTabView::onListenConnSelect()
{
    const int index = m_services.connectionMgr.selector().index();
    std::printf("listen conn select %d, tab index %d\n", index, m_selected);
    // An index outside the counted tabs leaves m_selected alone, since m_tabCount can lag behind
    // the list until onListenConnCounter has run. The redraw and the focus follow in either case.
    if (index != m_selected && index >= 0 && index < m_tabCount)
        m_selected = index;
    rebuild();
    m_services.utilFunctions.focusTerminalView();
}

void HomeTabView::onStripSelect(int index)
{
    std::printf("listen tab controller %d\n", index);
    // Set before the selector is written, so the strip redraws at once and a notification for the
    // same index finds nothing to change.
    m_selected = index;
    rebuild();
    selectTab(index);
}

void HomeTabView::onDrop(int from, int to)
{
    m_services.connectionMgr.move(from, to);
    m_selected = to;
    rebuild();
    selectTab(to);
}

// Matches pages to sessions by id, not by index, so a moved tab keeps its page. Stale pages go
// first, then missing ones are made; when both sides agree nothing is touched.
void HomeTabView::syncPages()
{
    const ConnectionMgr& connections = m_services.connectionMgr;
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (connections.find(it.key())) {
            ++it;
            continue;
        }
        // Gone before its session: the view holds the session's terminal.
        delete it.value();
        // Continues from the entry after the removed one, as the old iterator is no longer valid.
        it = m_pages.erase(it);
    }
    for (int index = 0; index < connections.count(); ++index) {
        const QString id = connections.at(index).data().uniqueId();
        if (m_pages.contains(id))
            continue;
        auto* page = new HomeTabPage(id, m_services, m_stack);
        m_stack->addWidget(page);
        m_pages.insert(id, page);
    }
}

void HomeTabView::rebuild()
{
    const ConnectionMgr& connections = m_services.connectionMgr;
    const int count = connections.count();
    QList<HomeTabStrip::Tab> tabs;
    for (int index = 0; index < count; ++index) {
        const Connection& connection = connections.at(index);
        tabs.append({connection.data().name, getTabTooltip(index), connection.session().isConnected()});
    }
    m_stripArea->setVisible(count > 0);
    m_strip->setTabs(tabs, m_selected, m_stripArea->viewport()->width());
    // The selection can be past the end for a moment, such as index 2 when two sessions are left
    // and the counter's notification is still to come. That case, like a session whose page is not
    // made yet, shows the black page.
    HomeTabPage* shown = count > 0 && m_selected < count ? page(connections.at(m_selected).data().uniqueId()) : nullptr;
    m_stack->setCurrentWidget(shown ? static_cast<QWidget*>(shown) : m_empty);
    // The selected tab comes into view, centred as far as the ends allow.
    const QRect selectedRect = m_strip->tabRect(m_selected);
    // The scroll bar limits the value to its range: in a viewport 400 wide, a tab centred at 500
    // scrolls to 300, and one centred at 50 asks for -150 and stays at 0.
    if (!selectedRect.isEmpty())
        m_stripArea->horizontalScrollBar()->setValue(selectedRect.center().x() - m_stripArea->viewport()->width() / 2);

    const bool findShown = m_services.findMgr.visible() && count > 0;
    if (findShown && !m_findBox) {
        FindMgr& find = m_services.findMgr;
        // The callbacks refer to the find manager itself, not to the local name, so they can still
        // be called after this block has ended.
        m_findBox = new FindBox([&find](const FindBoxOption& option) { return find.onFindPrevious(findRequest(option)); },
                                [&find](const FindBoxOption& option) { return find.onFindNext(findRequest(option)); },
                                [&find] { find.onFindClose(); }, m_pageArea);
        m_findBox->setObjectName(QStringLiteral("homeFindBox"));
        m_findBox->show();
    } else if (!findShown && m_findBox) {
        // Deleted later, because the change may come from the box's own close callback, which is
        // then still running.
        m_findBox->deleteLater();
        m_findBox = nullptr;
    }
    placeFindBox();
}

void HomeTabView::placeFindBox()
{
    if (!m_findBox)
        return;
    m_findBox->adjustSize();
    // No layout places the box, so this runs after each rebuild. An area 800 wide and a box 300
    // wide give x 490.
    m_findBox->move(m_pageArea->width() - m_findBox->width() - kFindBoxRight, kFindBoxTop);
    m_findBox->raise();
}

// Both the tabs' share of the width and the find box's place depend on the size, so a resize needs
// a whole rebuild.
void HomeTabView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // After the layout has given the strip and the page area their sizes.
    QTimer::singleShot(0, this, &HomeTabView::rebuild);
}

QCoro::Task<> HomeTabView::onClosePressed(int index)
{
    ConnectionMgr& connections = m_services.connectionMgr;
    const QPointer<HomeTabView> self(this);
    if (index >= 0 && index < connections.count()) {
        // A copy of the id, taken before any wait. If tab 0 goes while the question about tab 2 is
        // open, the id leads to index 1.
        const QString uniqueId = connections.at(index).data().uniqueId();
        if (m_services.config.confirmCloseTab() && connections.at(index).session().isConnected()) {
            auto asking =
                MessageBox::confirm(QStringLiteral("Are you sure you want to disconnect the current connection?"));
            const bool yes = co_await std::move(asking);
            // The view is tested before any member is used again, as it may have been destroyed
            // during the wait.
            if (!yes || !self)
                co_return;
        }
        // The list may have changed while the question was open: the session asked about is closed.
        index = indexOf(uniqueId);
        if (index < 0)
            co_return;
        spawnGuarded(m_services.localCmdDb.removeTable(uniqueId));
    }
    // The left neighbour is selected while the indexes still hold: closing tab 2 selects tab 1,
    // which stays in range once the list shrinks. Tab 0 has no left neighbour, so m_selected is
    // left for onListenConnCounter to clamp.
    if (index > 0)
        onStripSelect(index - 1);
    connections.remove(index);
}

// The id is taken by value: a coroutine keeps its own copy, while a reference could outlive the
// menu item that holds the string.
QCoro::Task<> HomeTabView::closeSession(QString uniqueId)
{
    const int index = indexOf(uniqueId);
    if (index < 0)
        co_return;
    auto closing = onClosePressed(index);
    co_await std::move(closing);
}

QList<CVMenuItem> HomeTabView::tabMenu(int index)
{
    ConnectionMgr& connections = m_services.connectionMgr;
    if (index < 0 || index >= connections.count())
        return {};
    const QString id = connections.at(index).data().uniqueId();
    const bool live = connections.at(index).session().isConnected();
    const QPointer<HomeTabView> self(this);
    // Each item acts on the session it was opened for, wherever its tab stands by then.
    const auto run = [self, id](auto command) {
        return [self, id, command] {
            if (self)
                spawnGuarded(command(*self, id));
        };
    };
    return {
        {QStringLiteral("Rename"), nullptr, run([](HomeTabView& view, const QString& uid) {
             return ConnectionCommands::rename(view.m_services, &view, uid, QStringLiteral("Rename"));
         })},
        {QStringLiteral("Edit Connection"), nullptr, run([](HomeTabView& view, const QString& uid) {
             return ConnectionCommands::edit(view.m_services, &view, uid);
         })},
        {QStringLiteral("Duplicate Connection"), nullptr, run([](HomeTabView& view, const QString& uid) {
             return ConnectionCommands::duplicate(view.m_services, uid);
         })},
        {live ? QStringLiteral("Disconnect") : QStringLiteral("Reconnect"), nullptr,
         run([](HomeTabView& view, const QString& uid) {
             return ConnectionCommands::disconnectOrReconnect(view.m_services, uid);
         })},
        {QStringLiteral("Save as Favorite Connection"), nullptr, run([](HomeTabView& view, const QString& uid) {
             return ConnectionCommands::saveAsFavorite(view.m_services, &view, uid);
         })},
        {QStringLiteral("Close"), nullptr,
         run([](HomeTabView& view, const QString& uid) { return view.closeSession(uid); })},
    };
}

// Waits for the menu only; a chosen item starts its own task, whose end is not awaited here. An
// index without a session passes an empty list on.
QCoro::Task<> HomeTabView::onRightTabUp(int index, QPoint globalPosition)
{
    auto choosing = CVPopMenu::popUpItems(this, globalPosition, tabMenu(index));
    co_await std::move(choosing);
}
