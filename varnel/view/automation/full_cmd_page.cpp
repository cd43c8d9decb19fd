/*
 * Lets the user browse, search and change one tenant's command definitions in a table.
 * refreshAll() loads the device types and then the definitions into m_definitions; search() turns
 * them into m_shown, a list of indexes, which redraw() puts in the table. A table row therefore
 * reaches its definition through m_shown, and m_selection holds such a row. The add, edit and
 * delete handlers ask first, then go through commit(), which sends the change with submit() and
 * reloads on success. Since the page can be destroyed while a coroutine waits, a QPointer to it is
 * tested before members are touched again.
 */
#include "varnel/view/automation/full_cmd_page.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/tenant_info.h"
#include "varnel/net/web_client.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/full_cmd_edit_page.h"
#include "varnel/view/automation/full_cmd_edit_page_state.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/match_delegate.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/search_box.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 760;
constexpr int kTableHeight = 360;
const int kFlexes[] = {35, 20, 45};

// The order is that of the tenant list, so the index the dropdown reports can be used directly as
// m_tenant.
QStringList tenantNames(const TenantDomainMgr& tenants)
{
    QStringList names;
    for (const auto& tenant : tenants.tenantList().tenants)
        names.append(tenant->name);
    return names;
}

} // namespace

const QString FullCmdPage::kSubmitFailed = QStringLiteral("Failed to submit the full command.");

QCoro::Task<> FullCmdPage::show(QWidget* context, FullCmdServices services)
{
    QPointer<FullCmdPage> page;
    const auto build = [&](DialogCloser<bool>) {
        page = new FullCmdPage(services);
        return page->framed();
    };
    QCoro::Task<std::optional<bool>> closed = UtilWidgets::normalShowDialog<bool>(build, context);
    // A QCoro task starts running when it is called, so build has already set page if the dialog
    // was created. The list loads while the dialog is open, and its closing is awaited after that.
    if (page) {
        QCoro::Task<> loading = page->refreshAll();
        co_await std::move(loading);
    }
    co_await std::move(closed);
}

// Members initialise in declaration order, so m_types can read m_services; the services parameter
// has been moved from by then and must not be used in the body.
FullCmdPage::FullCmdPage(FullCmdServices services)
    : m_services(std::move(services))
    , m_types(std::make_shared<DeviceTypeMgr>(m_services.web, m_services.log))
    , m_counter(new CVLabel(QString()))
    , m_search(new SearchBox(QStringLiteral("Search Command"), {}))
    , m_table(new QTableWidget(0, 3))
{
    setObjectName(QStringLiteral("fullCmdPage"));
    setFixedWidth(kWidth);
    const QList<std::shared_ptr<const TenantInfo>>& tenants = m_services.tenants.tenantList().tenants;
    if (!tenants.isEmpty()) {
        const QString selected = m_services.selectedTenant ? m_services.selectedTenant() : QString();
        // A selected tenant that is not found falls back to the first one. With an empty list
        // m_tenant stays unset, and tenantId() then returns nothing.
        m_tenant = m_services.tenants.findTenantIndex(selected).value_or(0);
    }
    const QPointer<FullCmdPage> self(this);
    auto* tenant = new PopupDropdown(tenantNames(m_services.tenants), m_tenant ? tenants.at(*m_tenant)->name : QString(),
                                     {.onIndex = [self](int index) {
                                         if (self)
                                             spawnGuarded(self->onSelectTenant(index));
                                     }});
    tenant->setObjectName(QStringLiteral("fullCmdTenant"));
    m_counter->setObjectName(QStringLiteral("fullCmdCounter"));
    m_search->setObjectName(QStringLiteral("fullCmdSearch"));
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
    QPushButton* add = UtilWidgets::normalAddButton([self] {
        if (self)
            spawnGuarded(self->onPressedButtonNew());
    });

    m_table->setObjectName(QStringLiteral("fullCmdTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Mode"), QStringLiteral("Device Type")});
    m_table->verticalHeader()->hide();
    m_table->setItemDelegateForColumn(0, new MatchDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFixedHeight(kTableHeight);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The 760 pixel page leaves 700 for the columns: 245, 140 and 315, the last of which stretches
    // to fill what remains.
    for (int column = 0; column < 3; ++column)
        m_table->setColumnWidth(column, (kWidth - 60) * kFlexes[column] / 100);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row) { m_selection = row; });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [self](int row) {
        if (!self)
            return;
        self->m_selection = row;
        spawnGuarded(self->onPressedButtonEdit());
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, [self](const QPoint& at) {
        if (!self || !self->m_table->indexAt(at).isValid())
            return;
        // The menu acts through m_selection, so the row under the pointer has to be stored before
        // its actions can run.
        self->m_selection = self->m_table->indexAt(at).row();
        auto* menu = new QMenu(self);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(menu->addAction(QStringLiteral("Edit")), &QAction::triggered, self, [self] {
            spawnGuarded(self->onPressedButtonEdit());
        });
        QObject::connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, self, [self] {
            spawnGuarded(self->onPressedButtonDelete());
        });
        menu->popup(self->m_table->viewport()->mapToGlobal(at));
    });

    auto* tenantRow = new QHBoxLayout();
    tenantRow->addWidget(new CVLabel(QStringLiteral("Tenant:")));
    tenantRow->addWidget(tenant);
    tenantRow->addStretch(1);
    auto* tools = new QHBoxLayout();
    tools->addWidget(m_counter);
    tools->addWidget(add);
    tools->addStretch(1);
    tools->addWidget(m_search);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(10);
    layout->addWidget(new CVLabel(QStringLiteral("Map full CLI commands to auto-complete the abbreviated commands.")));
    layout->addLayout(tenantRow);
    layout->addLayout(tools);
    layout->addWidget(m_table);
    redraw();
}

QWidget* FullCmdPage::framed()
{
    return UtilWidgets::normalDialog(this, QStringLiteral("Full Command Defintion"));
}

// m_tenant is just a position in a list that the tenant manager owns, so it is checked against the
// current size on each call.
std::optional<QString> FullCmdPage::tenantId() const
{
    const QList<std::shared_ptr<const TenantInfo>>& tenants = m_services.tenants.tenantList().tenants;
    if (!m_tenant || *m_tenant < 0 || *m_tenant >= tenants.size())
        return std::nullopt;
    return tenants.at(*m_tenant)->id;
}

QCoro::Task<> FullCmdPage::refreshAll()
{
    const std::optional<QString> tenant = tenantId();
    if (!tenant) {
        m_services.log.info(Logs::main, QStringLiteral("no select tenant"));
        co_return;
    }
    const QPointer<FullCmdPage> self(this);
    const std::shared_ptr<DeviceTypeMgr> types = m_types;
    // The types come first because redraw() reads them through typeNames(); the definitions are
    // requested whatever this query returns.
    QCoro::Task<bool> typing = types->querySort(*tenant);
    co_await std::move(typing);
    if (!self)
        co_return;
    m_services.log.info(Logs::main, QStringLiteral("query full cmd"));
    QCoro::Task<FullCmdInfoRsp> asking = m_services.web.getFullCmdList(*tenant);
    FullCmdInfoRsp rsp = co_await std::move(asking);
    if (!self)
        co_return;
    if (rsp.hasError()) {
        QCoro::Task<> shown = UtilWidgets::webMsgbox(this, QStringLiteral("Failed to get the full command list."), rsp);
        co_await std::move(shown);
    } else {
        std::sort(rsp.cmds.begin(), rsp.cmds.end(), [](const FullCmdInfo& a, const FullCmdInfo& b) { return a.cmd < b.cmd; });
        // The page's list and the one in the manager are replaced only on success, so after an
        // error the old rows stay.
        m_definitions = rsp.cmds;
        m_services.fullCmdMgr.setFullCmdList(*tenant, rsp.cmds);
    }
    // Runs after a failure too. It keeps the user's filter, rebuilds m_shown for the current list
    // and drops the selection, whose row may now mean another definition.
    if (self)
        search(m_searchText);
}

QCoro::Task<> FullCmdPage::onSelectTenant(int index)
{
    if (m_tenant == index)
        co_return;
    m_tenant = index;
    m_selection.reset();
    // The old tenant's rows go before the first await; otherwise they could be edited or deleted
    // while tenantId() already names the new tenant.
    m_definitions.clear();
    m_shown.clear();
    redraw();
    QCoro::Task<> refreshing = refreshAll();
    co_await std::move(refreshing);
}

// With "ping" and "show version" loaded, the text "VER" is lowered to "ver" and matches the
// second, so m_shown becomes {1}: row 0 then stands for definition 1 and the counter reads "Items:
// 1/2".
void FullCmdPage::search(const QString& text)
{
    m_searchText = text;
    m_selection.reset();
    m_shown.clear();
    const QString lower = text.toLower();
    for (qsizetype i = 0; i < m_definitions.size(); ++i) {
        if (text.isEmpty() || m_definitions.at(i).cmd.contains(lower))
            m_shown.append(i);
    }
    redraw();
}

// Ids without a loaded device type add no name, so the result can be empty; the names are sorted
// without regard to case.
QString FullCmdPage::typeNames(const FullCmdInfo& info) const
{
    if (info.isAllDevcieType)
        return QStringLiteral("All Device Type");
    QStringList names;
    for (const DeviceType& type : m_types->types()) {
        if (info.deviceTypes.contains(type.id))
            names.append(type.typeName);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names.join(", ");
}

// Expects the indexes in m_shown to be valid for m_definitions, so whoever replaces the
// definitions has to rebuild or clear m_shown first.
void FullCmdPage::redraw()
{
    m_counter->setText("Items: " + QString::number(m_shown.size()) + "/" + QString::number(m_definitions.size()));
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (int row = 0; row < m_shown.size(); ++row) {
        const FullCmdInfo& info = m_definitions.at(m_shown.at(row));
        // During a search cmd is displayed rather than cmdRaw, because the highlight position is
        // computed in cmd: "ver" in "show version" starts at 5 with length 3.
        auto* command = new QTableWidgetItem(m_searchText.isEmpty() ? info.cmdRaw : info.cmd);
        if (!m_searchText.isEmpty()) {
            const QString lower = m_searchText.toLower();
            command->setData(MatchDelegate::kStartRole, static_cast<int>(info.cmd.indexOf(lower)));
            command->setData(MatchDelegate::kLengthRole, static_cast<int>(lower.size()));
        }
        m_table->setItem(row, 0, command);
        m_table->setItem(row, 1, new QTableWidgetItem(info.getMyModeName()));
        m_table->setItem(row, 2, new QTableWidgetItem(typeNames(info)));
    }
}

// False also covers a context destroyed while the request ran; no box appears then, and the server
// may still have applied the change. The web client is held by reference and must outlive the
// call.
QCoro::Task<bool> FullCmdPage::submit(QWidget* context, WebClient& web, QString tenantId, QList<FullCmdInfo> upsert,
                                      QStringList deletes, QString failure)
{
    const QPointer<QWidget> guard(context);
    QCoro::Task<WebRsp> sending = web.commitFullCmd(tenantId, std::move(upsert), std::move(deletes));
    const WebRsp sent = co_await std::move(sending);
    if (!guard)
        co_return false;
    if (sent.hasError()) {
        QCoro::Task<> shown = UtilWidgets::webMsgbox(guard, failure, sent);
        co_await std::move(shown);
        co_return false;
    }
    co_return true;
}

// Without a tenant nothing is sent. The reload after success brings the table and the manager's
// list up to date, so callers need not change m_definitions themselves.
QCoro::Task<> FullCmdPage::commit(QList<FullCmdInfo> upsert, QStringList deletes, QString failure)
{
    const std::optional<QString> tenant = tenantId();
    if (!tenant)
        co_return;
    const QPointer<FullCmdPage> self(this);
    QCoro::Task<bool> sending = submit(this, m_services.web, *tenant, std::move(upsert), std::move(deletes), failure);
    const bool sent = co_await std::move(sending);
    if (!self || !sent)
        co_return;
    QCoro::Task<> refreshing = refreshAll();
    co_await std::move(refreshing);
}

QCoro::Task<> FullCmdPage::onPressedButtonNew()
{
    const QPointer<FullCmdPage> self(this);
    QCoro::Task<std::optional<QList<FullCmdInfo>>> asked =
        FullCmdEditPage::ask(this, true, FullCmdInfo(), *m_types, m_services.deviceIconMgr);
    const std::optional<QList<FullCmdInfo>> added = co_await std::move(asked);
    if (!self || !added || added->isEmpty())
        co_return;
    m_services.log.info(Logs::main, QStringLiteral("commit new full cmd"));
    QCoro::Task<> committing = commit(*added, {}, kSubmitFailed);
    co_await std::move(committing);
}

QCoro::Task<> FullCmdPage::onPressedButtonEdit()
{
    if (!m_selection || *m_selection >= m_shown.size())
        co_return;
    // A copy, because a reload can replace m_definitions while the editor is open, and the old cmd
    // is needed afterwards to detect a rename.
    const FullCmdInfo before = m_definitions.at(m_shown.at(*m_selection));
    const QPointer<FullCmdPage> self(this);
    QCoro::Task<std::optional<QList<FullCmdInfo>>> asked =
        FullCmdEditPage::ask(this, false, before, *m_types, m_services.deviceIconMgr);
    const std::optional<QList<FullCmdInfo>> edited = co_await std::move(asked);
    if (!self || !edited || edited->isEmpty())
        co_return;
    // Edit mode closes with a single definition. When it does not differ from the old one, no
    // change comes back and nothing is sent.
    const std::optional<FullCmdCommit> change = FullCmdCommit::edit(before, edited->first());
    if (!change)
        co_return;
    m_services.log.info(Logs::main, QStringLiteral("commit edit full cmd"));
    QCoro::Task<> committing = commit(change->upsert, change->deletes, kSubmitFailed);
    co_await std::move(committing);
}

QCoro::Task<> FullCmdPage::onPressedButtonDelete()
{
    const QPointer<FullCmdPage> self(this);
    QCoro::Task<bool> asked =
        UtilWidgets::msgBox(this, QStringLiteral("Are you sure you want to delete the selected item?"), {.yesno = true});
    const bool yes = co_await std::move(asked);
    // Tenant and row are tested after the answer, as a search or reload during the question can
    // clear the selection; the delete uses the row selected at this point.
    if (!self || !yes || !tenantId() || !m_selection || *m_selection >= m_shown.size())
        co_return;
    m_services.log.info(Logs::main, QStringLiteral("commit delete cmd"));
    QCoro::Task<> committing = commit({}, {m_definitions.at(m_shown.at(*m_selection)).cmd},
                                          QStringLiteral("Failed to delete the full command."));
    co_await std::move(committing);
}
