/*
 * Fills in the generic manager page for SSH private keys. Rows, ids, the edited key and the chosen
 * key are all found by position in setting().privateKeys, so that order links the table to the
 * records. Adding and editing go through PrivateKeyPage, whose result is then saved by the
 * NetworkSettingMgr. The dialog ends through its DialogCloser, with a key from choose() or without
 * one from close().
 */
#include "varnel/view/connection/private_key_manger_page.h"

#include <QUuid>

#include "varnel/view/connection/private_key_page.h"
#include "varnel/widget/cv/util_widgets.h"

QCoro::Task<std::optional<PrivateKeyMangerPage::Result>> PrivateKeyMangerPage::ask(QWidget* context, bool isSelect,
                                                                                   LoginMaterialServices services)
{
    const auto build = [&services, isSelect](DialogCloser<Result> close) {
        return (new PrivateKeyMangerPage(services, isSelect, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

QCoro::Task<> PrivateKeyMangerPage::show(QWidget* context, LoginMaterialServices services)
{
    // The result is dropped: in manage mode there is no "OK" button and a double click edits, so
    // the user has no way to return a key.
    auto task = ask(context, false, std::move(services));
    co_await std::move(task);
}

PrivateKeyMangerPage::PrivateKeyMangerPage(LoginMaterialServices services, bool isSelect, DialogCloser<Result> close)
    : NetworkSettingManagerPage(
          services, isSelect,
          {.title = isSelect ? QStringLiteral("Select private key...") : QStringLiteral("Private Key Manager"),
           .editFirst = QStringLiteral("Please select the private key to be edited first."),
           .deleteFirst = QStringLiteral("Please select the private key to be deleted first."),
           .confirmDelete = QStringLiteral("Are you sure you want to delete the private key?"),
           .selectFirst = QStringLiteral("Please select one private key first.")},
          {{QStringLiteral("Alias"), QStringLiteral("alias"), 40}, {QStringLiteral("Private Key"), QStringLiteral("keyName"), 60}})
    , m_close(close)
{
    setObjectName(QStringLiteral("privateKeyMangerPage"));
}

QList<TableRow> PrivateKeyMangerPage::rows() const
{
    QList<TableRow> rows;
    // The map keys "alias" and "keyName" must match the column keys given to the base class in the
    // constructor.
    for (const auto& key : networkSettingMgr().setting().privateKeys)
        rows.append({{QStringLiteral("alias"), key->alias}, {QStringLiteral("keyName"), key->keyName}});
    return rows;
}

QStringList PrivateKeyMangerPage::ids() const
{
    QStringList ids;
    for (const auto& key : networkSettingMgr().setting().privateKeys)
        ids.append(key->ID);
    return ids;
}

QCoro::Task<bool> PrivateKeyMangerPage::editAndSave(std::optional<int> row)
{
    NetworkSettingMgr& mgr = networkSettingMgr();
    // at() relies on the range check in editItem(). The shared pointer keeps the key alive while
    // the editor is open, and null makes the editor start with a new key.
    const std::shared_ptr<const NsSshPrivateKey> given = row ? mgr.setting().privateKeys.at(*row) : nullptr;
    auto asking = PrivateKeyPage::ask(this, given, {mgr, services().fileDialogs});
    const std::optional<Result> edited = co_await std::move(asking);
    // False tells the base class that nothing was saved, so it leaves the rows alone.
    if (!edited)
        co_return false;
    // Only a new key gets a fresh ID, and it is set before the save so that the record is sent
    // with it.
    if (!row)
        (*edited)->ID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A WebExeption thrown here passes on to editItemAt(), which shows it.
    auto saving = mgr.savePrivateKey(*edited);
    co_await std::move(saving);
    co_return true;
}

QCoro::Task<> PrivateKeyMangerPage::remove(QString id)
{
    auto task = networkSettingMgr().deletePrivateKey(id);
    co_await std::move(task);
}

void PrivateKeyMangerPage::choose(int row)
{
    // onOk() has already checked that the row is within the list.
    m_close(networkSettingMgr().setting().privateKeys.at(row));
}

void PrivateKeyMangerPage::close()
{
    m_close.cancel();
}
