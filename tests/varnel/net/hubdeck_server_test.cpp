/*
 * Sends requests to the test server and checks the status it answers with, first for the token,
 * then for the type and syntax of the body. One table of cases runs against a route that needs a
 * token and one that does not, and a helper turns replies and transport failures alike into a
 * number to compare. The accepted token is revoked at the end, after the table has shown it
 * working.
 */
#include "tests/support/hubdeck_server.h"

#include <gtest/gtest.h>

#include "tests/varnel/net/web_fixture.h"
#include "varnel/net/transport_failure.h"

namespace {

// The test server holds every test to what the real server checks: a forgotten token or a body
// that is not JSON fails the test's request.
class HubdeckServerTest : public WebFixture {
protected:
    int statusOf(const QByteArray& method, const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers,
                 std::optional<QByteArray> body = std::nullopt)
    {
        HttpOptions options;
        options.baseUrl = server->baseUrl();
        options.headers = headers;
        try {
            return run(web->http().send(method, path, std::move(body), options)).status;
        } catch (const TransportFailure& failure) {
            // A refusal arrives as an exception that still carries the reply, so 401 comes out of
            // here; a failure with no reply becomes -1, which no case expects.
            return failure.reply() ? failure.reply()->status : -1;
        }
    }
};

} // namespace

TEST_F(HubdeckServerTest, RoutesNeedAnAcceptedTokenAndJsonBodies)
{
    serve(HubdeckServer::Scheme::http);
    server->route("POST", "/closed", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    openRoute("POST", "/open", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    server->acceptToken("t-1");
    const QPair<QByteArray, QByteArray> json{"Content-Type", "application/json; charset=utf-8"};
    const QPair<QByteArray, QByteArray> bearer{"Authorization", "Bearer t-1"};
    // Cases with a body use the open route without a token, so a 415 or 400 can come only from the
    // body check.
    const struct {
        const char* name;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::optional<QByteArray> body;
        int status;
    } cases[] = {
        {"no token", "closed", {json}, std::nullopt, 401},
        {"another token", "closed", {json, {"Authorization", "Bearer t-2"}}, std::nullopt, 401},
        {"accepted token", "closed", {json, bearer}, std::nullopt, 200},
        {"open route", "open", {json}, std::nullopt, 200},
        {"JSON body", "open", {json}, R"({"a":1})", 200},
        {"body of another type", "open", {{"Content-Type", "text/plain"}}, R"({"a":1})", 415},
        {"body that is not JSON", "open", {json}, "{a:", 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusOf("POST", c.path, c.headers, c.body), c.status) << c.name;

    server->revokeToken("t-1");
    EXPECT_EQ(statusOf("POST", "closed", {json, bearer}), 401);
}
