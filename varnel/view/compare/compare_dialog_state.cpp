/*
 * Picks the two outputs a compare dialog opens on, fetches their texts and hands them to the
 * dialog's own compare controller. The constructor settles the lists and sides from its arguments
 * and, where these are missing, from the session's pane; open() must then be awaited to fetch and
 * compare. Later menu choices replace one side through onSelectedCommand and take the same path,
 * doCompare. The session is looked up by its id when needed, so its tab may close while this
 * object lives on.
 */
#include "varnel/view/compare/compare_dialog_state.h"

#include <QPointer>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/view/compare/compare_actions.h"
#include "varnel/view/compare/compare_sources.h"

CompareDialogState::CompareDialogState(CompareServices services, QString uniqueId, CompareItem leftCommand,
                                       std::optional<QList<LocalCmd>> localBaseineList,
                                       std::optional<QList<BaselineCmd>> serverBaseineList, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_uniqueId(std::move(uniqueId))
    , m_controller(m_services.compareEnv(), m_services.log)
    , m_leftCmd(std::move(leftCommand))
{
    Connection* session = connection();
    const ComparePaneController* pane = session ? &session->cmparePaneController() : nullptr;
    // A list passed in wins even when it is empty. The pane's list replaces a missing one, and
    // without a session the list is empty.
    m_localBaseineList = localBaseineList.value_or(pane ? pane->localBaseineList() : QList<LocalCmd>());
    m_serverBaseineList = serverBaseineList.value_or(pane ? pane->serverBaseineList() : QList<BaselineCmd>());
    if (std::holds_alternative<std::monostate>(m_leftCmd) && pane) {
        if (const std::optional<LocalCmd> selected = pane->selCmd())
            m_leftCmd = *selected;
    }
    if (pane) {
        if (const std::optional<LocalCmd> local = pane->selLocalBaselineCmd())
            m_rightCmd = *local;
        else if (const std::optional<BaselineCmd> server = pane->selServerBaseline())
            m_rightCmd = *server;
    }
    // An output compared with itself would show no difference, so the right side moves on to the
    // first offered baseline that is another record.
    if (std::holds_alternative<std::monostate>(m_rightCmd) || CompareItems::same(m_rightCmd, m_leftCmd))
        m_rightCmd = getNextCommand(m_leftCmd);
    // Taken before the swap below, so it is the command of the requested output even if that one
    // ends up on the right.
    m_strCommand = CompareItems::commandOf(m_leftCmd);
    connect(&m_controller, &CompareController::changed, this, &CompareDialogState::changed);
    const bool bothSet =
        !std::holds_alternative<std::monostate>(m_leftCmd) && !std::holds_alternative<std::monostate>(m_rightCmd);
    // An output of 10:05 on the left and one of 09:50 on the right change places. With a side
    // unset there is no time to order by.
    if (bothSet && CompareItems::timeOf(m_leftCmd) > CompareItems::timeOf(m_rightCmd))
        std::swap(m_leftCmd, m_rightCmd);
}

QCoro::Task<> CompareDialogState::open()
{
    co_await doCompare(m_leftCmd, m_rightCmd);
}

Connection* CompareDialogState::connection() const
{
    return m_services.connectionMgr.find(m_uniqueId);
}

QString CompareDialogState::statusText() const
{
    switch (m_controller.status()) {
    case CompareStatus::init:
        return {};
    case CompareStatus::compareing:
        return QStringLiteral("Compareing...");
    case CompareStatus::compared:
        break;
    }
    // Rows of an older compare are still shown after a failure; their count would mislead.
    if (m_controller.lastCompareFailed())
        return QStringLiteral("Compare failed");
    return QString::number(m_controller.getChangeCount()) + QStringLiteral(" Changes");
}

CompareItem CompareDialogState::itemOf(CompareChoice choice) const
{
    if (choice.list == CompareChoice::List::server) {
        if (choice.index >= 0 && choice.index < m_serverBaseineList.size())
            return m_serverBaseineList.at(choice.index);
    } else if (choice.index >= 0 && choice.index < m_localBaseineList.size()) {
        return m_localBaseineList.at(choice.index);
    }
    return {};
}

// Local baselines are tried before server ones, in list order. When nothing else is offered the
// item itself comes back, so both sides can still hold the same output.
CompareItem CompareDialogState::getNextCommand(const CompareItem& item) const
{
    for (const LocalCmd& local : m_localBaseineList)
        if (!CompareItems::same(local, item))
            return local;
    for (const BaselineCmd& server : m_serverBaseineList)
        if (!CompareItems::same(server, item))
            return server;
    return item;
}

QCoro::Task<std::optional<QString>> CompareDialogState::getCommandData(CompareItem item) const
{
    Connection* session = connection();
    if (!session)
        co_return std::nullopt;
    std::optional<QString> text = co_await CompareSources::commandData(m_services, session->connectionData(), item);
    co_return text;
}

QCoro::Task<> CompareDialogState::doCompare(CompareItem left, CompareItem right)
{
    // This object may be destroyed during either fetch, so the pointer is tested after each wait
    // before a member is used. The right text is asked for once the left one has arrived.
    const QPointer<CompareDialogState> self(this);
    std::optional<QString> leftText = co_await getCommandData(std::move(left));
    if (!self)
        co_return;
    std::optional<QString> rightText = co_await getCommandData(std::move(right));
    if (!self)
        co_return;
    co_await m_controller.doCompare(std::move(leftText), std::move(rightText));
}

QCoro::Task<> CompareDialogState::onSelectedCommandLeft(CompareChoice choice)
{
    co_await onSelectedCommand(CompareViewSide::Left, choice);
}

QCoro::Task<> CompareDialogState::onSelectedCommandRight(CompareChoice choice)
{
    co_await onSelectedCommand(CompareViewSide::Right, choice);
}

QCoro::Task<> CompareDialogState::onSelectedCommand(CompareViewSide side, CompareChoice choice)
{
    const bool left = side == CompareViewSide::Left;
    // Refers to the member itself, so the assignment below updates the side at once, ahead of the
    // fetch. A choice outside the lists yields no item and leaves the side unset.
    CompareItem& shown = left ? m_leftCmd : m_rightCmd;
    const CompareItem item = itemOf(choice);
    if (CompareItems::same(item, shown))
        co_return;
    shown = item;
    Q_EMIT changed();
    // The other side keeps the text it has.
    if (left)
        co_await doCompare(item, {});
    else
        co_await doCompare({}, item);
}

QList<CVMenuItem> CompareDialogState::compareViewMenu(QWidget* context, Terminal& terminal)
{
    const CompareItem& item = &terminal == &m_controller.terminalLeft() ? m_leftCmd : m_rightCmd;
    Connection* session = connection();
    CompareActions::MenuTarget target{m_uniqueId, PentrelHelper(terminal).getSelectionText(),
                                      session && !session->data().isLocal, std::nullopt, std::nullopt};
    // A server baseline leaves the record unset, yet its command is still offered for scheduling
    // below.
    if (const auto* local = std::get_if<LocalCmd>(&item))
        target.record = *local;
    if (!std::holds_alternative<std::monostate>(item))
        target.scheduleCommand = CompareItems::commandOf(item);
    return CompareActions::viewMenu(context, m_services, std::move(target));
}
