/*
 * Checks the bodies, paths and log lines of the calls that store command outputs and tags, and the
 * web page address that a keyword search opens. The tests pass fixed times and texts, then compare
 * the JSON the server received as text, so key order counts as well. Tag times depend on the
 * process's time zone, which a scoped helper changes and puts back. Search goes through a stored
 * opener and a toast callback, whose calls are collected in lists instead of opening a browser.
 */
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "tests/support/incident_server_fixture.h"
#include "tests/varnel/net/web_fixture.h"

namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono;

// The process's local zone for one test (POSIX form: "XYZ-8" is eight hours east of UTC).
class ScopedZone {
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. tzset makes the C library read the new zone.
    explicit ScopedZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Runs on an early return from a failed ASSERT too, so the zone does not leak into later
    // tests.
    ~ScopedZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Kept apart from m_old because an unset TZ and an empty one are different states and must be
    // restored differently.
    bool m_had = false;
    std::string m_old;
};

// 2024-03-05 01:07:03 UTC and the given microseconds.
HistoryTime at(int micros)
{
    return sys_days(year(2024) / 3 / 5) + hours(1) + minutes(7) + seconds(3) + microseconds(micros);
}

class WebClientHistoryTest : public IncidentServerFixture {};

TEST_F(WebClientHistoryTest, AnOutputIsAnArrayOfOneWithItsUtcTimeAndUtf16Length)
{
    // Whole milliseconds give three digits, anything finer six: 123000 becomes .123 and 1 becomes
    // .000001. Length counts UTF-16 units, not bytes: "up " is 3 and the emoji 2, so 5, though the
    // UTF-8 text has 7 bytes.
    const struct {
        int micros;
        const char* data;
        const char* time;
        int length;
    } cases[] = {
        {123000, "abcde", "2024-03-05T01:07:03.123Z", 5},
        {123456, "up \xF0\x9F\x98\x80", "2024-03-05T01:07:03.123456Z", 5}, // the emoji counts 2
        {0, "", "2024-03-05T01:07:03.000Z", 0},
        {1, "\xC3\xA4", "2024-03-05T01:07:03.000001Z", 1},
    };
    for (const auto& c : cases) {
        server->clearRequests();
        SubmitCommandReq req;
        req.devId = "d1";
        req.name = "show ver";
        req.data = QString::fromUtf8(c.data);
        req.time = at(c.micros);
        const WebRsp rsp = run(web->submitCommand(req));
        EXPECT_FALSE(rsp.hasError());
        json expected = json::array({json::object()});
        expected[0]["devId"] = "d1";
        expected[0]["time"] = c.time;
        expected[0]["name"] = "show ver";
        expected[0]["data"] = c.data;
        expected[0]["type"] = "cmd";
        expected[0]["length"] = c.length;
        EXPECT_EQ(bodyOf("/Pellorin/UpdateToHistory").dump(), expected.dump());
    }
    // The history is not cleared between the cases, so the four outputs add up.
    EXPECT_EQ(deviceData.history.size(), 4u);
}

TEST_F(WebClientHistoryTest, TagsCarryTheLocalTimeWithItsWholeHourOffset)
{
    // The sign in TZ is reversed: XYZ-8 moves 01:07:03 UTC to 9:7:3 with +800, and XYZ+5 to 20:7:3
    // on the day before with -500. Numbers in the time are not padded. XYZ-5:30 shifts the time by
    // the half hour as well, to 6:37:3, but its offset keeps the hours alone, +500.
    const struct {
        const char* zone;
        const char* dataTime;
    } zones[] = {{"XYZ-8", "2024-03-05 9:7:3+800"}, {"XYZ+5", "2024-03-04 20:7:3-500"},
                 {"UTC0", "2024-03-05 1:7:3+000"}, {"XYZ-5:30", "2024-03-05 6:37:3+500"}};
    for (const auto& z : zones) {
        const ScopedZone zone(z.zone);
        // Without this reset the tags of the previous zone would still be there and the count of 2
        // would fail.
        deviceData.tags = json::array();
        SubmitTagReq req;
        req.devId = "d1";
        req.name = "show ver";
        req.time = at(123456);
        TagInfo manual;
        manual.id = "t1";
        manual.type = TagType::Manual;
        manual.tagName = "golden";
        manual.tagDesc = "after the fix";
        // A copy that differs in id and type alone, so the two stored tags show Manual sent as 2
        // and Auto as 1.
        TagInfo automatic = manual;
        automatic.id = "t2";
        automatic.type = TagType::Auto;
        req.tags = {manual, automatic};
        EXPECT_FALSE(run(web->submitTag(req)).hasError());
        ASSERT_EQ(deviceData.tags.size(), 2u);
        EXPECT_EQ(deviceData.tags.at(0).dump(),
                  std::string(R"({"devId":"d1","name":"show ver","dataTime":")") + z.dataTime
                      + R"(","ID":"t1","type":2,"dataStore":1,"tagName":"golden","tagDesc":"after the fix"})");
        EXPECT_EQ(deviceData.tags.at(1).at("type"), 1);
        EXPECT_EQ(deviceData.tags.at(1).at("dataStore"), 1);
    }
    // A request without tags is still sent, with an empty array as its body.
    server->clearRequests();
    run(web->submitTag(SubmitTagReq()));
    EXPECT_EQ(only("/Pellorin/AddUserTags").body, "[]");
}

TEST_F(WebClientHistoryTest, DeleteSendsNoBodyAndNoDataIsSuccess)
{
    // The slash in t/1 must travel as %2F. The server decodes it back, which is why the recorded
    // path shows it plain while the raw target shows it encoded.
    deviceData.tags = json::parse(R"([{"ID":"t/1"},{"ID":"t2"}])");
    const WebLogTail tail(core);
    EXPECT_FALSE(run(web->deleteTag("t/1")).hasError());
    const HubdeckRequest request = only("/Pellorin/DeleteUserTag/t/1");
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_TRUE(request.target.endsWith("/Pellorin/DeleteUserTag/t%2F1"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(deviceData.tags.dump(), R"([{"ID":"t2"}])");
    EXPECT_TRUE(tail.texts().contains("INFO request delete tag"));

    // A failure is the record's text, never an exception, for all three.
    const WebRsp missing = run(web->deleteTag("t9"));
    EXPECT_EQ(missing.errorMessage, "No tag t9.");
    // Status 401 outranks the text in the reply: the server says "x", but the caller gets the
    // fixed disconnected sentence.
    for (const char* path : {"/Pellorin/UpdateToHistory", "/Pellorin/AddUserTags"})
        server->route("POST", path, [](const HubdeckRequest&) { return HubdeckReply::fail(401, "x", 401); });
    const QString disconnected = "Your Corvane connection has been disconnected. Please log in again.";
    EXPECT_EQ(run(web->submitCommand(SubmitCommandReq())).errorMessage, disconnected);
    EXPECT_EQ(run(web->submitTag(SubmitTagReq())).errorMessage, disconnected);
    const QStringList lines = tail.texts();
    EXPECT_TRUE(lines.contains("ERROR request submit cmd response: " + disconnected));
    EXPECT_TRUE(lines.contains("ERROR request submit tag response: " + disconnected));
}

TEST_F(WebClientHistoryTest, WebSearchHandsTheFormEncodedKeywordToTheWebPage)
{
    server->route("POST", "/auth/exchange/ticket/apply", [](const HubdeckRequest&) { return HubdeckReply::ok("web-ticket-1"); });
    web->setClientServerUrl(server->origin());
    web->setApiServerUrl(server->baseUrl());
    web->setAccessToken(kToken);
    const WebScope scope{"T1", "D1"};
    QList<QUrl> opened;
    web->setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    QStringList toasts;
    const WebClient::ToastShow toast = [&toasts](const QString& text) { toasts.append(text); };
    // Undoes one level of encoding and returns the page with its own query still encoded. It needs
    // an opened address, since last() must not be called on an empty list.
    const auto redirect = [&opened] {
        return QUrlQuery(opened.last().query(QUrl::FullyEncoded)).queryItemValue("redirect_url", QUrl::FullyDecoded);
    };

    run(web->globalSearchFromOmbrel({}, toast, "show ip&mask", scope));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last().path(), "/authorize.html");
    // The page's own query is form-encoded, then the whole page once more as the redirect.
    EXPECT_EQ(redirect(), "desktop.html?t=T1&d=D1&ac=search&ap=show+ip%26mask");
    // Encoding the page a second time turns + into %2B and %26 into %2526. One pass less and the &
    // of the keyword would split the page's query.
    EXPECT_TRUE(opened.last().query(QUrl::FullyEncoded).endsWith("ap%3Dshow%2Bip%2526mask")) << opened.last().toString().toStdString();
    EXPECT_TRUE(toasts.isEmpty());

    // Exactly 256 characters is still within the limit, so no toast appears.
    const QString exact(256, 'k');
    run(web->globalSearchFromOmbrel({}, toast, exact, scope));
    EXPECT_TRUE(redirect().endsWith("ap=" + exact));
    EXPECT_TRUE(toasts.isEmpty());

    // 257 characters: a toast, and the first 256 searched; a pair at the cut is left out whole.
    run(web->globalSearchFromOmbrel({}, toast, exact + "x", scope));
    EXPECT_TRUE(redirect().endsWith("ap=" + exact));
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // 255 letters and a two-unit emoji make 257. A plain cut at 256 would leave half a surrogate
    // pair, so the result ends after the 255 letters.
    run(web->globalSearchFromOmbrel({}, toast, QString(255, 'k') + smile, scope));
    EXPECT_TRUE(redirect().endsWith("ap=" + QString(255, 'k')));
    EXPECT_EQ(toasts, QStringList(2, "The length of search key word cannot exceed 256 characters."));
}

} // namespace
