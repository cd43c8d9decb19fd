/*
 * Runs the web client against a local server and checks how replies, time-outs, certificates and
 * transport failures end up as fields of a response or as a thrown exception. Requests go out in
 * two ways: the raw get, post and del send the headers as last built, while a WebCall rebuilds
 * them from the token and its scope and also says how the reply is read. A test serves a scheme,
 * adds routes, runs the call, then looks at the response, the requests the server recorded, or the
 * log lines written since a WebLogTail was made.
 */
#include "varnel/net/web_client.h"

#include <functional>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/varnel/net/web_fixture.h"
#include "varnel/net/web_path.h"
#include "varnel/net/web_readers.h"

using json = nlohmann::ordered_json;
using Scheme = HubdeckServer::Scheme;

namespace {

// Expected for status 401 whatever the server wrote: a case below sends "token expired" and still
// expects this text.
const QString kDisconnected = "Your Corvane connection has been disconnected. Please log in again.";

// The plainest operation: headers rebuilt, one GET, the reply read by the error model alone.
QCoro::Task<WebRsp> readOperation(WebClient& web, QString path, bool requireData)
{
    // The scope is read here, when the operation is called, not when the request goes out. With
    // requireData a success that lacks data becomes the error "No data."; without it the same
    // reply passes.
    return web.call(WebCall<WebRsp>::get(std::move(path), web.scope())
                        .replyRead(requireData ? WebReply::data : WebReply::optionalData));
}

// Picks out the headers the client sets itself, in the order they arrived, so that tests can
// compare the whole list without those the transport adds. The comparison is with lower-case
// names, so headerNames has to deliver them in that form.
QStringList ourHeaders(const HubdeckRequest& request)
{
    QStringList names;
    for (const QByteArray& name : request.headerNames()) {
        if (name == "content-type" || name == "authorization" || name == "tenantguid" || name == "domainguid")
            names.append(QString::fromLatin1(name));
    }
    return names;
}

// A match anywhere in a line is enough, so a pattern meant for the whole line has to bring its own
// ^ and $.
bool anyLineMatches(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    for (const QString& line : lines) {
        if (expression.match(line).hasMatch())
            return true;
    }
    return false;
}

} // namespace

class WebClientSchemeTest : public WebFixture, public ::testing::WithParamInterface<Scheme> {};

// The last argument names the runs, so a failure shows up as ending in /http or /https and not in
// a number.
INSTANTIATE_TEST_SUITE_P(WebClientTest, WebClientSchemeTest, ::testing::Values(Scheme::http, Scheme::https),
                         [](const auto& info) { return info.param == Scheme::http ? "http" : "https"; });

// Error text, result code and status are separate results. A code alone is no error: 7 with an
// empty description leaves the error empty, while a description without a code is one. Two codes
// replace the server's description with a fixed text. If the reply has no description field but is
// a JSON object, its text becomes the error; anything else unreadable gives "Unknown error.".
TEST_P(WebClientSchemeTest, ReplyShapesGiveOneErrorTextCodeAndStatus)
{
    serve(GetParam());
    const QByteArray longHtml = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    const struct {
        const char* name;
        std::function<HubdeckReply()> reply;
        bool requireData;
        std::optional<QString> error;
        // In the 401 and 500 cases the body carries code 9, but the status decides first and the
        // code stays empty.
        std::optional<qint64> resultCode;
        // Filled only when the status itself is the failure, so it is empty for every reply of
        // status 200, even one with an error text.
        std::optional<int> status;
    } cases[] = {
        {"success", [] { return HubdeckReply::ok({{"a", 1}}); }, true, std::nullopt, 0, std::nullopt},
        {"no data, required", [] { return HubdeckReply::okNoData(); }, true, "No data.", 0, std::nullopt},
        {"no data, optional", [] { return HubdeckReply::okNoData(); }, false, std::nullopt, 0, std::nullopt},
        {"null data", [] { return HubdeckReply::ok(nullptr); }, true, std::nullopt, 0, std::nullopt},
        {"code with empty desc", [] { return HubdeckReply::fail(7, ""); }, true, std::nullopt, 7, std::nullopt},
        {"desc without code",
         [] { return HubdeckReply::withJson(200, {{"operationResult", {{"ResultDesc", "x"}}}}); }, true, "x",
         std::nullopt, std::nullopt},
        {"server's desc", [] { return HubdeckReply::fail(42, "Device not found"); }, true, "Device not found", 42,
         std::nullopt},
        {"password change", [] { return HubdeckReply::fail(100000111100075, "ignored"); }, true,
         "Please modify your password in Corvane Hubdeck first.", 100000111100075, std::nullopt},
        {"more information", [] { return HubdeckReply::fail(100000110101011, "ignored"); }, true,
         "More information is required for logging in to Corvane.", 100000110101011, std::nullopt},
        {"no operationResult", [] { return HubdeckReply::withJson(200, {{"data", 1}}); }, true, R"({"data":1})",
         std::nullopt, std::nullopt},
        {"code without desc", [] { return HubdeckReply::withJson(200, {{"operationResult", {{"ResultCode", 7}}}}); },
         true, R"({"operationResult":{"ResultCode":7}})", 7, std::nullopt},
        {"JSON list", [] { return HubdeckReply::withJson(200, json::array({1, 2})); }, true, "Unknown error.",
         std::nullopt, std::nullopt},
        {"HTML page", [] { return HubdeckReply::html(200, "<html>hi</html>"); }, true, "Unknown error.", std::nullopt,
         std::nullopt},
        {"empty body", [] { return HubdeckReply::text(200, "", "application/json"); }, true, "Unknown error.",
         std::nullopt, std::nullopt},
        {"bad JSON", [] { return HubdeckReply::text(200, R"({"operationResult":)", "application/json"); }, true,
         "Unknown error.", std::nullopt, std::nullopt},
        {"JSON as plain text",
         [] {
             // This body would pass as JSON; the content type alone makes the reply unreadable.
             HubdeckReply reply = HubdeckReply::ok(1);
             reply.contentType = "text/plain";
             return reply;
         },
         true, "Unknown error.", std::nullopt, std::nullopt},
        {"401", [] { return HubdeckReply::fail(9, "token expired", 401); }, true, kDisconnected, std::nullopt, 401},
        {"500 with desc", [] { return HubdeckReply::fail(9, "ignored", 500); }, true, "Http status error [500]",
         std::nullopt, 500},
        {"502 HTML page", [longHtml] { return HubdeckReply::html(502, longHtml); }, true, "Http status error [502]",
         std::nullopt, 502},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each turn puts its own handler on the same path. The handler refers into `cases`, which
        // outlives the loop.
        openRoute("GET", "/shape", [&c](const HubdeckRequest&) { return c.reply(); });
        // Made just before the call, so that the lines of earlier cases are not counted for this
        // one.
        WebLogTail log(core);
        const WebRsp rsp = run(readOperation(*web, "shape", c.requireData));
        EXPECT_EQ(rsp.errorMessage, c.error);
        EXPECT_EQ(rsp.resultCode, c.resultCode);
        EXPECT_EQ(rsp.statusCode, c.status);
        const bool timed = anyLineMatches(log.texts(), R"(^INFO Get shape, 200 - OK in \d+ ms$)");
        EXPECT_EQ(timed, !c.status) << "a timing line follows every reply of status 200 and no other";
        // Each case with a status also has an error text, so the optional may be dereferenced
        // here.
        if (c.status) {
            EXPECT_TRUE(log.texts().contains("ERROR request error: " + *c.error));
        }
    }
}

TEST_P(WebClientSchemeTest, ReceiveTimeOutComesFromTheSettings)
{
    setNetTimeouts("1", "1");
    serve(GetParam());
    // For http, serve does not load the settings; only its https branch does, by way of
    // trustServerCertificate. Without this call the http run would not use the one-second limit.
    web->initOption();
    openRoute("GET", "/slow", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok(1);
        // The delay lies well past the limit of 1000 ms, so the time-out ends the call and not the
        // reply.
        reply.delayMs = 2500;
        return reply;
    });
    const WebRsp rsp = run(readOperation(*web, "slow", true));
    EXPECT_EQ(rsp.errorMessage, "Receiving data timeout[1000ms]");
    EXPECT_EQ(rsp.statusCode, std::nullopt);
}

class WebClientTest : public WebFixture {};

TEST_F(WebClientTest, ConnectAndSendTimeOutsComeFromTheSettings)
{
    // The two limits differ so that the error text tells which one ran out: 1000 ms is the connect
    // setting, 5000 ms would be the receive setting.
    setNetTimeouts("1", "5");
    serve(Scheme::https);
    // A stalled TLS handshake counts as connecting, which is why this part needs https.
    server->setStallHandshake(true);
    EXPECT_EQ(run(readOperation(*web, "x", true)).errorMessage, "Connecting timed out [1000ms]");

    serve(Scheme::http);
    web->initOption();
    server->setStallReading(true);
    // The body has to be far larger than the socket buffers; a small one would count as sent
    // although the server reads nothing. Sending takes its limit from the connect setting, hence
    // 1000 ms.
    const WebRsp rsp = run(web->call(WebCall<WebRsp>::post("big", QByteArray(48 * 1024 * 1024, 'x'), web->scope())));
    EXPECT_EQ(rsp.errorMessage, "Sending timeout[1000ms]");
}

TEST_F(WebClientTest, TimeOutOfZeroOrLessIsTheDefault)
{
    // Zero and a negative number are both tried, one in each setting, and all three limits fall
    // back to 30000 ms.
    setNetTimeouts("0", "-4");
    WebLogTail log(core);
    web->initOption();
    EXPECT_EQ(web->http().options().connectTimeout, 30000);
    EXPECT_EQ(web->http().options().sendTimeout, 30000);
    EXPECT_EQ(web->http().options().receiveTimeout, 30000);
    EXPECT_TRUE(log.texts().contains("INFO init web option"));

    // A second initOption picks up the new values: 7 seconds become 7000 ms for connecting and for
    // sending, 9 seconds become 9000 ms for receiving.
    setNetTimeouts("7", "9");
    web->initOption();
    EXPECT_EQ(web->http().options().connectTimeout, 7000);
    EXPECT_EQ(web->http().options().sendTimeout, 7000);
    EXPECT_EQ(web->http().options().receiveTimeout, 9000);
}

TEST_F(WebClientTest, HeadersFollowTokenAndScope)
{
    serve(Scheme::http);
    openRoute("GET", "/h", [](const HubdeckRequest&) { return HubdeckReply::ok(1); });
    // Clears the recorded requests, applies the change, then sends one raw get and returns what
    // the server saw. It has to be the raw get, because a WebCall would rebuild the headers and
    // hide whether the change alone had touched them.
    const auto sent = [this](const std::function<void()>& before) {
        server->clearRequests();
        before();
        run(web->get("h"));
        return server->requests().last();
    };

    // No token, no scope: our content type alone.
    EXPECT_EQ(ourHeaders(sent([this] { web->addHeader(); })), QStringList{"content-type"});

    // Both setters only store their values; they turn into headers when addHeader runs.
    web->setAccessToken("tok");
    web->setTenantDomain("T", "D");
    const HubdeckRequest full = sent([this] { web->addHeader(); });
    EXPECT_EQ(ourHeaders(full), (QStringList{"content-type", "authorization", "tenantguid", "domainguid"}));
    EXPECT_EQ(full.header("Authorization"), "Bearer tok");
    EXPECT_EQ(full.header("TenantGuid"), "T");
    EXPECT_EQ(full.header("DomainGuid"), "D");

    // The scope changes only at the next rebuild; an empty domain leaves its header out.
    EXPECT_EQ(sent([this] { web->setTenantDomain("T2", ""); }).header("TenantGuid"), "T");
    EXPECT_EQ(ourHeaders(sent([this] { web->addHeader(); })), (QStringList{"content-type", "authorization", "tenantguid"}));

    // Without a rebuild the token stays out once removed.
    EXPECT_EQ(ourHeaders(sent([this] { web->removeTokenHeader(); })), (QStringList{"content-type", "tenantguid"}));

    // The key fetch never carries the token, whatever the last rebuild left.
    web->addHeader();
    run(web->getPublicKey());
    EXPECT_FALSE(server->requestsTo("/admin/getPublicKey").last().hasHeader("Authorization"));
}

TEST_F(WebClientTest, TokenIsNeverSentToAnotherServer)
{
    serve(Scheme::http);
    HubdeckServer other;
    ASSERT_TRUE(other.start());
    for (HubdeckServer* s : {server.get(), &other})
        s->route("GET", "/h", [](const HubdeckRequest&) { return HubdeckReply::ok(1); }, HubdeckServer::Access::open);

    // The address is set before the token because a move to another server drops the token.
    web->setClientServerUrl(server->origin());
    web->setAccessToken("token-of-a");
    web->addHeader();
    web->setClientServerUrl(server->origin()); // the same server again keeps it
    run(web->get("/h"));
    EXPECT_EQ(server->requests().last().header("Authorization"), "Bearer token-of-a");

    // This also moves where get sends its requests: both calls below reach the other server
    // without a new API address being set.
    web->setClientServerUrl(other.origin());
    // Emptying the stored token is not enough by itself. The header built earlier would still go
    // out with the first request, so that header has to go as well.
    EXPECT_TRUE(web->accessToken().isEmpty());
    run(web->get("/h")); // headers as they stand
    web->addHeader();
    run(web->get("/h")); // and rebuilt
    // The loop below would pass on an empty list, so the count is checked first.
    ASSERT_EQ(other.requests().size(), 2);
    for (const HubdeckRequest& request : other.requests())
        EXPECT_FALSE(request.hasHeader("Authorization"));
}

TEST_F(WebClientTest, TimingLinesMaskKeysAndTickets)
{
    serve(Scheme::http);
    // Each method writes its own word into the timing line, so the routes exist for all three.
    for (const char* method : {"GET", "POST", "DELETE"}) {
        server->route(method, "/Varnel/Jumpbox/list", [](const HubdeckRequest&) { return HubdeckReply::ok(1); });
        server->route(method, "/auth/exchange/ticket/{t}", [](const HubdeckRequest&) { return HubdeckReply::ok(1); });
        server->route(method, "/auth/external/ticket-state/{t}",
                      [](const HubdeckRequest&) { return HubdeckReply::ok(1); });
    }
    logIn();
    WebLogTail log(core);
    run(web->get("Varnel/Jumpbox/list?key=9f3a0b_77"));
    // The expected line below keeps this value as it is, unlike the one above, which turns into
    // three dots.
    run(web->get("Varnel/Jumpbox/list?key=-z"));
    run(web->post("auth/exchange/ticket/" + WebPath::segment("TK-123")));
    // Here "apply" stands where a ticket would, but it is a fixed part of the path and has to stay
    // readable in the log.
    run(web->post("auth/exchange/ticket/apply", json{{"targetClientAppId", "Ombrel"}}));
    run(web->del("auth/external/ticket-state/s3cr3t"));
    const QStringList texts = log.texts();
    const QString ms = R"(, 200 - OK in \d+ ms$)";
    EXPECT_TRUE(anyLineMatches(texts, R"(^INFO Get Varnel/Jumpbox/list\?key=\.\.\.)" + ms));
    EXPECT_TRUE(anyLineMatches(texts, R"(^INFO Get Varnel/Jumpbox/list\?key=-z)" + ms));
    EXPECT_TRUE(anyLineMatches(texts, R"(^INFO Post auth/exchange/ticket/\.\.\.)" + ms));
    EXPECT_TRUE(anyLineMatches(texts, R"(^INFO Post auth/exchange/ticket/apply)" + ms));
    EXPECT_TRUE(anyLineMatches(texts, R"(^INFO Delete auth/external/ticket-state/\.\.\.)" + ms));
    // Goes through all lines and not just the timing ones, since a value could also slip out
    // through another message.
    for (const QString& line : texts) {
        EXPECT_FALSE(line.contains("9f3a0b") || line.contains("TK-123") || line.contains("s3cr3t")) << line.toStdString();
    }
}

TEST_F(WebClientTest, OverviewRendersMasksAndCuts)
{
    // Names and strings lose their quotes, and nested lists and objects are written out in place.
    EXPECT_EQ(WebClient::overview(json{{"a", 1}, {"b", json::array({"x", true, nullptr})}, {"c", {{"d", "e"}}}}),
              "{a: 1, b: [x, true, null], c: {d: e}}");
    // The secret fields sit at different depths, one pair inside an object in a list, so masking
    // has to follow the whole structure.
    const json secrets = {{"operationResult", {{"ResultCode", 0}}},
                          {"data",
                           {{"accessToken", "eyJhbGciOi.secret"},
                            {"credential", "c1"},
                            {"list", json::array({{{"password", "p1"}, {"passwordPhrase", "p2"}}})},
                            {"UserPassword", ""}}}};
    const QString masked = WebClient::overview(secrets);
    for (const char* secret : {"eyJhbGciOi", "c1", "p1", "p2"})
        EXPECT_FALSE(masked.contains(secret)) << masked.toStdString();
    EXPECT_TRUE(masked.contains("accessToken: ..."));

    // 200 characters are cut to the first 128 plus three dots, while exactly 128 stay whole: the
    // limit itself is still allowed.
    const QString text200(200, 'x');
    EXPECT_EQ(WebClient::overview(json(text200.toStdString())), text200.left(128) + "...");
    const QString text128(128, 'y');
    EXPECT_EQ(WebClient::overview(json(text128.toStdString())), text128);
    // For a reply without parsed JSON the overview works on the text, where the key in a query is
    // masked too.
    HttpReply reply;
    reply.text = "var API_ROOT = '/api'; ?key=abc";
    EXPECT_EQ(WebClient::overview(reply), "var API_ROOT = '/api'; ?key=...");
    // JSON that came as plain text has its secret fields masked too.
    reply.text = R"({"data":{"AccessToken" : "eyJ.s\"x","name":"a","password":""}})";
    EXPECT_EQ(WebClient::overview(reply), R"({"data":{"AccessToken" : "...","name":"a","password":""}})");
}

TEST_F(WebClientTest, TransportFailureMapping)
{
    // The same reply serves two cases. Without a cause its body is read and gives "bad" with no
    // status; with a 401 cause the body is ignored and the disconnect text and status 401 are set.
    HttpReply unauthorized = HttpReply::decode(401, "Unauthorized", QUrl("http://h/x"),
                                               R"({"operationResult":{"ResultCode":5,"ResultDesc":"bad"}})",
                                               "application/json");
    const PeerCertificate peer{"127.0.0.1", 8443, "ab12"};
    const struct {
        const char* name;
        TransportFailure failure;
        std::optional<QString> error;
        std::optional<int> status;
    } cases[] = {
        {"no cause reads the reply", TransportFailure(std::nullopt, unauthorized), "bad", std::nullopt},
        {"no cause, no reply", TransportFailure(std::nullopt), std::nullopt, std::nullopt},
        {"system error 121", TransportFailure(TransportCause{"Connection timed out", 121}),
         "Connection to Web Server timed out.", std::nullopt},
        {"401", TransportFailure(TransportCause{"Http status error [401]", std::nullopt}, unauthorized), kDisconnected,
         401},
        {"socket text", TransportFailure(TransportCause{"Connection refused", 111}), "Connection refused", std::nullopt},
        {"certificate", TransportFailure(TransportCause{"CERTIFICATE_VERIFY_FAILED: self-signed", std::nullopt},
                                         std::nullopt, peer),
         "CERTIFICATE_VERIFY_FAILED: self-signed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebRsp rsp;
        // Calls the mapping directly, so no server is needed and each combination of cause, reply
        // and certificate can be built by hand.
        web->onTransportError(rsp, c.failure);
        EXPECT_EQ(rsp.errorMessage, c.error);
        EXPECT_EQ(rsp.statusCode, c.status);
        EXPECT_EQ(rsp.refusedCertificate, c.failure.refusedCertificate());
        // Being a certificate error follows from the refused certificate being present, not from
        // the wording of the message.
        EXPECT_EQ(rsp.isCertError(), c.failure.refusedCertificate().has_value());
    }
}

TEST_F(WebClientTest, ADestroyedClientEndsItsCallsWithTheirFailure)
{
    serve(Scheme::http);
    logIn();
    openRoute("GET", "/admin/getUserProfile", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok(1);
        // Long enough that the reply cannot arrive before the client is destroyed.
        reply.delayMs = 20000;
        return reply;
    });
    // The coroutine keeps only references to the client and to `out`. `got` is declared before
    // `pending`, so it outlives the coroutine that writes to it.
    const auto fetch = [](WebClient& client, std::optional<RspGetUserProfile>& out) -> QCoro::Task<> {
        QCoro::Task<RspGetUserProfile> called = client.getUserProfile();
        RspGetUserProfile rsp = co_await std::move(called);
        out = std::move(rsp);
    };
    std::optional<RspGetUserProfile> got;
    QCoro::Task<> pending = fetch(*web, got);
    // Makes sure the request is already with the server, so that the client is destroyed during a
    // running call.
    ASSERT_TRUE(server->waitForRequests(1));
    WebLogTail log(core);
    // Destruction has to finish the call itself: no event loop runs between here and the next
    // check, which already expects the task to be ready.
    web.reset();
    EXPECT_TRUE(pending.isReady());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->errorMessage, "Request cancelled");
    EXPECT_TRUE(log.texts().contains("ERROR request error: Request cancelled")) << log.texts().join('\n').toStdString();
}

TEST_F(WebClientTest, DataServiceThrowsWithItsDescription)
{
    serve(Scheme::http);
    server->route("GET", "/Varnel/Profile/list", [](const HubdeckRequest&) { return HubdeckReply::fail(3, "denied"); });
    server->route("GET", "/empty", [](const HubdeckRequest&) { return HubdeckReply::fail(3, ""); });
    logIn();
    // Builds the same call for different paths. dataService makes an error throw with the given
    // description, where a plain call would return it in the response.
    const auto listProfiles = [this](QString path) {
        return web->call(WebCall<BoolWebRsp>::get(path, web->scope())
                             .dataService("Failed to load Login Template(s).")
                             .reading(WebReaders::saved));
    };

    WebLogTail log(core);
    try {
        run(listProfiles("Varnel/Profile/list"));
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.message(), "denied");
        EXPECT_EQ(error.description(), "Failed to load Login Template(s).");
        ASSERT_TRUE(error.rsp());
        EXPECT_EQ(error.rsp()->resultCode, 3);
        // The exception keeps the response in its own type. If it held only the base type, this
        // cast would throw std::bad_cast.
        EXPECT_FALSE(dynamic_cast<const BoolWebRsp&>(*error.rsp()).ok);
    }
    // The path is logged with a leading slash although the call was given one without.
    EXPECT_TRUE(log.texts().contains(
        "ERROR web request exeption,path:/Varnel/Profile/list,description:Failed to load Login Template(s).,error:denied"));

    // An empty description from the server is no error.
    EXPECT_TRUE(run(listProfiles("empty")).ok);

    // No reply: the line has an empty path.
    server->stop();
    WebLogTail refused(core);
    EXPECT_THROW(run(listProfiles("Varnel/Profile/list")), WebExeption);
    EXPECT_TRUE(anyLineMatches(refused.texts(),
                               R"(^ERROR web request exeption,path:,description:Failed to load Login Template\(s\)\.,error:.+)"));
}

TEST_F(WebClientTest, EncipheringFailureInADataServiceIsAWebExeption)
{
    serve(Scheme::http);
    openRoute("POST", "/admin/getPublicKey", [](const HubdeckRequest&) { return HubdeckReply::html(502, "down"); });
    // This route would answer with success, so the exception can only stem from the key fetch.
    server->route("POST", "/Varnel/Jumpbox/save", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    // The preparing step runs before the request is sent and fills its body. A failure inside it
    // takes on the description of the whole operation and keeps the request from going out.
    auto save = web->call(WebCall<BoolWebRsp>::post("Varnel/Jumpbox/save", web->scope())
                              .dataService("Failed to save the Jumpbox.")
                              .replyRead(WebReply::optionalData)
                              .preparing([this](WebRequest& request) -> QCoro::Task<> {
                                  const QString password = co_await web->encriptPassword(QString("secret"));
                                  json body = json::object();
                                  body["password"] = password.toStdString();
                                  request.body = QByteArray::fromStdString(body.dump());
                              })
                              .reading(WebReaders::saved));
    try {
        run(std::move(save));
        FAIL() << "no exception";
    } catch (const WebExeption& error) {
        EXPECT_EQ(error.description(), "Failed to save the Jumpbox.");
        EXPECT_FALSE(error.message().isEmpty());
    }
    // A single request shows that the failed key fetch is not repeated.
    EXPECT_EQ(server->requestsTo("/admin/getPublicKey").size(), 1);
    EXPECT_TRUE(server->requestsTo("/Varnel/Jumpbox/save").isEmpty());
}

TEST_F(WebClientTest, DeeplyNestedRepliesAreUnreadableOnEveryRoute)
{
    serve(Scheme::http);
    logIn();
    const int depth = 100000;
    // Both bodies are balanced, well-formed JSON, one of lists and one of objects, so it is their
    // depth that makes them unreadable. Code that recursed once per level could run out of stack
    // on them.
    const QByteArray bodies[] = {
        QByteArray(depth, '[') + QByteArray(depth, ']'),
        QByteArray(R"({"a":)").repeated(depth) + "1" + QByteArray(depth, '}'),
    };
    for (const QByteArray& body : bodies) {
        // Eight characters are enough to tell the two bodies apart without printing the whole text
        // on a failure.
        SCOPED_TRACE(body.left(8).constData());
        const auto deep = [body](int status) {
            return [body, status](const HubdeckRequest&) {
                return HubdeckReply::text(status, body, "application/json");
            };
        };
        // A data route, after a well-formed key.
        server->route("GET", "/Varnel/Jumpbox/list", deep(200));
        try {
            run(web->getAllJumpboxs());
            ADD_FAILURE() << "no exception";
        } catch (const WebExeption& error) {
            EXPECT_EQ(error.message(), "Unknown error.");
        }
        // The key route itself, and a login refused with such a body.
        openRoute("POST", "/admin/getPublicKey", deep(200));
        EXPECT_EQ(run(web->getPublicKey()).errorMessage, "Unknown error.");
        openRoute("POST", "/auth/login", deep(400));
        EXPECT_EQ(run(web->login("alice", "x")).errorMessage, "Unknown error.");
        // Puts a well-formed key back, for the list at the start of the next round and for the
        // check after the loop.
        openRoute("POST", "/admin/getPublicKey", [](const HubdeckRequest&) {
            return HubdeckReply::ok({HubdeckServer::rsaKey().exponentHex().toStdString(),
                                     HubdeckServer::rsaKey().modulusHex().toStdString()});
        });
    }
    // The client lives on.
    EXPECT_FALSE(run(web->getPublicKey()).hasError());
}

TEST_F(WebClientTest, SelfSignedCertificateIsRefusedUntilThatCertificateIsTrusted)
{
    // Starts the server by hand because serve would pin its certificate and switch verification
    // off, and then nothing would be refused.
    server = std::make_unique<HubdeckServer>(Scheme::https);
    ASSERT_TRUE(server->start());
    openRoute("GET", "/h", [](const HubdeckRequest&) { return HubdeckReply::ok(1); });
    web->initOption();
    web->setApiServerUrl(server->baseUrl());

    const WebRsp refused = run(readOperation(*web, "h", true));
    ASSERT_TRUE(refused.errorMessage);
    EXPECT_TRUE(refused.errorMessage->contains("CERTIFICATE_VERIFY_FAILED")) << refused.errorMessage->toStdString();
    EXPECT_TRUE(refused.isCertError());
    // The response carries what is needed to pin this certificate later: host, port and SHA-256
    // digest.
    ASSERT_TRUE(refused.refusedCertificate);
    EXPECT_EQ(refused.refusedCertificate->host, "127.0.0.1");
    EXPECT_EQ(refused.refusedCertificate->port, server->port());

    // Trusting the server without that certificate, or pinning it while verification is on,
    // is not enough.
    web->setVerifyCertificate(false);
    EXPECT_TRUE(run(readOperation(*web, "h", true)).isCertError());
    web->setVerifyCertificate(true);
    ASSERT_TRUE(web->trustCertificate(*refused.refusedCertificate));
    EXPECT_TRUE(run(readOperation(*web, "h", true)).isCertError());

    // Both: the same client now passes.
    web->setVerifyCertificate(false);
    const WebRsp accepted = run(readOperation(*web, "h", true));
    EXPECT_EQ(accepted.errorMessage, std::nullopt);

    // Another certificate on the same server and port is refused again.
    server->renewCertificate();
    const WebRsp changed = run(readOperation(*web, "h", true));
    EXPECT_TRUE(changed.isCertError());
    ASSERT_TRUE(changed.refusedCertificate);
    EXPECT_NE(changed.refusedCertificate->sha256, refused.refusedCertificate->sha256);
}

TEST_F(WebClientTest, BaseUrlsAreLoggedAndUsed)
{
    serve(Scheme::http);
    openRoute("GET", "/api/x", [](const HubdeckRequest&) { return HubdeckReply::ok(1); });
    WebLogTail log(core);
    web->setClientServerUrl(server->origin());
    // Set after the client server address, because setting that one also redirects requests.
    web->setApiServerUrl(server->origin() + "/api/");
    run(web->get("/x"));
    EXPECT_EQ(web->clientServerUrl(), server->origin());
    EXPECT_EQ(web->apiServerUrl(), server->origin() + "/api/");
    EXPECT_TRUE(log.texts().contains("INFO set client server url to " + server->origin()));
    EXPECT_TRUE(log.texts().contains("INFO set api server url to " + server->origin() + "/api/"));
    // The base address ends in a slash and the path begins with one, yet they are joined with a
    // single slash.
    EXPECT_EQ(server->requests().last().path, "/api/x");
}

TEST_F(WebClientTest, PathValuesAreEncodedAndDotIdsRefused)
{
    EXPECT_EQ(WebPath::segment("a1-B2_c.3~"), "a1-B2_c.3~");
    // Encoding the slashes keeps an ID within one path segment, so it cannot lead to another
    // route.
    EXPECT_EQ(WebPath::segment("../../admin"), "..%2F..%2Fadmin");
    EXPECT_EQ(WebPath::segment("x y?#&"), "x%20y%3F%23%26");
    // Dots are left as they are by the encoding, so these two values would come out unchanged and
    // be taken as path steps. They are refused instead.
    EXPECT_THROW(WebPath::segment("."), std::invalid_argument);
    EXPECT_THROW(WebPath::segment(".."), std::invalid_argument);
    EXPECT_EQ(WebPath::query("a&b=c d"), "a%26b%3Dc%20d");

    serve(Scheme::http);
    server->route("GET", "/Brannock/{id}/summary/true",
                  [](const HubdeckRequest& request) { return HubdeckReply::ok(request.params.value("id").toStdString()); });
    logIn();
    // The encoded ID matches {id} as one segment, and the handler gets it back decoded, slashes
    // included.
    const HttpReply reply = run(web->get("Brannock/" + WebPath::segment("../../admin/x") + "/summary/true"));
    EXPECT_EQ(reply.json->at("data"), "../../admin/x");
}
