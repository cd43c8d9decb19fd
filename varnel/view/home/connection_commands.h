#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/view/home/home_services.h"

class QWidget;

// The commands on one open session that the Connect menu gives for the selected tab and a tab's
// menu for its own. Each finds the session by its unique id again after every wait and does
// nothing more once it is gone.
namespace ConnectionCommands {

// The connection dialog on a copy with the same id; what comes back is stored and reconnected.
QCoro::Task<> edit(HomeServices services, QWidget* context, QString uniqueId);
// The same connection again in a new last tab.
QCoro::Task<> duplicate(HomeServices services, QString uniqueId);
// Disconnects a live session, reconnects any other.
QCoro::Task<> disconnectOrReconnect(HomeServices services, QString uniqueId);
// A new name for the tab only, through the rename dialog with the title.
QCoro::Task<> rename(HomeServices services, QWidget* context, QString uniqueId, QString title);
// A new name that the connection is saved under among the favourites, asking before a row of the
// same name is replaced.
QCoro::Task<> saveAsFavorite(HomeServices services, QWidget* context, QString uniqueId);

} // namespace ConnectionCommands
