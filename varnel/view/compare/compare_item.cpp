/*
 * Reads the time, command and title out of an output of either kind and tells whether two outputs
 * are one record. Holding no output is valid input throughout: such an item has an invalid time
 * and an empty command, and equals another empty item.
 */
#include "varnel/view/compare/compare_item.h"

#include "varnel/util/time_helper.h"

namespace CompareItems {

QDateTime timeOf(const LocalCmd& cmd)
{
    // The id counts microseconds: 5000999 gives 5000 ms, the rest being dropped.
    return QDateTime::fromMSecsSinceEpoch(cmd.id() / 1000);
}

QDateTime timeOf(const CompareItem& item)
{
    if (const auto* local = std::get_if<LocalCmd>(&item))
        return timeOf(*local);
    if (const auto* baseline = std::get_if<BaselineCmd>(&item))
        return baseline->executeTime;
    return {};
}

QString commandOf(const CompareItem& item)
{
    if (const auto* local = std::get_if<LocalCmd>(&item))
        return local->command;
    if (const auto* baseline = std::get_if<BaselineCmd>(&item))
        return baseline->command;
    return {};
}

QString titleOf(const CompareItem& item)
{
    if (std::holds_alternative<std::monostate>(item))
        return QStringLiteral("Select");
    return TimeHelper::ymdhms12(timeOf(item));
}

bool same(const CompareItem& a, const CompareItem& b)
{
    // The two kinds never match: a local record and a server baseline of the same moment are
    // different.
    if (const auto* left = std::get_if<LocalCmd>(&a)) {
        const auto* right = std::get_if<LocalCmd>(&b);
        return right && right->connId == left->connId && right->time == left->time;
    }
    if (const auto* left = std::get_if<BaselineCmd>(&a)) {
        const auto* right = std::get_if<BaselineCmd>(&b);
        return right && right->location == left->location && right->executeTime == left->executeTime;
    }
    return std::holds_alternative<std::monostate>(b);
}

} // namespace CompareItems
