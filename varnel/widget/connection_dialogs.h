#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "varnel/model/connection_db_data.h"
#include "varnel/model/connection_dlg_type.h"

class ConnectionData;
class QWidget;

// The connection screens that opening a session may show, modal over the context's window.
class ConnectionDialogs {
public:
    virtual ~ConnectionDialogs() = default;

    // The record as the user left it, or null when cancelled; the dialog edits a copy of its own.
    virtual QCoro::Task<std::shared_ptr<ConnectionData>> connectionDialog(QWidget* context,
                                                                         std::shared_ptr<ConnectionData> data,
                                                                         ConnectionDlgType type) = 0;
    // The saved connection chosen, or none.
    virtual QCoro::Task<std::optional<ConnectionDbData>> connectionManager(QWidget* context) = 0;
};
