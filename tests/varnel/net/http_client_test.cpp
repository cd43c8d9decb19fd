#include "varnel/net/http_client.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/temp_dir.h"
#include "tests/varnel/net/web_fixture.h"
#include "varnel/net/transport_failure.h"

using json = nlohmann::ordered_json;
using Scheme = HubdeckServer::Scheme;

class HttpClientTest : public WebFixture {
protected:
    HttpOptions options(int connectMs = 5000, int sendMs = 5000, int receiveMs = 5000) const
    {
        HttpOptions result;
        result.baseUrl = server->baseUrl();
        result.connectTimeout = connectMs;
        result.sendTimeout = sendMs;
        result.receiveTimeout = receiveMs;
        return result;
    }

    // The text of the failure of one request, or "" when it succeeded.
    QString failureOf(QCoro::Task<HttpReply>&& task)
    {
        try {
            run(std::move(task));
        } catch (const TransportFailure& failure) {
            return failure.cause() ? failure.cause()->message : QString("no cause");
        }
        return {};
    }
};

TEST_F(HttpClientTest, MakeUrlJoinsBaseAndPath)
{
    const struct {
        const char* base;
        const char* path;
        const char* url;
    } cases[] = {
        {"https://h/api/", "/x", "https://h/api/x"},
        {"https://h/api/", "x", "https://h/api/x"},
        {"https://h/api", "/x", "https://h/api/x"},
        {"https://h:8443/api/", "x//y", "https://h:8443/api/x/y"},
        {"https://h/api/", "a/../b/./c", "https://h/api/b/c"},
        {"https://h/api/", "http://other/y", "http://other/y"},
        {"https://h/api/", "https://other/y//z", "https://other/y//z"},
        // A second ":/" leaves every "//" alone.
        {"https://h/", "x?u=http://o//p", "https://h/x?u=http://o//p"},
        {"http://h/", "p/a%2Fb?key=a%26b", "http://h/p/a%2Fb?key=a%26b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::makeUrl(c.base, c.path).toEncoded(), QByteArray(c.url)) << c.base << " + " << c.path;
}

TEST_F(HttpClientTest, DecodeReadsJsonOnlyForJsonTypes)
{
    const struct {
        QByteArray contentType;
        QByteArray body;
        bool isJson;
    } cases[] = {
        {"application/json; charset=utf-8", R"({"a":1})", true},
        {"Application/JSON", "[1,2]", true},
        {"text/json", "\"x\"", true},
        {"application/problem+json", "{}", true},
        {"text/plain", R"({"a":1})", false},
        {"text/html", "<html></html>", false},
        {"", R"({"a":1})", false},
        {"application/json", "", false},
        {"application/json", "{bad", false},
    };
    for (const auto& c : cases) {
        const HttpReply reply = HttpReply::decode(200, "OK", QUrl("http://h/"), c.body, c.contentType);
        EXPECT_EQ(reply.json.has_value(), c.isJson) << c.contentType.constData() << " " << c.body.constData();
        EXPECT_EQ(reply.text, QString::fromUtf8(c.body));
    }
    const HttpReply broken = HttpReply::decode(200, "OK", QUrl(), "a\xff" "b", "text/plain");
    EXPECT_EQ(broken.text, QString("a") + QChar(0xFFFD) + "b");
}

TEST_F(HttpClientTest, EachTimeOutEndsTheRequestWithItsText)
{
    // Connecting: a TLS server that accepts and never answers the handshake.
    serve(Scheme::https);
    server->setStallHandshake(true);
    EXPECT_EQ(failureOf(web->http().send("GET", "x", std::nullopt, options(300, 5000, 5000))),
              "Connecting timed out [300ms]");

    // Sending: a server that never reads, so the body backs up into the client.
    serve(Scheme::http);
    server->setStallReading(true);
    EXPECT_EQ(failureOf(web->http().send("POST", "x", QByteArray(64 * 1024 * 1024, 'x'), options(5000, 300, 5000))),
              "Sending timeout[300ms]");

    // Receiving: the reply comes later than the idle limit.
    serve(Scheme::http);
    server->route("GET", "/slow", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok("late");
        reply.delayMs = 1500;
        return reply;
    });
    EXPECT_EQ(failureOf(web->http().send("GET", "slow", std::nullopt, options(5000, 5000, 300))),
              "Receiving data timeout[300ms]");
    // A reply within the limit passes.
    server->route("GET", "/soon", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok("soon");
        reply.delayMs = 100;
        return reply;
    });
    EXPECT_EQ(failureOf(web->http().send("GET", "soon", std::nullopt, options(5000, 5000, 1000))), "");
}

TEST_F(HttpClientTest, FollowsAtMostFiveRedirects)
{
    serve(Scheme::http);
    server->route("GET", "/hop/{n}", [](const HubdeckRequest& request) {
        const int n = request.params.value("n").toInt();
        if (n == 0)
            return HubdeckReply::ok("end");
        return HubdeckReply::redirect(302, "/hop/" + QString::number(n - 1));
    });
    const HttpReply reply = run(web->http().send("GET", "hop/5", std::nullopt, options()));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.url.path(), "/hop/0");
    EXPECT_NE(failureOf(web->http().send("GET", "hop/6", std::nullopt, options())), "");
}

TEST_F(HttpClientTest, StatusOutsideSuccessKeepsTheReply)
{
    serve(Scheme::http);
    server->route("GET", "/gone", [](const HubdeckRequest&) { return HubdeckReply::fail(7, "gone", 404); });
    try {
        run(web->http().send("GET", "gone", std::nullopt, options()));
        FAIL() << "a 404 passed";
    } catch (const TransportFailure& failure) {
        EXPECT_EQ(failure.cause()->message, "Http status error [404]");
        ASSERT_TRUE(failure.reply());
        EXPECT_EQ(failure.reply()->status, 404);
        EXPECT_TRUE(failure.reply()->isJsonObject());
    }
}

TEST_F(HttpClientTest, ClosedConnectionIsATransportFailure)
{
    serve(Scheme::http);
    server->route("GET", "/drop", [](const HubdeckRequest&) {
        HubdeckReply reply;
        reply.closeWithoutReply = true;
        return reply;
    });
    try {
        run(web->http().send("GET", "drop", std::nullopt, options()));
        FAIL() << "a dropped connection passed";
    } catch (const TransportFailure& failure) {
        ASSERT_TRUE(failure.cause());
        EXPECT_FALSE(failure.cause()->message.isEmpty());
        EXPECT_FALSE(failure.reply());
    }
}

TEST_F(HttpClientTest, OversizedReplyIsDropped)
{
    serve(Scheme::http);
    server->route("GET", "/big", [](const HubdeckRequest&) {
        return HubdeckReply::text(200, QByteArray(64 * 1024, 'x'), "text/plain");
    });
    HttpOptions limited = options();
    limited.maxReplyBytes = 1000;
    try {
        run(web->http().send("GET", "big", std::nullopt, limited));
        FAIL() << "an oversized reply passed";
    } catch (const TransportFailure& failure) {
        ASSERT_TRUE(failure.cause());
        EXPECT_EQ(failure.cause()->message, "Reply too large [over 1000 bytes]");
    }
    const HttpReply whole = run(web->http().send("GET", "big", std::nullopt, options()));
    EXPECT_EQ(whole.text.size(), 64 * 1024);
}

TEST_F(HttpClientTest, RequestTakesItsOptionsWhenItStarts)
{
    serve(Scheme::http);
    server->route("GET", "/wait", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok(1);
        reply.delayMs = 200;
        return reply;
    });
    HttpOptions& base = web->http().options();
    base = options();
    base.headers = {{"TenantGuid", "first"}};
    QCoro::Task<HttpReply> pending = web->http().send("GET", "wait", std::nullopt, base);
    base.headers = {{"TenantGuid", "second"}};
    run(std::move(pending));
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().first().header("TenantGuid"), "first");
    // The default content type goes out when the headers name none.
    EXPECT_EQ(server->requests().first().header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWithAWholeReply)
{
    serve(Scheme::http);
    server->route("GET", "/icon.png", [](const HubdeckRequest&) {
        return HubdeckReply::text(200, QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png");
    });
    server->route("GET", "/broken.png", [](const HubdeckRequest&) { return HubdeckReply::html(500, "<b>down</b>"); });
    TempDir dir;
    const QString file = dir.file("icons/sub/1.png");
    EXPECT_TRUE(run(web->http().download("icon.png", file, options())));
    EXPECT_EQ(TempDir::read(file), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(run(web->http().download("broken.png", file, options())));
    EXPECT_EQ(TempDir::read(file), QByteArray("\x89PNG\r\n\x1a\n", 8));
}
