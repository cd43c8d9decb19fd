#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/model/tenant_info.h"
#include "varnel/view/connection/login_material_services.h"
#include "varnel/widget/cv/cv_menu_item.h"
#include "varnel/widget/cv/table_hader.h"
#include "varnel/widget/cv/table_view_controller.h"

class ManagerTemplate;
class TableView;

// What the jumpbox and the private key managers share: a domain's list in a table under the
// tenant and domain choice, kept by a NetworkSettingMgr of the dialog's own; rows added, edited
// and deleted on the server at once; in selection mode one row chosen as the dialog's result.
class NetworkSettingManagerPage : public QWidget {
public:
    struct Texts {
        QString title;
        QString editFirst;
        QString deleteFirst;
        QString confirmDelete;
        QString selectFirst;
    };

    NetworkSettingManagerPage(LoginMaterialServices services, bool isSelect, Texts texts, QList<TableHader> headers);

    bool isSelect() const { return m_isSelect; }
    NetworkSettingMgr& networkSettingMgr() { return m_networkSettingMgr; }
    const NetworkSettingMgr& networkSettingMgr() const { return m_networkSettingMgr; }
    TableViewController& tableController() { return m_tableController; }
    ManagerTemplate* frame() const { return m_frame; }
    // The page in the kit's dialog frame, with the actions of its mode.
    QWidget* framed();

    // Loads the domain under the busy indicator. The first call is the starting load and closes
    // the dialog when it fails; after a later failure the page shows nothing and reaches no domain.
    void onDomainChange(std::shared_ptr<const DomainInfo> domain);
    QCoro::Task<> onNew();
    QCoro::Task<> editItem(int row);
    QCoro::Task<> deleteItem();
    void onOk();
    // Every row again from the list; the selection goes.
    void rebuildRows();

protected:
    virtual QList<TableRow> rows() const = 0;
    virtual QStringList ids() const = 0;
    // Opens the editor on the row, or on a new record, and saves what it returns; false when cancelled.
    virtual QCoro::Task<bool> editAndSave(std::optional<int> row) = 0;
    virtual QCoro::Task<> remove(QString id) = 0;
    // Loads the domain's lists; a WebExeption passes.
    virtual QCoro::Task<> load(DomainInfo domain);
    // Forgets every list and the domain.
    virtual void clear();
    // Closes the dialog with the row's record, or without a result.
    virtual void choose(int row) = 0;
    virtual void close() = 0;
    // After the rows were rebuilt for a saved record of the row, or a new one.
    virtual void afterSave(std::optional<int> /*row*/) {}
    // The row menu's entries after "Delete".
    virtual QList<CVMenuItem> moreMenuItems(int /*row*/) { return {}; }

    const LoginMaterialServices& services() const { return m_services; }

private:
    QCoro::Task<> loadNetworkSetting(DomainInfo domain, bool closeWhenExeption);
    QCoro::Task<> editItemAt(std::optional<int> row);
    QList<CVMenuItem> buildContextMenu(int row);
    void onDoubleTap(int row);

    LoginMaterialServices m_services;
    bool m_isSelect;
    Texts m_texts;
    NetworkSettingMgr m_networkSettingMgr;
    TableViewController m_tableController;
    ManagerTemplate* m_frame;
    bool m_started = false;
};
