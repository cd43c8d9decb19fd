/*
 * Checks how tag records turn into the data the chips display: order is kept, the type becomes the
 * manual flag, and the operation time becomes text.
 */
#include "varnel/widget/tag_chips.h"

#include <gtest/gtest.h>

namespace {

TEST(TagChipsTest, PlatformTagsBecomeWhatTheChipsShow)
{
    TagInfo automatic{.id = "t1", .type = TagType::Auto, .tagName = "golden", .tagDesc = "after upgrade", .opUser = "system",
                      .opTime = QDateTime(QDate(2024, 3, 7), QTime(21, 5, 3))};
    // A copy that differs only in id and type, so the manual flag can come from nothing but those.
    TagInfo manual = automatic;
    manual.id = "t2";
    manual.type = TagType::Manual;
    const QList<CVTagInfo> chips = TagChips::infos({automatic, manual});
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(0).id, "t1");
    EXPECT_FALSE(chips.at(0).manual);
    EXPECT_TRUE(chips.at(1).manual);
    EXPECT_EQ(chips.at(0).name, "golden");
    EXPECT_EQ(chips.at(0).description, "after upgrade");
    EXPECT_EQ(chips.at(0).creator, "system");
    // 21:05:03 becomes 9:05:03 PM: a twelve-hour clock whose hour has no leading zero, while
    // minutes and seconds keep theirs.
    EXPECT_EQ(chips.at(0).createTime, "2024-03-07 9:05:03 PM");
}

} // namespace
