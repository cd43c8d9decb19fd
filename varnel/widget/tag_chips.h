#pragma once

#include <QList>

#include "varnel/model/tag_info.h"
#include "varnel/widget/cv/cv_tag_info.h"

// What the kit's tag chips show of the platform's tags.
namespace TagChips {

CVTagInfo info(const TagInfo& tag);
QList<CVTagInfo> infos(const QList<TagInfo>& tags);

} // namespace TagChips
