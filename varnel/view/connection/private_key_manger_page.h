#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/view/connection/network_setting_manager_page.h"
#include "varnel/widget/cv/dialog_closer.h"

// The SSH private keys that the server keeps for a tenant and domain: added, edited and deleted in
// manage mode ("Private Key Manager"), one chosen in selection mode ("Select private key...").
class PrivateKeyMangerPage : public NetworkSettingManagerPage {
public:
    using Result = std::shared_ptr<NsSshPrivateKey>;

    // In selection mode the chosen key of the dialog's list; none on "Cancel", the close button,
    // and always in manage mode.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, bool isSelect, LoginMaterialServices services);
    // Manage mode.
    static QCoro::Task<> show(QWidget* context, LoginMaterialServices services);

    PrivateKeyMangerPage(LoginMaterialServices services, bool isSelect, DialogCloser<Result> close);

protected:
    QList<TableRow> rows() const override;
    QStringList ids() const override;
    QCoro::Task<bool> editAndSave(std::optional<int> row) override;
    QCoro::Task<> remove(QString id) override;
    void choose(int row) override;
    void close() override;

private:
    DialogCloser<Result> m_close;
};
