/*
 * Converts platform tags to the kit's chip records, one for one and in the same order; a tag of a
 * type other than Manual gets manual = false.
 */
#include "varnel/widget/tag_chips.h"

#include "varnel/util/time_helper.h"

namespace TagChips {

CVTagInfo info(const TagInfo& tag)
{
    return {.id = tag.id,
            .manual = tag.type == TagType::Manual,
            .name = tag.tagName,
            .description = tag.tagDesc,
            .creator = tag.opUser,
            .createTime = TimeHelper::ymdhms12(tag.opTime)};
}

QList<CVTagInfo> infos(const QList<TagInfo>& tags)
{
    QList<CVTagInfo> out;
    out.reserve(tags.size());
    for (const TagInfo& tag : tags)
        out.append(info(tag));
    return out;
}

} // namespace TagChips
