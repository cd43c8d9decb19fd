#pragma once

#include <variant>

#include <QDateTime>
#include <QString>

#include "varnel/model/baseline_cmd.h"
#include "varnel/model/local_cmd.h"

// One side's output in a compare screen: a recorded output of the session, a baseline kept on the
// server, or none.
using CompareItem = std::variant<std::monostate, LocalCmd, BaselineCmd>;

namespace CompareItems {

QDateTime timeOf(const LocalCmd& cmd);
// None for no item.
QDateTime timeOf(const CompareItem& item);
// The recorded command, or the baseline's; empty for no item.
QString commandOf(const CompareItem& item);
// "yyyy-MM-dd" and the 12-hour time with seconds, or "Select" for no item.
QString titleOf(const CompareItem& item);
// The very same record: a record by its table and time, a baseline by its location and time.
bool same(const CompareItem& a, const CompareItem& b);

} // namespace CompareItems
