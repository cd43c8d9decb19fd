/*
 * Offers the baselines for the right side of a compare in a drop-down and hands the choice to the
 * pane's controller. The selection itself lives in the controller; the button text, the tooltip
 * and the highlighted entry are read back from it. The callback given to the button fills the menu
 * through build(), and a pick comes back as one integer id, which onSelectedBaseline() turns into
 * a server index, a local index or the history page. Steps that wait run as coroutines, and a
 * QPointer tells them whether the widget still exists.
 */
#include "varnel/view/compare/baseline_menu.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/string_helper.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/compare/baseline_menu_entries.h"
#include "varnel/view/compare/compare_item.h"
#include "varnel/view/compare/drop_down_button.h"
#include "varnel/view/compare/history_page.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/util_functions.h"

namespace {

// Shortens the caption of the history entry; onSelectedBaseline() passes the full command to the
// page.
constexpr int kHistoryCommandLength = 15;

} // namespace

BaselineMenu::BaselineMenu(CompareServices services, QString uniqueId, ComparePaneController& controller,
                           Handlers handlers, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_uniqueId(std::move(uniqueId))
    , m_controller(controller)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("baselineMenu"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // dropDownButton() takes m_menu by reference and fills it in, so this must run before build()
    // uses the menu and before rebuild() writes to the button.
    m_value = dropDownButton("baselineValue", [this] { build(); }, m_menu);
    row->addWidget(m_value);
    connect(&m_controller, &ComparePaneController::changed, this, &BaselineMenu::rebuild);
    rebuild();
}

const QList<BaselineCmd>& BaselineMenu::serverBaseineList() const
{
    return m_controller.serverBaseineList();
}

const QList<LocalCmd>& BaselineMenu::localBaseineList() const
{
    return m_controller.localBaseineList();
}

std::optional<BaselineCmd> BaselineMenu::selServerBaseline() const
{
    return m_controller.selServerBaseline();
}

std::optional<LocalCmd> BaselineMenu::selLocalBaseline() const
{
    return m_controller.selLocalBaselineCmd();
}

// Gives the selection in the numbering of the menu ids, so build() can compare it with an entry
// directly. An index of -1 means nothing is selected on that side. Local index 3 comes back as
// 103.
std::optional<int> BaselineMenu::getSelectMenuIndex() const
{
    if (m_controller.selServerIndex() != -1)
        return m_controller.selServerIndex();
    if (m_controller.selLocalIndex() != -1)
        return kLocalBase + m_controller.selLocalIndex();
    return std::nullopt;
}

// Asks for the server baseline before the local one, in the same order as getSelectMenuIndex(), so
// that the text and the highlighted entry agree.
QString BaselineMenu::getValue() const
{
    if (const std::optional<BaselineCmd> server = selServerBaseline())
        return TimeHelper::ymdhms12(server->executeTime);
    if (const std::optional<LocalCmd> local = selLocalBaseline())
        return TimeHelper::ymdhms12(CompareItems::timeOf(*local));
    return QStringLiteral("Select");
}

QString BaselineMenu::getTips() const
{
    if (selServerBaseline())
        return QStringLiteral("In Server");
    if (selLocalBaseline())
        return QStringLiteral("In Local");
    return QStringLiteral("Select");
}

void BaselineMenu::rebuild()
{
    m_value->setText(getValue());
    m_value->setToolTip(getTips());
}

QMenu* BaselineMenu::build()
{
    // BaselineMenuEntries::fill() appends, so the entries of the previous build have to go first.
    m_menu->clear();
    Connection* connection = m_services.connectionMgr.find(m_uniqueId);
    // A local session, or one whose connection is gone, gets neither the history entry nor its
    // separator.
    if (connection && !connection->data().isLocal) {
        const std::optional<LocalCmd> selected = m_controller.selCmd();
        QAction* history = m_menu->addAction(
            QStringLiteral("View History - ")
            + StringHelper::ellipses(selected ? selected->command : QString(), kHistoryCommandLength));
        history->setData(kHistoryId);
        connect(history, &QAction::triggered, this, [this] { spawnGuarded(onSelectedBaseline(kHistoryId)); });
        m_menu->addSeparator();
    }
    // The ids of the two groups must never meet.
    const QList<BaselineCmd> server = serverBaseineList().mid(0, kMaxServerEntries);
    // The cut keeps the ids apart: the last local index, 899, becomes 999, one below kHistoryId. A
    // server entry at index 100 would be taken for local index 0.
    const QList<LocalCmd> local = localBaseineList().mid(0, kMaxLocalEntries);
    // Read once for the whole build. Without a selection the optional is empty and equals no
    // index, so nothing is highlighted.
    const std::optional<int> current = getSelectMenuIndex();
    const QPointer<BaselineMenu> self(this);
    BaselineMenuEntries::Options options{
        [self](int index) {
            if (self)
                spawnGuarded(self->onSelectedBaseline(index));
        },
        [self](int index) {
            if (self)
                spawnGuarded(self->onSelectedBaseline(kLocalBase + index));
        },
        [current](bool inServer, int index) { return current == (inServer ? index : kLocalBase + index); },
        [self](QString tagId) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            const bool deleted = co_await self->deleteTag(std::move(tagId));
            co_return deleted;
        }};
    BaselineMenuEntries::fill(*m_menu, server, local, options);
    return m_menu;
}

QCoro::Task<> BaselineMenu::onSelectedBaseline(int id)
{
    // The history page leaves the selection and m_lastChoice as they are.
    if (id >= kHistoryId) {
        const std::optional<LocalCmd> selected = m_controller.selCmd();
        // Without a selected command the test ends before the login question comes up; a true
        // answer from that question ends the action too.
        if (!selected || m_services.utilFunctions.showLoginMsgboxIfNeed(this))
            co_return;
        co_await HistoryPage::show(this, m_services, selected->command, m_uniqueId);
        co_return;
    }
    if (id == m_lastChoice)
        co_return;
    // Undoes the numbering of build(): 103 selects local index 3, 42 selects server index 42.
    if (id >= kLocalBase)
        m_controller.selectLocalBaseline(id - kLocalBase);
    else
        m_controller.selectServerBaseline(id);
    rebuild();
    m_lastChoice = id;
    if (m_handlers.onSelect)
        m_handlers.onSelect(true);
}

QCoro::Task<bool> BaselineMenu::deleteTag(QString tagId)
{
    // The popup goes first, so that the question is not asked over an open menu.
    m_menu->close();
    if (!m_handlers.onDeleteTag)
        co_return false;
    // The widget can be destroyed while the question is open, and m_handlers goes with it; self is
    // therefore tested before the handler is called.
    const QPointer<BaselineMenu> self(this);
    UtilWidgets::MsgBoxOptions options;
    options.yesno = true;
    const bool yes =
        co_await UtilWidgets::msgBox(this, QStringLiteral("Are you sure you want to delete the selected item?"), options);
    if (!yes || !self)
        co_return false;
    const bool deleted = co_await m_handlers.onDeleteTag(std::move(tagId));
    co_return deleted;
}
