/*
 * Shows the command record selected for the compare and lets the user pick another one or start an
 * action on the records. The controller holds the record list and the selection; this widget reads
 * both anew for its text and for each build of the menu. Entries carry an id that is either an
 * index into the controller's list or one of the function ids, and onSelectedMenuItem() tells them
 * apart. A picked record goes to the controller first, and then finishSelect() informs the owner
 * through the handlers.
 */
#include "varnel/view/compare/cmd_list_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/string_helper.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/compare/compare_actions.h"
#include "varnel/view/compare/compare_item.h"
#include "varnel/view/compare/drop_down_button.h"
#include "varnel/widget/util_functions.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/text_style.h"

namespace {

constexpr int kCommandLength = 20;
constexpr int kIconSize = 16;
constexpr int kValuePixels = 14;

// A missing command on either side counts as a difference. Letter case does not: "show ver" and
// "SHOW VER" are the same command.
bool differs(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return !a || !b || a->compare(*b, Qt::CaseInsensitive) != 0;
}

} // namespace

CmdListMenu::CmdListMenu(CompareServices services, QString uniqueId, ComparePaneController& controller,
                         Handlers handlers, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_uniqueId(std::move(uniqueId))
    , m_controller(controller)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("cmdListMenu"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("command"), {kIconSize, kIconSize}));
    row->addWidget(icon);
    row->addWidget(new CVLabel(QStringLiteral("Command: ")));
    // dropDownButton() sets m_menu through the reference; buildValue() relies on that.
    m_value = dropDownButton("cmdListValue", [this] { buildValue(); }, m_menu);
    QFont font = m_value->font();
    font.setPixelSize(kValuePixels);
    m_value->setFont(font);
    row->addWidget(m_value);
    // Without a connection at construction the widget does not follow the controller's changes;
    // its text is then renewed by its own selections.
    if (m_services.connectionMgr.find(m_uniqueId))
        connect(&m_controller, &ComparePaneController::changed, this, &CmdListMenu::onControllerNofity);
    rebuild();
}

std::optional<LocalCmd> CmdListMenu::selCmd() const
{
    return m_controller.selCmd();
}

QString CmdListMenu::makeValue() const
{
    const std::optional<LocalCmd> selected = selCmd();
    if (!selected)
        return QStringLiteral("Select");
    return StringHelper::ellipses(selected->command, kCommandLength) + QStringLiteral("  ")
        + TimeHelper::hms12(CompareItems::timeOf(*selected));
}

// Gives the command uncut, since the button text shows a shortened one.
QString CmdListMenu::tips() const
{
    const std::optional<LocalCmd> selected = selCmd();
    if (!selected)
        return QStringLiteral("Select");
    return selected->command + '\n' + TimeHelper::ymdhms12(CompareItems::timeOf(*selected));
}

void CmdListMenu::rebuild()
{
    m_value->setText(makeValue());
    m_value->setToolTip(tips());
}

// A change reported by the controller renews the text before the owner is asked to load data, so
// the button already names the new record while loading goes on.
void CmdListMenu::onControllerNofity()
{
    rebuild();
    if (m_handlers.onLoadData)
        m_handlers.onLoadData();
}

void CmdListMenu::addCmdItem(QMenu& menu, int index)
{
    const LocalCmd& cmd = m_controller.cmdList().at(index);
    // Qt menus show the text after a tab in the right-hand column, which lines up the times.
    QAction* action = menu.addAction(StringHelper::ellipses(cmd.command, kCommandLength) + '\t'
                                     + TimeHelper::hms12(CompareItems::timeOf(cmd)));
    action->setData(index);
    // Captures the index and not the record, so the pick refers to whatever the controller's list
    // holds at that index when it is made.
    connect(action, &QAction::triggered, this, [this, index] { spawnGuarded(onSelectedMenuItem(index)); });
}

QMenu* CmdListMenu::buildValue()
{
    // The menu owns the submenu of an earlier build; clearing its entries leaves it behind.
    qDeleteAll(m_menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    m_menu->clear();
    Connection* connection = m_services.connectionMgr.find(m_uniqueId);
    // Saving and scheduling are offered for a connected device that is not local; the entry for
    // CLI records is there in either case.
    const bool server = connection && !connection->data().isLocal;
    const auto addFunction = [this](const QString& text, int id, bool enabled) {
        QAction* action = m_menu->addAction(text);
        action->setData(id);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { spawnGuarded(onSelectedMenuItem(id)); });
    };
    if (server) {
        // Stays visible but disabled until a record is selected.
        addFunction(QStringLiteral("Save Command Output"), kSaveId, selCmd().has_value());
        addFunction(QStringLiteral("Schedule Command Execution"), kScheduleId, true);
    }
    addFunction(QStringLiteral("View CLI Records"), kViewRecordsId, true);
    m_menu->addSeparator();
    const int n = static_cast<int>(m_controller.cmdList().size());
    // With 120 records, "More" holds indexes 20 to 104 and the menu itself 105 to 119, together
    // the latest 100. With 16 records "More" holds just index 0; with 15 or fewer there is no
    // submenu.
    if (n > kShown) {
        QMenu* more = m_menu->addMenu(QStringLiteral("More"));
        more->setObjectName(QStringLiteral("more"));
        for (int i = std::max(0, n - kReach); i <= n - kShown - 1; ++i)
            addCmdItem(*more, i);
    }
    // The lower bound stops at 0 when there are fewer than kShown records. The newest record is at
    // the end of the list and so at the bottom of the menu.
    for (int i = std::max(0, n - kShown); i < n; ++i)
        addCmdItem(*m_menu, i);
    return m_menu;
}

QCoro::Task<> CmdListMenu::onSelectedMenuItem(int id)
{
    switch (id) {
    case kSaveId:
        co_await onMenuSaveCmd();
        co_return;
    case kScheduleId:
        if (m_handlers.onSchedule)
            m_handlers.onSchedule();
        co_return;
    case kViewRecordsId:
        if (m_handlers.onViewCliRecord)
            m_handlers.onViewCliRecord();
        co_return;
    case 1000:
        co_return;
    default:
        // Other ids are taken as list indexes; onMenuSelectCmd() checks the range.
        co_await onMenuSelectCmd(id);
    }
}

QCoro::Task<> CmdListMenu::onMenuSelectCmd(int index)
{
    const int n = static_cast<int>(m_controller.cmdList().size());
    // The list may have become shorter since the menu was built, so the index is checked against
    // its present size.
    if (index < 0 || index >= n)
        co_return;
    // The old command and the index comparison must be taken before selectCommand() replaces the
    // selection; finishSelect() needs them to tell what changed.
    std::optional<QString> before;
    if (const std::optional<LocalCmd> selected = selCmd())
        before = selected->command;
    const bool indexChanged = index != m_controller.selCmdIndex();
    m_controller.selectCommand(index);
    rebuild();
    // Picks from the "More" submenu are reported after kMoreDelayMs. With 40 records these are
    // indexes 0 to 24, while 25 to 39 are reported at once.
    if (n > kShown && index < n - kShown) {
        const QPointer<CmdListMenu> self(this);
        QTimer::singleShot(kMoreDelayMs, this, [self, before, indexChanged] {
            if (self)
                self->finishSelect(before, indexChanged);
        });
        // The coroutine ends here before the handlers have run, so a caller that awaits it cannot
        // take the selection as reported yet. The controller and the button text are already up to
        // date.
        co_return;
    }
    finishSelect(before, indexChanged);
}

// Second half of a selection. It reads the new command from the controller and compares it with
// the one saved before the change. Two records of the same command give indexChanged true and
// commandChanged false.
void CmdListMenu::finishSelect(std::optional<QString> before, bool indexChanged)
{
    std::optional<QString> now;
    if (const std::optional<LocalCmd> selected = selCmd())
        now = selected->command;
    // The owner learns of the selection before it is asked to load the data.
    if (m_handlers.onSelect)
        m_handlers.onSelect(indexChanged, differs(before, now));
    if (m_handlers.onLoadData)
        m_handlers.onLoadData();
}

QCoro::Task<> CmdListMenu::onMenuSaveCmd()
{
    // Copied before the login question, so the record to save is the one selected when the entry
    // was picked.
    const std::optional<LocalCmd> selected = selCmd();
    if (m_services.utilFunctions.showLoginMsgboxIfNeed(this))
        co_return;
    if (!m_services.connectionMgr.find(m_uniqueId) || !selected)
        co_return;
    // The widget may be closed while the save dialog is open; the handler belongs to it and is not
    // called then, even if the save succeeded.
    const QPointer<CmdListMenu> self(this);
    const bool saved = co_await CompareActions::saveCmd(this, m_services, m_uniqueId, *selected);
    if (self && saved && m_handlers.onSaved)
        m_handlers.onSaved();
}
