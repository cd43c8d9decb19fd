/*
 * Covers the small records around incidents: the folder tree with its search and size limits, the
 * runbook's creation time, the text of a schedule interval and the compressed attachments of a
 * publish request. Input is built in memory, apart from a log file written to a temporary
 * directory, and no server is needed. The attachment test undoes base64 and gzip again and
 * compares bytes, so the content is checked through a full round trip.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/gunzip.h"
#include "tests/support/temp_dir.h"
#include "varnel/net/incident_tree_info.h"
#include "varnel/net/publish_req.h"
#include "varnel/net/runbook_info.h"
#include "varnel/net/schedule_frequency.h"

namespace {

TEST(IncidentTreeInfoTest, SearchIsDepthFirstAndPathsJoinFromTheRoot)
{
    // Two folders share the name Pod, one a level deeper, so the result shows the search order.
    // Folder b has no children key at all, which is read without an error.
    const Json tree = Json::parse(R"({"folderType":0,"id":"root","name":"All","children":[
        {"folderType":1,"id":"a","name":"East","children":[{"folderType":1,"id":"a1","name":"Pod","children":[]}]},
        {"folderType":1,"id":"b","name":"Pod"}]})");
    const auto root = IncidentTreeInfo::fromJson(tree);
    ASSERT_EQ(root->children.size(), 2);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->children[0]->parent, root.get());

    // A condition that holds everywhere gives the root, so a node is tested before its children.
    EXPECT_EQ(root->getTreeNode([](const IncidentTreeInfo&) { return true; }), root.get());
    const IncidentTreeInfo* pod = root->getTreeNode([](const IncidentTreeInfo& f) { return f.name == "Pod"; });
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->id, "a1"); // deep in the first child before the second child
    EXPECT_EQ(pod->getFullPath(), "All/East/Pod");
    EXPECT_EQ(root->getFullPath(), "All");
    EXPECT_EQ(root->getTreeNode([](const IncidentTreeInfo& f) { return f.id == "zz"; }), nullptr);

    for (const char* bad : {R"({"folderType":"0","id":"r","name":"x"})", R"({"folderType":0,"name":"x"})",
                            R"({"folderType":0,"id":"r","name":"x","children":[1]})"})
        EXPECT_THROW(IncidentTreeInfo::fromJson(Json::parse(bad)), JsonError) << bad;
}

TEST(IncidentTreeInfoTest, AHostileTreeIsCutAtTheDepthAndNodeLimits)
{
    // Nested far deeper than the limit: built iteratively, read without exhausting the stack.
    Json deep = Json::parse(R"({"folderType":0,"id":"leaf","name":"leaf"})");
    for (int i = 0; i < 5000; ++i) {
        Json parent = Json::object();
        parent["folderType"] = 0;
        parent["id"] = "f" + std::to_string(i);
        parent["name"] = "f";
        // Moving matters here: a copy would duplicate the whole chain built so far at every pass.
        parent["children"] = Json::array({std::move(deep)});
        deep = std::move(parent);
    }
    const auto root = IncidentTreeInfo::fromJson(deep);
    // The root is depth 1, and with one child in each folder, following the first child reaches
    // the cut. The input has 5001 levels, counting the leaf.
    int depth = 1;
    for (const IncidentTreeInfo* folder = root.get(); !folder->children.isEmpty(); folder = folder->children.first().get())
        ++depth;
    EXPECT_EQ(depth, IncidentTreeInfo::maxDepth);

    Json wide = Json::parse(R"({"folderType":0,"id":"root","name":"All","children":[]})");
    for (int i = 0; i < IncidentTreeInfo::maxNodes + 50; ++i)
        wide["children"].push_back(Json::parse(R"({"folderType":1,"id":"c","name":"c"})"));
    // Of the maxNodes + 50 children, 51 are dropped.
    EXPECT_EQ(IncidentTreeInfo::fromJson(wide)->children.size(), IncidentTreeInfo::maxNodes - 1) << "the root counts too";
}

TEST(RunbookInfoTest, CreationTimeMustBeAnIsoDateTime)
{
    // A time without a zone passes, but month 13 fails although the text has the right shape. An
    // accepted time is kept as the text it was, with its fraction and offset.
    const struct {
        const char* time;
        bool ok;
    } cases[] = {{"2024-03-05T01:07:03Z", true}, {"2024-03-05T01:07:03.123+08:00", true},
                 {"2024-03-05T01:07:03", true},  {"yesterday", false},
                 {"", false},                    {"2024-13-05T01:07:03Z", false}};
    for (const auto& c : cases) {
        Json map = Json::parse(R"({"_id":"r","name":"n","createInfo":{}})");
        map["createInfo"]["dateTime"] = c.time;
        RunbookInfo runbook;
        if (c.ok) {
            EXPECT_NO_THROW(runbook.loadFromJson(map)) << c.time;
            EXPECT_EQ(runbook.dateTime, c.time);
        } else {
            EXPECT_THROW(runbook.loadFromJson(map), JsonError) << c.time;
        }
    }
}

TEST(ScheduleFrequencyTest, IntervalStringTable)
{
    // The plural s comes only above one, so 0 gives "0 week". It is put after the whole unit text,
    // hence "unknown unit 7s".
    const struct {
        int interval;
        int unit;
        const char* text;
    } cases[] = {{1, 1, "1 hour"}, {2, 2, "2 days"}, {0, 3, "0 week"}, {3, 7, "3 unknown unit 7s"}, {1, 0, "1 unknown unit 0"}};
    for (const auto& c : cases) {
        ScheduleFrequency frequency;
        frequency.interval = c.interval;
        frequency.unit = c.unit;
        EXPECT_EQ(frequency.getIntervalString(), c.text);
    }
}

TEST(PublishAttachmentTest, ContentIsBase64OfGzipOfTheExactBytes)
{
    // The text has CR LF, multi-byte characters and one outside the basic plane, so a changed line
    // end or a lossy conversion would show in the comparison.
    const QString output = QString::fromUtf8("show ip int brief\r\nGi0/1  up  ÄÖ 日本 \xF0\x9F\x98\x80\n").repeated(50);
    const PublishAttachment command = PublishAttachment::forCommand("show ip int brief", output, QDateTime());
    EXPECT_EQ(command.type, 1);
    EXPECT_TRUE(command.isCompressed);
    EXPECT_FALSE(command.content.contains('\n'));
    // With this option bad base64 decodes to an empty array, which the size check below stops
    // before the first bytes are read; a gzip header is 10 bytes long.
    const QByteArray gz = QByteArray::fromBase64(command.content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_GE(gz.size(), 10);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8B);
    EXPECT_EQ(gunzip(gz), output.toUtf8());

    TempDir dir;
    const QString path = dir.path() + "/core-20240305.log";
    QByteArray bytes;
    // 7919 is odd, so the products run through all 256 remainders before they repeat: 0, 239, 222
    // and so on.
    for (int i = 0; i < 70000; ++i)
        bytes.append(static_cast<char>((i * 7919) % 256)); // every byte value, CR and NUL included
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const std::optional<PublishAttachment> log = PublishAttachment::forLogFile(path);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->type, 2);
    EXPECT_EQ(log->name, "core-20240305.log");
    EXPECT_EQ(gunzip(QByteArray::fromBase64(log->content.toLatin1())), bytes);
    EXPECT_FALSE(PublishAttachment::forLogFile(dir.path() + "/missing.log"));

    EXPECT_EQ(gunzip(QByteArray::fromBase64(PublishAttachment::compress({}).toLatin1())), QByteArray());
}

} // namespace
