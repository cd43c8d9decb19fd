/*
 * Runs the HTTP client against a local server whose routes delay, drip, redirect or drop their
 * replies, and checks what each request reports. send starts a request and hands back a task, run
 * waits for it, and failureOf turns the outcome into a text that is empty on success. The options
 * carry the current server's base URL, so a test calls serve before it builds them; the tests for
 * joining URLs and decoding replies need no server.
 */
#include "varnel/net/http_client.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/net/web_fixture.h"
#include "varnel/net/transport_failure.h"

using json = nlohmann::ordered_json;
using Scheme = HubdeckServer::Scheme;

class HttpClientTest : public WebFixture {
protected:
    // The defaults are long enough that a test can shorten one limit and know that the failure
    // text names that one. Call it after serve, as it reads the running server's address.
    HttpOptions options(int connectMs = 5000, int sendMs = 5000, int receiveMs = 5000) const
    {
        HttpOptions result;
        result.baseUrl = server->baseUrl();
        result.connectTimeout = connectMs;
        result.sendTimeout = sendMs;
        result.receiveTimeout = receiveMs;
        return result;
    }

    // A route whose reply comes after the delay.
    void serveLate(const QString& path, int delayMs)
    {
        // The delay is captured by value, because the handler runs after serveLate has returned.
        openRoute("GET", path, [delayMs](const HubdeckRequest&) {
            HubdeckReply reply = HubdeckReply::ok(1);
            reply.delayMs = delayMs;
            return reply;
        });
    }

    // The text of the failure of one request, or "" when it succeeded.
    QString failureOf(QCoro::Task<HttpReply>&& task)
    {
        try {
            // The reply is thrown away here. An exception other than TransportFailure is not
            // caught and fails the test.
            run(std::move(task));
        } catch (const TransportFailure& failure) {
            return failure.cause() ? failure.cause()->message : QString("no cause");
        }
        return {};
    }
};

TEST_F(HttpClientTest, MakeUrlJoinsBaseAndPath)
{
    // One slash joins base and path whether each side brings its own or not, doubled slashes
    // shrink to one, and dot segments are resolved: a/../b/./c becomes b/c. A path with its own
    // scheme replaces the base altogether.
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
    // The encoded form is compared so that %2F and %26 stay visible; decoded, they would turn into
    // a path separator and a parameter separator.
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::makeUrl(c.base, c.path).toEncoded(), QByteArray(c.url)) << c.base << " + " << c.path;
}

TEST_F(HttpClientTest, DecodeReadsJsonOnlyForJsonTypes)
{
    // The content type decides, whatever its case or parameters, and a +json suffix counts too. A
    // body that looks like JSON under another type stays text, and an empty or malformed body
    // under a JSON type falls back to text without being marked unreadable.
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
        EXPECT_EQ(reply.json != nullptr, c.isJson) << c.contentType.constData() << " " << c.body.constData();
        // The body is held once: as JSON or as text.
        EXPECT_EQ(reply.text, c.isJson ? QString() : QString::fromUtf8(c.body));
        EXPECT_FALSE(reply.unreadable);
    }
    // The literal is split because a b right after \xff would be read as one more hex digit. The
    // byte is not valid UTF-8 and becomes U+FFFD, both in plain text and, below, inside a JSON
    // string.
    const HttpReply broken = HttpReply::decode(200, "OK", QUrl(), "a\xff" "b", "text/plain");
    EXPECT_EQ(broken.text, QString("a") + QChar(0xFFFD) + "b");
    const HttpReply brokenJson = HttpReply::decode(200, "OK", QUrl(), "{\"a\":\"x\xffy\"}", "application/json");
    ASSERT_TRUE(brokenJson.isJsonObject());
    EXPECT_EQ(QString::fromStdString(brokenJson.json->at("a").get<std::string>()), QString("x") + QChar(0xFFFD) + "y");

    // Copies of a reply share its body.
    const HttpReply copy = brokenJson;
    EXPECT_EQ(copy.json.get(), brokenJson.json.get());

    // Nested past the limit: neither JSON nor text, only unreadable.
    const HttpReply deep = HttpReply::decode(200, "OK", QUrl(), QByteArray(100000, '['), "application/json");
    EXPECT_FALSE(deep.json);
    EXPECT_TRUE(deep.text.isEmpty());
    EXPECT_TRUE(deep.unreadable);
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
    // The body has to be far larger than the socket buffers. A small one would fit into them and
    // count as sent, and then the receive limit would be the one to run out.
    server->setStallReading(true);
    EXPECT_EQ(failureOf(web->http().send("POST", "x", QByteArray(64 * 1024 * 1024, 'x'), options(5000, 300, 5000))),
              "Sending timeout[300ms]");

    // Receiving: the reply comes later than the idle limit.
    serve(Scheme::http);
    serveLate("/slow", 1500);
    EXPECT_EQ(failureOf(web->http().send("GET", "slow", std::nullopt, options(5000, 5000, 300))),
              "Receiving data timeout[300ms]");
    // A reply within the limit passes.
    serveLate("/soon", 100);
    EXPECT_EQ(failureOf(web->http().send("GET", "soon", std::nullopt, options(5000, 5000, 1000))), "");
}

TEST_F(HttpClientTest, ReceiveTimeOutBoundsTheWholeReply)
{
    serve(Scheme::http);
    // Forty bytes in fours make ten pieces. At 1500 ms apart they need more than 13 seconds,
    // though no single pause reaches the 2000 ms limit; at 20 ms they are through in about a fifth
    // of a second.
    const struct {
        const char* name;
        int intervalMs;
        const char* failure;
    } cases[] = {
        // Each pause is shorter than the time-out, the whole reply longer.
        {"four bytes each 1.5 s", 1500, "Receiving data timeout[2000ms]"},
        {"four bytes each 20 ms", 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openRoute("GET", "/drip", [&c](const HubdeckRequest&) {
            HubdeckReply reply = HubdeckReply::text(200, QByteArray(40, 'x'), "text/plain");
            reply.dripBytes = 4;
            reply.dripIntervalMs = c.intervalMs;
            return reply;
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failureOf(web->http().send("GET", "drip", std::nullopt, options(5000, 5000, 2000))), c.failure);
        // A limit that started again with each piece would let the slow case run to its end, far
        // beyond this bound.
        EXPECT_LT(clock.elapsed(), 5000);
    }
    // The client lives on.
    EXPECT_EQ(failureOf(web->http().send("GET", "drip", std::nullopt, options())), "");
}

TEST_F(HttpClientTest, DeadlineBoundsARedirectChain)
{
    // Every hop answers within the receive time-out, which each redirect starts anew; the three
    // time-outs together bound the whole request.
    serve(Scheme::http);
    openRoute("GET", "/hop/{n}", [](const HubdeckRequest& request) {
        const int n = request.params.value("n").toInt();
        HubdeckReply reply =
            n == 0 ? HubdeckReply::ok("end") : HubdeckReply::redirect(302, "/hop/" + QString::number(n - 1));
        reply.delayMs = 400;
        return reply;
    });
    QElapsedTimer clock;
    clock.start();
    // Starting at hop/5 takes six answers of 400 ms, 2400 ms in all, while the three limits add up
    // to 1500 ms. The bound of 2200 ms below therefore shows that the chain was cut short.
    // Starting at hop/2 takes three answers, 1200 ms, and gets through.
    EXPECT_EQ(failureOf(web->http().send("GET", "hop/5", std::nullopt, options(500, 500, 500))),
              "Receiving data timeout[500ms]");
    EXPECT_LT(clock.elapsed(), 2200);
    EXPECT_EQ(failureOf(web->http().send("GET", "hop/2", std::nullopt, options(500, 500, 500))), "");
}

TEST_F(HttpClientTest, CancelAbortsTheRequestInFlight)
{
    serve(Scheme::http);
    serveLate("/wait", 20000);
    HttpOptions cancellable = options();
    cancellable.cancel = std::make_shared<RequestCancel>();
    // The task runs as soon as it is created, so the request goes out before anything awaits it.
    QCoro::Task<HttpReply> pending = web->http().send("GET", "wait", std::nullopt, cancellable);
    // Waiting until the server has the request makes sure that the cancel hits one in flight, not
    // one still to be sent; the 20 second delay keeps it open.
    ASSERT_TRUE(server->waitForRequests(1));
    cancellable.cancel->cancel();
    EXPECT_EQ(failureOf(std::move(pending)), "Request cancelled");
    // The server learns of the closed connection a little later, so its count is polled.
    EXPECT_TRUE(waitUntil([&] { return server->abandonedRequests() == 1; }));

    // Once cancelled, a request ends before it reaches the server.
    EXPECT_EQ(failureOf(web->http().send("GET", "wait", std::nullopt, cancellable)), "Request cancelled");
    // The cancel object stays cancelled, so a second request with the same options fails at once
    // and the server still counts one.
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(HttpClientTest, ADestroyedClientEndsItsRequestsAsCancelled)
{
    serve(Scheme::http);
    serveLate("/wait", 20000);
    // The test uses a client of its own, so that destroying it leaves the fixture's client alone.
    auto client = std::make_unique<HttpClient>();
    // The caller of the request, as a screen's fetch: resumed with the failure, nothing left waiting.
    const auto fetch = [](HttpClient& http, HttpOptions requestOptions, QString& failure) -> QCoro::Task<> {
        try {
            QCoro::Task<HttpReply> sent = http.send("GET", "wait", std::nullopt, std::move(requestOptions));
            co_await std::move(sent);
            failure = "none";
        } catch (const TransportFailure& error) {
            failure = error.cause() ? error.cause()->message : QString("no cause");
        }
    };
    QString failure;
    QCoro::Task<> pending = fetch(*client, options(), failure);
    ASSERT_TRUE(server->waitForRequests(1));
    client.reset();
    // There is no wait between the reset and this check: the caller has to be resumed while the
    // client is being destroyed, not on a later turn of the event loop.
    EXPECT_TRUE(pending.isReady());
    EXPECT_EQ(failure, "Request cancelled");
    EXPECT_TRUE(waitUntil([&] { return server->abandonedRequests() == 1; }));
}

TEST_F(HttpClientTest, FollowsAtMostFiveRedirects)
{
    serve(Scheme::http);
    // Each hop n redirects to n - 1 and hop 0 answers, so the number in the path is the number of
    // redirects: hop/5 just passes and hop/6 needs one too many.
    openRoute("GET", "/hop/{n}", [](const HubdeckRequest& request) {
        const int n = request.params.value("n").toInt();
        if (n == 0)
            return HubdeckReply::ok("end");
        return HubdeckReply::redirect(302, "/hop/" + QString::number(n - 1));
    });
    const HttpReply reply = run(web->http().send("GET", "hop/5", std::nullopt, options()));
    EXPECT_EQ(reply.status, 200);
    // The reply carries the address that answered in the end, not the one that was asked for.
    EXPECT_EQ(reply.url.path(), "/hop/0");
    EXPECT_NE(failureOf(web->http().send("GET", "hop/6", std::nullopt, options())), "");
}

TEST_F(HttpClientTest, StatusOutsideSuccessKeepsTheReply)
{
    serve(Scheme::http);
    openRoute("GET", "/gone", [](const HubdeckRequest&) { return HubdeckReply::fail(7, "gone", 404); });
    try {
        run(web->http().send("GET", "gone", std::nullopt, options()));
        FAIL() << "a 404 passed";
    } catch (const TransportFailure& failure) {
        EXPECT_EQ(failure.cause()->message, "Http status error [404]");
        // The failure keeps the server's answer, so a caller can still read the status and the
        // JSON body that came with the error.
        ASSERT_TRUE(failure.reply());
        EXPECT_EQ(failure.reply()->status, 404);
        EXPECT_TRUE(failure.reply()->isJsonObject());
    }
}

TEST_F(HttpClientTest, ClosedConnectionIsATransportFailure)
{
    serve(Scheme::http);
    openRoute("GET", "/drop", [](const HubdeckRequest&) {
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
        // Nothing arrived from the server, so there is a cause but no reply, unlike a failure by
        // status.
        EXPECT_FALSE(failure.reply());
    }
}

TEST_F(HttpClientTest, OversizedReplyIsDropped)
{
    EXPECT_EQ(HttpOptions().maxReplyBytes, 256LL * 1024 * 1024);
    EXPECT_EQ(HttpOptions().maxJsonReplyBytes, 64LL * 1024 * 1024);

    serve(Scheme::http);
    // With its quotes the body is a valid JSON string of 65538 bytes, which lies between the two
    // limits set below: under 100000 for text, over 1000 for JSON.
    const QByteArray body = '"' + QByteArray(64 * 1024, 'x') + '"';
    const struct {
        const char* name;
        QByteArray contentType;
        bool announceLength;
        const char* failure;
    } cases[] = {
        {"text under its cap", "text/plain", true, ""},
        {"JSON over its own cap", "application/json", true, "Reply too large [over 1000 bytes]"},
        {"JSON over its cap, length not told", "application/json", false, "Reply too large [over 1000 bytes]"},
    };
    HttpOptions limited = options();
    limited.maxReplyBytes = 100000;
    limited.maxJsonReplyBytes = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openRoute("GET", "/big", [&c, &body](const HubdeckRequest&) {
            HubdeckReply reply = HubdeckReply::text(200, body, c.contentType);
            // Without an announced length the client cannot refuse the reply up front and has to
            // notice the excess while the bytes come in.
            reply.announceLength = c.announceLength;
            return reply;
        });
        EXPECT_EQ(failureOf(web->http().send("GET", "big", std::nullopt, limited)), c.failure);
    }
    // Now the general limit is the low one, so plain text is refused as well. The same body passes
    // whole with the default limits afterwards.
    limited.maxReplyBytes = 1000;
    openRoute("GET", "/big", [&body](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::text(200, body, "text/plain");
        reply.announceLength = false;
        return reply;
    });
    EXPECT_EQ(failureOf(web->http().send("GET", "big", std::nullopt, limited)), "Reply too large [over 1000 bytes]");
    const HttpReply whole = run(web->http().send("GET", "big", std::nullopt, options()));
    EXPECT_EQ(whole.text.size(), body.size());
}

TEST_F(HttpClientTest, RequestTakesItsOptionsWhenItStarts)
{
    serve(Scheme::http);
    serveLate("/wait", 200);
    // This is a reference to the client's own options, so the change made after send reaches the
    // very object that was passed in. The first header on the wire shows that the request had
    // taken its own copy by then.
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
    openRoute("GET", "/icon.png", [](const HubdeckRequest&) {
        return HubdeckReply::text(200, QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png");
    });
    openRoute("GET", "/broken.png", [](const HubdeckRequest&) { return HubdeckReply::html(500, "<b>down</b>"); });
    TempDir dir;
    // The test itself makes no icons/sub directory before the first download.
    const QString file = dir.file("icons/sub/1.png");
    EXPECT_TRUE(run(web->http().download("icon.png", file, options())));
    EXPECT_EQ(TempDir::read(file), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // A 500 makes download return false instead of throwing, and the eight bytes from the first
    // download stay in the file rather than the error page.
    EXPECT_FALSE(run(web->http().download("broken.png", file, options())));
    EXPECT_EQ(TempDir::read(file), QByteArray("\x89PNG\r\n\x1a\n", 8));
}
