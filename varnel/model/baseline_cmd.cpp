/*
 * Builds the JSON of a history query and reads the entries that come back. BaselineCmd::fromJson
 * checks the required fields, then has readTags go over the tag array once per type, so that
 * automatic tags end up before manual ones. Malformed values raise JsonError and so abandon the
 * whole entry.
 */
#include "varnel/model/baseline_cmd.h"

#include <algorithm>
#include <string>

#include "varnel/util/time_helper.h"

namespace {

QDateTime readTime(const Json& map, const char* key)
{
    const std::optional<QDateTime> time = TimeHelper::fromIso8601(JsonUtil::getRequiredString(map, key));
    if (!time)
        throw JsonError(std::string("JSON key \"") + key + "\": expected an ISO 8601 date and time");
    return *time;
}

TagType readTagType(const Json& tag)
{
    // The wire counts from 1 and the enum from 0: 1 becomes 0, 2 becomes 1, while 3 becomes 2 and
    // is refused.
    const int position = JsonUtil::getRequiredInt(tag, "tagType") - 1;
    if (position != 0 && position != 1)
        throw JsonError("JSON key \"tagType\": expected 1 or 2");
    return static_cast<TagType>(position);
}

TagInfo readTag(const Json& tag, TagType type)
{
    TagInfo info;
    info.id = JsonUtil::getRequiredString(tag, "ID");
    info.type = type;
    info.tagName = JsonUtil::getRequiredString(tag, "tagName");
    info.tagDesc = JsonUtil::getRequiredString(tag, "tagDesc");
    const Json& operate = JsonUtil::getRequiredObject(tag, "operateInfo");
    info.opUser = JsonUtil::getRequiredString(operate, "opUser");
    JsonUtil::getStringValue(operate, "opUserId"); // not kept, but a text when present
    info.opTime = readTime(operate, "opTime");
    return info;
}

// Earliest first; among tags of the same time the automatic "Current" leads and manual tags go
// by name.
bool tagBefore(const TagInfo& a, const TagInfo& b)
{
    if (a.opTime != b.opTime)
        return a.opTime < b.opTime;
    // Checking only a's type is enough because readTags sorts lists of a single type. Two tags
    // both named Current compare as equal, which keeps this a valid sort order.
    if (a.type == TagType::Manual)
        return a.tagName < b.tagName;
    const QString current = QStringLiteral("Current");
    return a.tagName == current && b.tagName != current;
}

QList<TagInfo> readTags(const Json& tags, TagType type)
{
    QList<TagInfo> out;
    for (const Json& tag : tags) {
        // The type is checked for each tag in both passes, but the other fields are read only in
        // the pass of the tag's own type.
        if (readTagType(tag) == type)
            out.append(readTag(tag, type));
    }
    // Automatic tags of equal time other than "Current" have no order of their own; the stable
    // sort leaves them as the server sent them.
    std::stable_sort(out.begin(), out.end(), tagBefore);
    return out;
}

} // namespace

Json BaselineCmdReq::toJson() const
{
    Json timeAround = Json::object();
    // Asks for five more than the caller wants: a count of 10 gives a page size of 15.
    timeAround["pageSize"] = count + 5;
    timeAround["time"] = nullptr;
    Json out = Json::object();
    out["devId"] = devId.toStdString();
    out["name"] = name.toStdString();
    out["sourceType"] = 2;
    out["taskId"] = nullptr;
    out["withData"] = false;
    out["devSubType"] = devSubType;
    out["timeAround"] = std::move(timeAround);
    return out;
}

std::optional<BaselineCmd> BaselineCmd::fromJson(const Json& entry)
{
    BaselineCmd out;
    out.command = JsonUtil::getRequiredString(entry, "command");
    out.executeTime = readTime(entry, "executeTime");
    const auto location = entry.find("location");
    out.location = JsonUtil::toText(location == entry.end() ? Json() : *location);
    // A missing or null list drops the entry, while an empty array keeps it without tags. The
    // command and time were read before, so a fault there throws even for an entry without tags.
    const auto tags = entry.find("tags");
    if (tags == entry.end() || tags->is_null())
        return std::nullopt;
    if (!tags->is_array())
        throw JsonError("JSON key \"tags\": expected an array");
    out.tags = readTags(*tags, TagType::Auto) + readTags(*tags, TagType::Manual);
    return out;
}
