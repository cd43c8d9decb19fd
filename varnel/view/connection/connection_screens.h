#pragma once

#include "varnel/view/connection/connection_dialog.h"
#include "varnel/widget/connection_dialogs.h"

// The connection dialog and the connection manager, as opening a session shows them.
class ConnectionScreens : public ConnectionDialogs {
public:
    explicit ConnectionScreens(ConnectionDialog::Services services);

    QCoro::Task<std::shared_ptr<ConnectionData>> connectionDialog(QWidget* context, std::shared_ptr<ConnectionData> data,
                                                                 ConnectionDlgType type) override;
    QCoro::Task<std::optional<ConnectionDbData>> connectionManager(QWidget* context) override;

private:
    ConnectionDialog::Services m_services;
};
