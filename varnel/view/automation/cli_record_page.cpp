/*
 * Shows a session's recorded commands in a searchable table and starts viewing, saving, scheduling
 * or defining a command from the selected row. The session is looked up by id whenever it is
 * needed, so actions cope with one that has gone. Rows first come from the local database; a
 * missing output is read when a record is viewed or saved. Since the page can close and the rows
 * can change during each wait, the coroutines check a guarded pointer before touching the page
 * again and find their record by its time, not its row.
 */
#include "varnel/view/automation/cli_record_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "varnel/mgr/device_type_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/cli_record_model.h"
#include "varnel/view/automation/full_cmd_edit_page.h"
#include "varnel/view/automation/full_cmd_page.h"
#include "varnel/view/automation/save_cmd_page.h"
#include "varnel/view/automation/schedule_page.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/match_delegate.h"
#include "varnel/widget/cv/search_box.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/util_functions.h"

namespace {

constexpr int kWidth = 820;
constexpr int kTableHeight = 420;
// Percentages of the usable width, adding up to 100: 820 less 60 leaves 760, so the columns get
// 266, 152, 152 and 190.
const int kFlexes[] = {35, 20, 20, 25};

} // namespace

QCoro::Task<> CliRecordPage::show(QWidget* context, QString connectionId, CliRecordServices services)
{
    QPointer<CliRecordPage> page;
    const auto build = [&](DialogCloser<bool>) {
        page = new CliRecordPage(connectionId, services);
        return page->framed();
    };
    // A QCoro task runs as soon as it is called, so the dialog can open here and the records load
    // while it is open. Its result is awaited last, which keeps this frame, and the locals that
    // build refers to, alive until the dialog closes.
    QCoro::Task<std::optional<bool>> closed = UtilWidgets::normalShowDialog<bool>(build, context);
    // The pointer is null if no page was built or it is gone already; then there is nothing to
    // load.
    if (page) {
        QCoro::Task<> loading = page->load();
        co_await std::move(loading);
    }
    co_await std::move(closed);
}

CliRecordPage::CliRecordPage(QString connectionId, CliRecordServices services)
    : m_connectionId(std::move(connectionId))
    , m_services(std::move(services))
    , m_model(new CliRecordModel([this](const QString& command) { return typeOf(command); }, this))
    , m_counter(new CVLabel(QString()))
    , m_search(new SearchBox(QStringLiteral("Search Command"), [this](const QString& text) { search(text); }))
    , m_table(new QTableView())
{
    setObjectName(QStringLiteral("cliRecordPage"));
    setFixedWidth(kWidth);
    m_counter->setObjectName(QStringLiteral("cliRecordCounter"));
    m_search->setObjectName(QStringLiteral("cliRecordSearch"));
    // The clear button empties the box: the search runs again over all records.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            search(text);
    });
    m_table->setObjectName(QStringLiteral("cliRecordTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(0, new MatchDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->verticalHeader()->hide();
    m_table->setFixedHeight(kTableHeight);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    const int room = kWidth - 60;
    for (int column = 0; column < 4; ++column)
        m_table->setColumnWidth(column, room * kFlexes[column] / 100);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const QPointer<CliRecordPage> self(this);
    connect(m_table, &QTableView::doubleClicked, this, [self] {
        if (self)
            spawnGuarded(self->onViewData());
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, [self](const QPoint& at) {
        if (!self)
            return;
        const QModelIndex index = self->m_table->indexAt(at);
        if (!index.isValid())
            return;
        // Select before building the menu: contextMenu() and its actions work on the selected row,
        // not on the clicked position.
        self->m_table->selectRow(index.row());
        self->contextMenu()->popup(self->m_table->viewport()->mapToGlobal(at));
    });

    auto* top = new QHBoxLayout();
    top->addWidget(m_counter);
    top->addStretch(1);
    top->addWidget(m_search);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_table);
    // The model is still empty, so this reads "Items: 0/0" until load() finishes.
    m_counter->setText(counter());
}

QWidget* CliRecordPage::framed()
{
    return UtilWidgets::normalDialog(this, QStringLiteral("View CLI Records"));
}

// Null when there is no lookup function or it finds no session. Callers must check the result each
// time, since a session found before a wait may be gone after it.
std::shared_ptr<const ConnectionData> CliRecordPage::session() const
{
    return m_services.schedule.findSession ? m_services.schedule.findSession(m_connectionId) : nullptr;
}

// A full command definition for the session's tenant and device sub type decides first, and its
// mode alone settles the answer. Without a session or a definition, the limit command manager is
// asked. The model calls this whenever the type cell's text is requested, so it has to stay quick
// and must not wait.
QString CliRecordPage::typeOf(const QString& command) const
{
    const std::shared_ptr<const ConnectionData> connection = session();
    const std::optional<FullCmdInfo> full =
        connection ? m_services.schedule.fullCmdMgr.getFullCmd(connection->tenantId, command, connection->subType)
                   : std::nullopt;
    if (full)
        return full->mode != CommandModeType::unknown ? QStringLiteral("Show Command") : QStringLiteral("Unknown");
    return m_services.schedule.limitCmdMgr.isUnknownCmd(command) ? QStringLiteral("Unknown") : QStringLiteral("Show Command");
}

QCoro::Task<> CliRecordPage::load()
{
    const QPointer<CliRecordPage> self(this);
    m_services.schedule.log.info(Logs::main, QStringLiteral("load cli record list"));
    const QString id = session() ? m_connectionId : QString();
    QCoro::Task<QList<LocalCmd>> reading = m_services.localCmdDb.getList(id, kListCount);
    QList<LocalCmd> records = co_await std::move(reading);
    // The page may have been closed during the read; its members must not be touched then.
    if (!self)
        co_return;
    m_model->setRecords(std::move(records));
    // Goes through the page's own search, not only the model's, so that the selection is cleared
    // and the counter shows the new totals.
    search(m_search->text());
}

void CliRecordPage::search(const QString& text)
{
    // After filtering, the same row number can mean another record, so no selection is carried
    // over. The counter comes last because it reads the model's new count.
    m_table->clearSelection();
    m_model->search(text);
    m_counter->setText(counter());
}

QString CliRecordPage::counter() const
{
    return "Items: " + QString::number(m_model->shownCount()) + "/" + QString::number(m_model->records().size());
}

// The row counts within the filtered rows, as the model's record() expects. Checking it against
// the shown count keeps record() from being called out of range; callers treat no value as nothing
// to act on.
std::optional<int> CliRecordPage::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.last().row() >= m_model->shownCount())
        return std::nullopt;
    return rows.last().row();
}

// Builds the menu for the current session and selection, so a new one is needed for each opening.
// It deletes itself when it closes. A local session gets only the view action.
QMenu* CliRecordPage::contextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cliRecordMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<CliRecordPage> self(this);
    // Each action is a coroutine member, started on its own when the item is triggered. The lambda
    // holds the guarded pointer by value because it outlives this call.
    const auto add = [menu, self](const QString& text, QCoro::Task<> (CliRecordPage::*action)()) {
        QAction* item = menu->addAction(text);
        QObject::connect(item, &QAction::triggered, menu, [self, action] {
            if (self)
                spawnGuarded((self->*action)());
        });
        return item;
    };
    add(QStringLiteral("View Command Data"), &CliRecordPage::onViewData);
    const std::shared_ptr<const ConnectionData> connection = session();
    // A session that is gone counts as a server device.
    if (connection && connection->isLocal)
        return menu;
    menu->addSeparator();
    QAction* full = add(QStringLiteral("Add to Full Command Definition"), &CliRecordPage::onAddFullCommand);
    const std::optional<int> row = selectedRow();
    // Disabled only when a session and a row are there and the command already has a definition
    // for that tenant and sub type.
    full->setEnabled(!connection || !row
                     || !m_services.schedule.fullCmdMgr
                             .getFullCmd(connection->tenantId, m_model->record(*row).command, connection->subType)
                             .has_value());
    add(QStringLiteral("Save Command Output"), &CliRecordPage::onSaveCommand);
    add(QStringLiteral("Schedule Command Execution"), &CliRecordPage::onSchedule);
    return menu;
}

// Fills in the selected record's output if it is still empty, and returns at once when there is no
// row, the output is there already or the session is gone. Callers must look the record up again
// afterwards, and must expect that its output may still be empty.
QCoro::Task<> CliRecordPage::readSelectedData()
{
    const std::optional<int> row = selectedRow();
    if (!row || !m_model->record(*row).data.isEmpty() || !session())
        co_return;
    const QPointer<CliRecordPage> self(this);
    // A copy, because a reference into the model could dangle if the records are replaced during
    // the read.
    const LocalCmd record = m_model->record(*row);
    QCoro::Task<std::optional<QString>> reading = m_services.localCmdDb.getCommandData(record);
    const std::optional<QString> data = co_await std::move(reading);
    if (!self || !data)
        co_return;
    // The rows may have changed meanwhile: store it in the record it was read for.
    for (qsizetype i = 0; i < m_model->shownCount(); ++i) {
        LocalCmd& shown = m_model->record(static_cast<int>(i));
        if (shown.time == record.time)
            shown.data = *data;
    }
}

QCoro::Task<> CliRecordPage::onViewData()
{
    const std::optional<int> row = selectedRow();
    if (!row)
        co_return;
    const QPointer<CliRecordPage> self(this);
    // The time identifies the record across the wait; a row number would point elsewhere after a
    // search or a reload.
    const LocalCmd::Time time = m_model->record(*row).time;
    QCoro::Task<> reading = readSelectedData();
    co_await std::move(reading);
    if (!self)
        co_return;
    // Searches all records, not just the shown ones, so a filter typed meanwhile doesn't hide the
    // record. If a reload dropped it, nothing opens.
    for (const LocalCmd& record : m_model->records()) {
        if (record.time == time) {
            QCoro::Task<> shown = ViewCommandPage::show(this, record, m_services.view);
            co_await std::move(shown);
            co_return;
        }
    }
}

// Runs in strict order: login check, device types, editor, submit, refresh of the definitions,
// reload of the rows. Leaving the editor without a result or a failed submit ends it there, with
// the table unchanged.
QCoro::Task<> CliRecordPage::onAddFullCommand()
{
    if (m_services.utilFunctions.showLoginMsgboxIfNeed(this))
        co_return;
    const std::shared_ptr<const ConnectionData> connection = session();
    const std::optional<int> row = selectedRow();
    if (!connection || !row)
        co_return;
    FullCmdInfo start;
    start.cmd = m_model->record(*row).command;
    start.cmdRaw = start.cmd;
    // The tenant is copied out and used for each later request, so they all concern the same
    // tenant even if the session goes meanwhile.
    const QString tenant = connection->tenantId;
    const QPointer<CliRecordPage> self(this);
    // The editor lists the tenant's types for the user to tick; the definition starts with none.
    DeviceTypeMgr types(m_services.schedule.web, m_services.schedule.log);
    QCoro::Task<bool> typing = types.querySort(tenant);
    co_await std::move(typing);
    if (!self)
        co_return;
    QCoro::Task<std::optional<QList<FullCmdInfo>>> asked =
        FullCmdEditPage::ask(this, true, start, types, m_services.schedule.deviceIconMgr);
    const std::optional<QList<FullCmdInfo>> added = co_await std::move(asked);
    if (!self || !added || added->isEmpty())
        co_return;
    m_services.schedule.log.info(Logs::main, QStringLiteral("commit new full cmd"));
    QCoro::Task<bool> committing = FullCmdPage::submit(this, m_services.schedule.web, tenant, *added, {},
                                                         FullCmdPage::kSubmitFailed);
    const bool committed = co_await std::move(committing);
    if (!self || !committed)
        co_return;
    QCoro::Task<std::optional<QString>> refreshing = m_services.fullCmdMgr.query(tenant);
    co_await std::move(refreshing);
    if (!self)
        co_return;
    // Reloading resets the model, so the type column is worked out again by typeOf().
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

QCoro::Task<> CliRecordPage::onSaveCommand()
{
    if (m_services.utilFunctions.showLoginMsgboxIfNeed(this))
        co_return;
    // Holding the shared pointer keeps the connection data alive through the read and the save
    // dialog, even if the session closes.
    const std::shared_ptr<const ConnectionData> connection = session();
    const std::optional<int> row = selectedRow();
    if (!connection || !row)
        co_return;
    const QPointer<CliRecordPage> self(this);
    const LocalCmd::Time time = m_model->record(*row).time;
    // The output has to be read first, because the check below and the save dialog both work on
    // the record's data.
    QCoro::Task<> reading = readSelectedData();
    co_await std::move(reading);
    if (!self)
        co_return;
    for (const LocalCmd& record : m_model->records()) {
        if (record.time != time)
            continue;
        if (!m_services.utilFunctions.checkSaveCmdAvailable(record.data, this))
            co_return;
        QCoro::Task<std::optional<bool>> saving = SaveCmdPage::show(this, record, connection, m_services.save);
        co_await std::move(saving);
        co_return;
    }
}

QCoro::Task<> CliRecordPage::onSchedule()
{
    if (m_services.utilFunctions.showLoginMsgboxIfNeed(this) || !session())
        co_return;
    // A selected row is optional here: without one the schedule dialog opens with an empty
    // command. Only a login and a live session are required.
    const std::optional<int> row = selectedRow();
    QCoro::Task<> shown =
        SchedulePage::show(this, m_connectionId, row ? m_model->record(*row).command : QString(), m_services.schedule);
    // Nothing of the page is used after this wait, so no guarded pointer is needed.
    co_await std::move(shown);
}
