/*
 * Runs a dialog over one domain's list, with loading, editing and deleting done in coroutines
 * started through spawnGuarded(). The frame reports a domain, load() fills the lists, and
 * rebuildRows() puts what rows() returns into the table. Derived classes supply the records and
 * the edit, remove and choose steps. Row numbers are checked against ids(), so rows() and ids()
 * must keep the same order. The page can be destroyed while a coroutine waits, so a QPointer is
 * tested before the page is used again.
 */
#include "varnel/view/connection/network_setting_manager_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/manager_template.h"
#include "varnel/widget/cv/loading.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

// Manage mode starts in the selected tab's domain, selection mode in the last one chosen.
std::shared_ptr<const DomainInfo> startingDomain(const LoginMaterialServices& services, bool isSelect)
{
    // When services carry no selectedScope function, manage mode also falls back to a default
    // WebScope, as selection mode does.
    const WebScope selected = isSelect || !services.selectedScope ? WebScope{} : services.selectedScope();
    return services.domains.getDomainInfo(selected.tenantGuid, selected.domainGuid);
}

} // namespace

// m_networkSettingMgr is built from m_services.web, so m_services has to stay declared before it.
NetworkSettingManagerPage::NetworkSettingManagerPage(LoginMaterialServices services, bool isSelect, Texts texts,
                                                     QList<TableHader> headers)
    : m_services(std::move(services))
    , m_isSelect(isSelect)
    , m_texts(std::move(texts))
    , m_networkSettingMgr(m_services.web)
    , m_tableController(std::move(headers), {})
{
    QPointer<NetworkSettingManagerPage> self(this);
    auto* table = new TableView(&m_tableController,
                                {.enableMultiSelect = !isSelect,
                                 .contextMenuBuilder = [this](int row) { return buildContextMenu(row); },
                                 .onDoubleTap = [this](int row) { onDoubleTap(row); }});
    std::function<void()> onAdd;
    // In selection mode onAdd stays empty, and the frame then leaves out its "Add" button.
    if (!isSelect)
        onAdd = [this] { spawnGuarded(onNew()); };
    m_frame = new ManagerTemplate(
        m_services.domains, table, startingDomain(m_services, isSelect),
        [self](std::shared_ptr<const DomainInfo> domain) {
            if (self)
                self->onDomainChange(std::move(domain));
        },
        std::move(onAdd));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

QWidget* NetworkSettingManagerPage::framed()
{
    const auto cancel = [this] { close(); };
    QList<QWidget*> actions;
    // Manage mode passes no actions, since its changes are saved as they are made; the dialog is
    // left by its close button, which runs the same function as "Cancel".
    if (m_isSelect)
        actions = ManagerTemplate::buildActions([this] { onOk(); }, cancel);
    return UtilWidgets::normalDialog(this, m_texts.title, {.actions = actions, .onPressedClose = cancel});
}

void NetworkSettingManagerPage::onDomainChange(std::shared_ptr<const DomainInfo> domain)
{
    // A null domain starts no load and does not use up the starting one.
    if (!domain)
        return;
    // The exchange returns the old flag: false on the first call, so starting is true, and true on
    // later calls.
    const bool starting = !std::exchange(m_started, true);
    // The domain goes in by value, so the coroutine has its own copy while it waits.
    spawnGuarded(loadNetworkSetting(*domain, starting));
}

QCoro::Task<> NetworkSettingManagerPage::load(DomainInfo domain)
{
    auto loading = m_networkSettingMgr.loadUserNetworkSetting(domain.guid, domain.tenantId);
    co_await std::move(loading);
}

void NetworkSettingManagerPage::clear()
{
    m_networkSettingMgr.clear();
}

QCoro::Task<> NetworkSettingManagerPage::loadNetworkSetting(DomainInfo domain, bool closeWhenExeption)
{
    QPointer<NetworkSettingManagerPage> self(this);
    // The exception is kept because co_await is not allowed inside a catch block; the message is
    // shown further down.
    std::optional<WebExeption> failure;
    try {
        // The starting load too runs under the indicator, which cannot be dismissed: no other
        // domain can be chosen until the lists of this one have arrived.
        auto loading = Loading::wait(load(domain), this);
        co_await std::move(loading);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return;
    // Rows and scope go together: after a failure neither names the domain the user left.
    if (failure)
        clear();
    // Runs after success and failure alike: the table then shows either the loaded lists or the
    // cleared ones.
    rebuildRows();
    if (!failure)
        co_return;
    auto shown = UtilWidgets::webExeptionMsgbox(this, {}, *failure);
    co_await std::move(shown);
    // The guard is tested again because the page may have gone while the message was open. Only a
    // failed starting load closes the dialog; after a later one the user can choose another
    // domain.
    if (self && closeWhenExeption)
        self->close();
}

void NetworkSettingManagerPage::rebuildRows()
{
    m_tableController.updateRows(rows());
}

QCoro::Task<> NetworkSettingManagerPage::onNew()
{
    auto editing = editItemAt(std::nullopt);
    co_await std::move(editing);
}

QCoro::Task<> NetworkSettingManagerPage::editItem(int row)
{
    // editAndSave() may index the list with the row without a check of its own because the range
    // is tested here.
    if (row < 0 || row >= ids().size()) {
        auto shown = UtilWidgets::msgBox(this, m_texts.editFirst);
        co_await std::move(shown);
        co_return;
    }
    auto editing = editItemAt(row);
    co_await std::move(editing);
}

// Shared by adding, where row is empty, and editing. A cancelled editor gives false and a failed
// save leaves saved false, so in both cases the rows and the selection stay as they are.
QCoro::Task<> NetworkSettingManagerPage::editItemAt(std::optional<int> row)
{
    QPointer<NetworkSettingManagerPage> self(this);
    std::optional<WebExeption> failure;
    bool saved = false;
    try {
        auto editing = editAndSave(row);
        saved = co_await std::move(editing);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (saved) {
        rebuildRows();
        // Comes after the rebuild so that an override works on the new rows.
        afterSave(row);
    }
    if (failure) {
        auto shown = UtilWidgets::webExeptionMsgbox(this, {}, *failure);
        co_await std::move(shown);
    }
}

QCoro::Task<> NetworkSettingManagerPage::deleteItem()
{
    QPointer<NetworkSettingManagerPage> self(this);
    const QList<int> selected = m_tableController.getAllSelected();
    if (selected.isEmpty()) {
        auto shown = UtilWidgets::msgBox(this, m_texts.deleteFirst);
        co_await std::move(shown);
        co_return;
    }
    auto asking = UtilWidgets::msgBox(this, m_texts.confirmDelete, {.title = QStringLiteral("Confirmation"), .yesno = true});
    // The answer is awaited first and the guard tested second, since the page may vanish while the
    // question is open.
    if (!co_await std::move(asking) || !self)
        co_return;
    // Rows become ids before the first removal, because a removal can shift the rows behind it.
    // With rows 1 and 2 selected, the record of row 2 could stand at row 1 once the first is gone.
    const QStringList all = ids();
    QStringList chosen;
    for (int row : selected) {
        if (row >= 0 && row < all.size())
            chosen.append(all[row]);
    }
    std::optional<WebExeption> failure;
    for (const QString& id : chosen) {
        try {
            auto removing = remove(id);
            co_await std::move(removing);
        } catch (const WebExeption& error) {
            failure = error;
        }
        if (!self)
            co_return;
        // The first failure ends the run. Records already removed stay removed, so the rows are
        // rebuilt in either case.
        if (failure)
            break;
    }
    rebuildRows();
    if (failure) {
        auto shown = UtilWidgets::webExeptionMsgbox(this, {}, *failure);
        co_await std::move(shown);
    }
}

void NetworkSettingManagerPage::onOk()
{
    const int row = m_tableController.getFirstSelected();
    // choose() relies on this range check and may index the list directly.
    if (row < 0 || row >= ids().size()) {
        spawnGuarded(UtilWidgets::msgBox(this, m_texts.selectFirst, {.title = QStringLiteral("Information")}));
        return;
    }
    choose(row);
}

QList<CVMenuItem> NetworkSettingManagerPage::buildContextMenu(int row)
{
    QPointer<NetworkSettingManagerPage> self(this);
    QList<CVMenuItem> items;
    // "Edit" needs exactly one selected row and opens the row the menu was built for, while
    // "Delete" works on the selection as it is when the entry is tapped.
    if (m_tableController.getAllSelected().size() == 1) {
        items.append({.text = QStringLiteral("Edit"), .onTap = [self, row] {
                          if (self)
                              spawnGuarded(self->editItem(row));
                      }});
    }
    items.append({.text = QStringLiteral("Delete"), .onTap = [self] {
                      if (self)
                          spawnGuarded(self->deleteItem());
                  }});
    items.append(moreMenuItems(row));
    return items;
}

void NetworkSettingManagerPage::onDoubleTap(int row)
{
    if (!m_isSelect) {
        spawnGuarded(editItem(row));
        return;
    }
    // The double-clicked row is the choice: a double click never selects by itself.
    m_tableController.clearSelect();
    // With the earlier selection cleared, onOk() gets this row from getFirstSelected().
    m_tableController.setSelected(row, true);
    onOk();
}
