#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include "varnel/mgr/device_type_mgr.h"
#include "varnel/model/full_cmd_info.h"

class DeviceIconMgr;
class FullCmdMgr;
class Loger;
class PopupDropdown;
class QLabel;
class QTableWidget;
class SearchBox;
class TenantDomainMgr;
class WebClient;

// What the definitions page uses, handed in by whoever opens it.
struct FullCmdServices {
    WebClient& web;
    FullCmdMgr& fullCmdMgr;
    const TenantDomainMgr& tenants;
    const DeviceIconMgr& deviceIconMgr;
    Loger& log;
    // The tenant of the session selected in the main window; "" without one.
    std::function<QString()> selectedTenant;
};

// The dialog that lists a tenant's full-command definitions and adds, edits and deletes them.
class FullCmdPage : public QWidget {
public:
    static const QString kSubmitFailed;

    static QCoro::Task<> show(QWidget* context, FullCmdServices services);
    // Sends a tenant's changes; false after the error box with the failure text.
    static QCoro::Task<bool> submit(QWidget* context, WebClient& web, QString tenantId, QList<FullCmdInfo> upsert,
                                    QStringList deletes, QString failure);

    explicit FullCmdPage(FullCmdServices services);
    QWidget* framed();

    QCoro::Task<> refreshAll();
    QCoro::Task<> onSelectTenant(int index);
    QCoro::Task<> onPressedButtonNew();
    QCoro::Task<> onPressedButtonEdit();
    QCoro::Task<> onPressedButtonDelete();
    void search(const QString& text);

    const QList<FullCmdInfo>& definitions() const { return m_definitions; }
    const QList<qsizetype>& shown() const { return m_shown; }
    void select(std::optional<int> row) { m_selection = row; }
    QTableWidget* table() const { return m_table; }
    const DeviceTypeMgr& deviceTypes() const { return *m_types; }

private:
    std::optional<QString> tenantId() const;
    // Sends the changes; on success reads the list again.
    QCoro::Task<> commit(QList<FullCmdInfo> upsert, QStringList deletes, QString failure);
    QString typeNames(const FullCmdInfo& info) const;
    void redraw();

    FullCmdServices m_services;
    // Shared with a running query, which may outlive the page.
    std::shared_ptr<DeviceTypeMgr> m_types;
    std::optional<int> m_tenant;
    QList<FullCmdInfo> m_definitions;
    QList<qsizetype> m_shown;
    std::optional<int> m_selection;
    QString m_searchText;
    QLabel* m_counter;
    SearchBox* m_search;
    QTableWidget* m_table;
};
