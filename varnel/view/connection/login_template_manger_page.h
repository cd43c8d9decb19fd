#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/view/connection/network_setting_manager_page.h"
#include "varnel/widget/cv/dialog_closer.h"

// The login templates that the server keeps for a tenant and domain, added, edited and deleted at
// once ("Login Template Manager"); the dialog returns nothing.
class LoginTemplateMangerPage : public NetworkSettingManagerPage {
public:
    static QCoro::Task<> show(QWidget* context, LoginMaterialServices services);

    LoginTemplateMangerPage(LoginMaterialServices services, DialogCloser<bool> close);

    const LoginProfileMgr& loginProfileMgr() const { return m_loginProfileMgr; }
    // Applies the row's template to the device groups that the user ticks.
    QCoro::Task<> applyToDevicegroup(int row);

protected:
    QList<TableRow> rows() const override;
    QStringList ids() const override;
    QCoro::Task<bool> editAndSave(std::optional<int> row) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<> load(DomainInfo domain) override;
    void clear() override;
    void choose(int row) override;
    void close() override;
    void afterSave(std::optional<int> row) override;
    QList<CVMenuItem> moreMenuItems(int row) override;

private:
    LoginProfileMgr m_loginProfileMgr;
    DialogCloser<bool> m_close;
    // The name of the template last added, whose row is then selected.
    QString m_addedName;
};
