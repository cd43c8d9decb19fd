/*
 * Supplies the jumpbox part of the manager page: table rows, ids, message texts, and loading,
 * saving and deleting. The jumpboxes live in the network setting manager's list, and a row number
 * is an index into that list. rows() and ids() walk it in the same order, which must stay so, or
 * an action on one row would hit another jumpbox.
 */
#include "varnel/view/connection/jumpbox_manger_page.h"

#include <QUuid>

#include "varnel/view/connection/jumpbox_page.h"
#include "varnel/view/connection/jumpbox_page_state.h"
#include "varnel/widget/cv/util_widgets.h"

QCoro::Task<std::optional<JumpboxMangerPage::Result>> JumpboxMangerPage::ask(QWidget* context, bool isSelect,
                                                                             LoginMaterialServices services)
{
    const auto build = [&services, isSelect](DialogCloser<Result> close) {
        return (new JumpboxMangerPage(services, isSelect, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

QCoro::Task<> JumpboxMangerPage::show(QWidget* context, LoginMaterialServices services)
{
    // The false turns selection off, so the result has nothing to tell and is dropped.
    auto task = ask(context, false, std::move(services));
    co_await std::move(task);
}

// The services go to the base class without a move, because the template manager is still
// initialised from them afterwards. The second value of each column is a key that rows() fills.
JumpboxMangerPage::JumpboxMangerPage(LoginMaterialServices services, bool isSelect, DialogCloser<Result> close)
    : NetworkSettingManagerPage(services, isSelect,
                                {.title = isSelect ? QStringLiteral("Select Jumpbox") : QStringLiteral("Jumpbox Manager"),
                                 .editFirst = QStringLiteral("Please select the Jumpbox to be edited first."),
                                 .deleteFirst = QStringLiteral("Please select the Jumpbox to be deleted first."),
                                 .confirmDelete = QStringLiteral("Are you sure you want to delete the Jumpbox?"),
                                 .selectFirst = QStringLiteral("Please select at least one jumpbox.")},
                                {{QStringLiteral("Alias"), QStringLiteral("alias"), 25},
                                 {QStringLiteral("IP Address"), QStringLiteral("ipAddr"), 25},
                                 {QStringLiteral("Mode"), QStringLiteral("mode"), 25},
                                 {QStringLiteral("Port"), QStringLiteral("port"), 25}})
    , m_loginProfileMgr(services.web)
    , m_close(close)
{
    setObjectName(QStringLiteral("jumpboxMangerPage"));
}

QString JumpboxMangerPage::modeText(int mode)
{
    // An unknown mode gives an empty cell here, where plain indexing would go out of range.
    return JumpboxPageState::kModes.value(mode);
}

QList<TableRow> JumpboxMangerPage::rows() const
{
    QList<TableRow> rows;
    for (const auto& jumpbox : networkSettingMgr().setting().jumpboxes) {
        rows.append({{QStringLiteral("alias"), jumpbox->alias},
                     {QStringLiteral("ipAddr"), jumpbox->ipAddr},
                     {QStringLiteral("mode"), modeText(jumpbox->mode)},
                     {QStringLiteral("port"), QString::number(jumpbox->port)}});
    }
    return rows;
}

QStringList JumpboxMangerPage::ids() const
{
    QStringList ids;
    for (const auto& jumpbox : networkSettingMgr().setting().jumpboxes)
        ids.append(jumpbox->ID);
    return ids;
}

QCoro::Task<bool> JumpboxMangerPage::editAndSave(std::optional<int> row)
{
    NetworkSettingMgr& mgr = networkSettingMgr();
    // Null asks the dialog for a new jumpbox. For an existing one the shared pointer keeps it
    // alive while the dialog is open, even if the list is replaced meanwhile.
    const std::shared_ptr<const Jumpbox> given = row ? mgr.setting().jumpboxes.at(*row) : nullptr;
    auto asking = JumpboxPage::ask(this, given, {mgr, services().fileDialogs, services().jumpboxTest});
    const std::optional<Result> edited = co_await std::move(asking);
    // False tells the caller that nothing was saved.
    if (!edited)
        co_return false;
    // Only a new jumpbox gets an ID, and only once the dialog was accepted; giving an edited one a
    // fresh ID would make it a different entry. It has to be set before saving.
    if (!row)
        (*edited)->ID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto saving = mgr.saveJumpbox(*edited);
    // Awaited before returning true, so an exception from the save reaches the caller instead of a
    // success.
    co_await std::move(saving);
    co_return true;
}

QCoro::Task<> JumpboxMangerPage::remove(QString id)
{
    auto task = networkSettingMgr().deleteJumbox(id);
    co_await std::move(task);
}

QCoro::Task<> JumpboxMangerPage::load(DomainInfo domain)
{
    // The loads run one after the other; if the first throws, the network setting is not
    // requested. Both use the same domain and tenant.
    auto loadingProfiles = m_loginProfileMgr.loadAllLoginProfiles(domain.guid, domain.tenantId);
    co_await std::move(loadingProfiles);
    auto task = networkSettingMgr().loadUserNetworkSetting(domain.guid, domain.tenantId);
    co_await std::move(task);
}

void JumpboxMangerPage::clear()
{
    // The templates belong to the domain loaded before, so they go together with what the base
    // class clears.
    m_loginProfileMgr.clear();
    NetworkSettingManagerPage::clear();
}

void JumpboxMangerPage::choose(int row)
{
    // Hands out the list's own object, not a copy, so a change made by the receiver also shows in
    // the list. The row must be valid, as at() does not accept one out of range.
    m_close(networkSettingMgr().setting().jumpboxes.at(row));
}

void JumpboxMangerPage::close()
{
    m_close.cancel();
}
