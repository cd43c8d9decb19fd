#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/model/jumpbox.h"
#include "varnel/view/connection/network_setting_manager_page.h"
#include "varnel/widget/cv/dialog_closer.h"

// The jumpboxes that the server keeps for a tenant and domain: added, edited and deleted in
// manage mode ("Jumpbox Manager"), one chosen in selection mode ("Select Jumpbox").
class JumpboxMangerPage : public NetworkSettingManagerPage {
public:
    using Result = std::shared_ptr<Jumpbox>;

    // In selection mode the chosen jumpbox of the dialog's list, with its linked key; none on
    // "Cancel", the close button, and always in manage mode.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, bool isSelect, LoginMaterialServices services);
    // Manage mode.
    static QCoro::Task<> show(QWidget* context, LoginMaterialServices services);

    JumpboxMangerPage(LoginMaterialServices services, bool isSelect, DialogCloser<Result> close);

    // The row's mode name; empty outside the three modes.
    static QString modeText(int mode);

protected:
    QList<TableRow> rows() const override;
    QStringList ids() const override;
    QCoro::Task<bool> editAndSave(std::optional<int> row) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<> load(DomainInfo domain) override;
    void clear() override;
    void choose(int row) override;
    void close() override;

private:
    LoginProfileMgr m_loginProfileMgr;
    DialogCloser<Result> m_close;
};
