/*
 * Forwards each dialog request to the dialog class that answers it, handing both the same stored
 * services.
 */
#include "varnel/view/connection/connection_screens.h"

#include "varnel/view/connection/connection_mgr_dlg.h"

ConnectionScreens::ConnectionScreens(ConnectionDialog::Services services)
    : m_services(std::move(services))
{
}

QCoro::Task<std::shared_ptr<ConnectionData>> ConnectionScreens::connectionDialog(QWidget* context,
                                                                                std::shared_ptr<ConnectionData> data,
                                                                                ConnectionDlgType type)
{
    auto asking = ConnectionDialog::ask(context, std::move(data), type, m_services);
    std::optional<ConnectionDialog::Result> result = co_await std::move(asking);
    // No result becomes a null pointer, so the caller has a single value to test.
    // connectionManager differs: it passes its optional on as it is.
    co_return result ? *result : nullptr;
}

QCoro::Task<std::optional<ConnectionDbData>> ConnectionScreens::connectionManager(QWidget* context)
{
    auto asking = ConnectionMgrDlg::ask(context, m_services);
    std::optional<ConnectionDbData> row = co_await std::move(asking);
    co_return row;
}
