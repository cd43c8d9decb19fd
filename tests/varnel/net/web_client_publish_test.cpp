/*
 * Publishes messages to a test server and checks both directions: the JSON body that arrives, and
 * how the reply or a failure ends up in the returned record. The tests start from the same small
 * request and add attachments or settings to it. Received bodies are read back from
 * deviceData.posts, where attachment contents are decoded and decompressed to compare them with
 * the source bytes. The last test also rewrites the configuration file to show that the shorter
 * send time-out applies to a publish and is gone for the next request.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/gunzip.h"
#include "tests/support/incident_server_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/varnel/net/web_fixture.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

namespace {

using json = nlohmann::ordered_json;

class WebClientPublishTest : public IncidentServerFixture {
protected:
    // Members not set here keep their defaults, which the expected body shows as an empty
    // mapPageId and runbookNodeId and a false createMessageNode.
    static PublishReq post()
    {
        PublishReq req;
        req.mapId = "m1";
        req.runbookId = "r1";
        req.devId = "d1";
        req.devName = "core";
        req.incidentId = "i1";
        req.headLine = "Head";
        req.message = "Message";
        req.note = "Note";
        req.showHeadLineInMap = true;
        return req;
    }
};

TEST_F(WebClientPublishTest, ABodyWithoutAttachmentsHasNoAttachmentsMember)
{
    const WebLogTail tail(core);
    const PublishRsp rsp = run(web->publish(post()));
    EXPECT_FALSE(rsp.hasError());
    EXPECT_EQ(rsp.runbookId, "r1");
    EXPECT_EQ(rsp.runbookCliNodeId, "node-1");
    EXPECT_EQ(rsp.runbookCliResultId, "");
    EXPECT_EQ(rsp.incidentMessageId, "message-1");
    // The JSON type keeps insertion order, so comparing the dumped text fixes the order of the
    // members as well as their values.
    EXPECT_EQ(deviceData.posts.at(0).dump(),
              R"({"mapInfo":{"mapId":"m1","mapPageId":""},"runbookId":"r1","runbookNodeId":"","devId":"d1","devName":"core",)"
              R"("incidentId":"i1","headLine":"Head","message":"Message","note":"Note","showHeadLineInMap":true,"createMessageNode":false})");
    EXPECT_EQ(scopeOf(only("/Varnel/Publish")), "T1/D1");
    const QStringList lines = tail.texts();
    EXPECT_TRUE(lines.contains("INFO request publish"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("INFO Post Varnel/Publish, 200"); }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("INFO publish response: "); }));
}

TEST_F(WebClientPublishTest, AttachmentsArriveInOrderAndDecodeToTheExactData)
{
    TempDir dir;
    const QString logPath = dir.path() + "/session.log";
    // The bytes include a NUL and two values that are never valid in UTF-8, so a log cut at the
    // NUL or converted as UTF-8 text would no longer match at the end.
    static const char raw[] = "login: admin\r\n\x00\xff\xfe binary tail";
    // The length comes from sizeof, less the closing terminator; strlen would stop at the NUL
    // inside the data.
    const QByteArray logBytes(raw, sizeof raw - 1);
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(logBytes);
    // Closing writes out the buffered bytes, which must be on disk before the attachment is made
    // from the path.
    file.close();

    PublishReq req = post();
    req.createMessageNode = true;
    const QString output = QString::fromUtf8("Interface  Status\nGi0/1  up  ✓\n");
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::OffsetFromUTC, -5 * 3600);
    req.attachments.append(PublishAttachment::forCommand("show int status", output, at));
    std::optional<PublishAttachment> log = PublishAttachment::forLogFile(logPath);
    ASSERT_TRUE(log);
    // The time is replaced so that the expected text is fixed, with an offset of 5 * 3600 + 1800 =
    // 19800 seconds, five and a half hours, to show what happens to a part of an hour.
    log->time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::OffsetFromUTC, 5 * 3600 + 1800);
    req.attachments.append(*log);
    const PublishRsp rsp = run(web->publish(req));
    EXPECT_EQ(rsp.runbookCliResultId, "result-1");

    const json& sent = deviceData.posts.at(0).at("attachments");
    ASSERT_EQ(sent.size(), 2u);
    QStringList keys;
    for (const auto& [key, value] : sent.at(0).items())
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys, (QStringList{"type", "name", "content", "isCompressed", "time"}));
    EXPECT_EQ(sent.at(0).at("type"), 1);
    EXPECT_EQ(sent.at(0).at("name"), "show int status");
    EXPECT_EQ(sent.at(0).at("isCompressed"), true);
    // The date is padded with zeros but the time is not, so 09:07:03 becomes 9:7:3. The offset is
    // the signed whole hours followed by 00: -18000 seconds is -5 hours, written -500.
    EXPECT_EQ(sent.at(0).at("time"), "2024-03-05 9:7:3-500");
    EXPECT_EQ(sent.at(1).at("type"), 2);
    EXPECT_EQ(sent.at(1).at("name"), "session.log");
    EXPECT_EQ(sent.at(1).at("time"), "2024-03-05 9:7:3+500"); // the half hour is dropped

    for (int i = 0; i < 2; ++i) {
        // Strict decoding returns an empty array on any invalid character, so the size check below
        // also catches malformed base64.
        const QByteArray gz = QByteArray::fromBase64(QByteArray::fromStdString(sent.at(i).at("content").get<std::string>()),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_GE(gz.size(), 2);
        // Every gzip stream starts with the bytes 1F 8B. The casts matter because a plain char may
        // be signed, and 8B would then compare as a negative number.
        EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1F);
        EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8B);
    }
    // The server side decompresses as the platform does.
    const auto content = [&sent](int i) {
        return gunzip(QByteArray::fromBase64(QByteArray::fromStdString(sent.at(i).at("content").get<std::string>())));
    };
    EXPECT_EQ(content(0), output.toUtf8());
    EXPECT_EQ(content(1), logBytes);
}

TEST_F(WebClientPublishTest, ReplyMembersMustBeTextsOrAbsentOrNull)
{
    // An absent or null member reads as an empty text without error, while a member of another
    // type, or data that is not an object, fails the reply with a message naming the key.
    const struct {
        const char* data; // null: no data member
        const char* error;
        const char* messageId;
    } cases[] = {
        {R"({"runbookId":"r","runbookCliNodeId":"n","runbookCliResultId":"c"})", nullptr, ""},
        {R"({"runbookId":"r","incidentMessageId":null})", nullptr, ""},
        {R"({"incidentMessageId":"m"})", nullptr, "m"},
        {R"({"runbookId":7})", "JSON key \"runbookId\": expected a text", ""},
        {R"([])", "JSON key \"data\": expected an object", ""},
        {nullptr, "No data.", ""},
    };
    for (const auto& c : cases) {
        // The route is set again in each round, so the reply follows the current case.
        server->route("POST", "/Varnel/Publish", [&c](const HubdeckRequest&) {
            return c.data ? HubdeckReply::ok(json::parse(c.data)) : HubdeckReply::okNoData();
        });
        const PublishRsp rsp = run(web->publish(post()));
        // No error is compared as an empty text on both sides, so one check covers the good and
        // the bad replies.
        EXPECT_EQ(rsp.errorMessage.value_or(""), c.error ? c.error : "") << (c.data ? c.data : "no data");
        EXPECT_EQ(rsp.incidentMessageId, c.messageId);
        // A failed reply must not leave a runbookId behind that looks like a result.
        if (c.error) {
            EXPECT_EQ(rsp.runbookId, "");
        }
    }
}

TEST_F(WebClientPublishTest, OnlyThePublishRequestGetsTheBigDataSendTimeout)
{
    // Small time-outs, the big-data one the smaller, and a server that stops reading bodies.
    const QString ini = core.fileSys.getConfigFile();
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[net]\r\ntimeout.conn=2\r\ntimeout.recv=30\r\nbigdata.timeout.send=1\r\n");
    file.close();
    // The order matters: the configuration is read again first, then the client takes its options
    // from it.
    core.config.reload();
    web->initOption();
    server->setStallReading(true);

    PublishReq req = post();
    PublishAttachment big;
    big.type = PublishAttachment::kSessionLog;
    // At 24 MiB the body is meant to exceed what the socket buffers can take; a small one would be
    // sent in full even though the server reads nothing, and no time-out would occur.
    big.content = QString(24 * 1024 * 1024, 'A');
    req.attachments.append(big);
    const WebLogTail tail(core);
    // The file gives seconds and the message milliseconds: bigdata.timeout.send=1 is reported as
    // 1000ms.
    EXPECT_EQ(run(web->publish(req)).errorMessage, "Sending timeout[1000ms]");
    EXPECT_TRUE(tail.texts().contains("ERROR publish response: Sending timeout[1000ms]"));
    // The next request, after the failed publish, has the normal send time-out again.
    SubmitCommandReq output;
    // The same large text is used again so that this request blocks while sending too. Its 2000ms
    // then shows which time-out was in force, and it matches timeout.conn=2.
    output.data = big.content;
    EXPECT_EQ(run(web->submitCommand(output)).errorMessage, "Sending timeout[2000ms]");
    EXPECT_EQ(web->http().options().sendTimeout, 2000);

    // Opening for writing only empties the file, so the reload that follows drops the short
    // time-outs from the configuration.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    core.config.reload();
}

} // namespace
