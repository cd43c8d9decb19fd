#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "varnel/model/local_cmd.h"
#include "varnel/view/compare/compare_item.h"
#include "varnel/view/compare/compare_services.h"

class ConnectionData;


// Where the compare screens get their lists and texts: the session's records in the local store
// and the baselines of the server.
namespace CompareSources {

// The records of the session whose command is the same command: through the tenant's full-command
// expansion when it has one (at most 10 of the latest 100), else the exact text.
QCoro::Task<QList<LocalCmd>> localBaselines(CompareServices services, std::shared_ptr<const ConnectionData> connection,
                                            QString command);
// The stored output of a record, or the server's text of a baseline under the session's tenant and
// domain; none when it cannot be had, or for no item.
QCoro::Task<std::optional<QString>> commandData(CompareServices services, std::shared_ptr<const ConnectionData> connection,
                                                CompareItem item);

} // namespace CompareSources
