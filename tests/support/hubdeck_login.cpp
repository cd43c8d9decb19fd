/*
 * Plays the login side of a Hubdeck server by registering handlers on the HubdeckServer it is
 * given. Handlers that depend on state read this object's public fields when a request arrives, so
 * a test can change them between requests, and the object must live as long as the server may call
 * it. Password logins, ticket logins, second factors and approved sign-on polls end in issue(),
 * which makes the token and registers it. A login that needs a second factor first leaves an
 * interim token and user name in private fields for auth/ProcessRequiredAction.
 */
#include "tests/support/hubdeck_login.h"

#include <QUuid>

using json = nlohmann::ordered_json;

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

// Decrypts the hex text in body[key] with the server's RSA key. A missing key, a value that is not
// a string or a failed decryption throws, and the catch turns that into an empty string, so the
// handler goes on to its ordinary comparison.
QString decipher(const json& body, const char* key)
{
    try {
        return QString::fromUtf8(HubdeckServer::rsaKey().decryptHex(QString::fromStdString(body.at(key).get<std::string>())));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// The fields get their defaults before install() registers the routes; apiPath() needs m_apiRoot,
// which the initializer list has set by then.
HubdeckLogin::HubdeckLogin(HubdeckServer& server, QString apiRoot)
    : m_server(server)
    , m_apiRoot(std::move(apiRoot))
{
    users.insert(QStringLiteral("alice"), {QStringLiteral("u-1001"), QStringLiteral("s3cret pass")});
    profile = {{"avatar", "data:image/png;base64,iVBORw0KGgo="},
               {"user",
                {{"email", "alice@example.com"},
                 {"phoneNumber", "+1 555 0100"},
                 {"department", "NetOps"},
                 {"description", "on call"},
                 {"expireDate", ""}}}};
    ssoServers = json::array({{{"id", "s-1"}, {"type", 4}, {"alias", "Corp SSO"}, {"logo", nullptr}}});
    install();
}

// Nothing here signs the claims: the first and last segments are constants, and the server knows a
// token only through acceptToken(). The result depends on the two arguments alone, so two logins
// of one user share a token and one logout ends both.
QString HubdeckLogin::token(const QString& userId, const QString& userName)
{
    const json claims = {{"USER_ID", text(userId)}, {"USER_NAME", text(userName)}};
    const QByteArray payload = QByteArray::fromStdString(claims.dump())
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return "eyJhbGciOiJSUzI1NiJ9." + QString::fromLatin1(payload) + ".c2lnbmF0dXJl";
}

void HubdeckLogin::serveCompatibility(HubdeckServer& site, const QStringList& versions)
{
    // The handler outlives this call, so it holds its own copy of the versions. It ignores the
    // version in the path and sends the same list for any.
    site.route(
        "GET", "/varnelverision/{version}",
        [versions](const HubdeckRequest&) {
            // Starting from an explicit array makes an empty version list go out as [] and not as
            // null.
            json list = json::array();
            for (const QString& version : versions)
                list.push_back(text(version));
            return HubdeckReply::withJson(200, {{"ombrelVersions", list}});
        },
        HubdeckServer::Access::open);
}

QString HubdeckLogin::issue(const QString& userId, const QString& userName)
{
    const QString issued = token(userId, userName);
    m_server.acceptToken(issued);
    return issued;
}

void HubdeckLogin::install()
{
    HubdeckServer& server = m_server;
    // Routes registered without this argument fall back to Access::token and need an accepted
    // bearer token.
    constexpr HubdeckServer::Access open = HubdeckServer::Access::open;

    server.route("GET", "/js/configSettings.js", [this](const HubdeckRequest&) {
        return HubdeckReply::text(200, "window.config = {\n  API_ROOT: '" + m_apiRoot.toUtf8() + "',\n};\n",
                                  "application/javascript");
    }, open);
    server.route("GET", apiPath("conf/fix_releaseinfo.txt"), [this](const HubdeckRequest&) {
        const json release = {{"ProductVersion", text(productVersion)},
                              {"SoftwareVersion", text(softwareVersion)},
                              {"GitVersion", "4f2a9c1"}};
        return HubdeckReply::text(200, QByteArray::fromStdString(release.dump()), "text/plain");
    }, open);
    server.route("POST", apiPath("admin/getPublicKey"), [](const HubdeckRequest&) {
        const HubdeckRsaKey& key = HubdeckServer::rsaKey();
        return HubdeckReply::ok({text(key.exponentHex()), text(key.modulusHex())});
    }, open);

    server.route("POST", apiPath("auth/login"), [this](const HubdeckRequest& request) {
        const json body = request.bodyJson();
        // The server lets an empty body through to the handler, so the object test comes first:
        // value() throws on anything but an object.
        if (!body.is_object() || body.value("clientAppId", "") != "Varnel")
            return HubdeckReply::fail(kBadPasswordCode, "Bad login request.", 400);
        const QString principal = QString::fromStdString(body.value("principal", ""));
        const QString credential = decipher(body, "credential");
        // In a ticket login the ticket itself is the principal, the realmId and the enciphered
        // credential, so for ticket "t-1" all three must yield "t-1".
        if (body.value("realmType", "") == "Code") {
            const auto ticket = tickets.constFind(principal);
            if (ticket == tickets.cend() || credential != principal || body.value("realmId", "") != text(principal)
                || body.value("realmAlias", "") != "Corvane")
                return HubdeckReply::fail(kBadPasswordCode, "The ticket is not valid.", 400);
            // Copied because remove() invalidates the iterator. Removing the ticket makes it good
            // for one login; a second try gets the bad-password code.
            const Ticket used = *ticket;
            tickets.remove(principal);
            return HubdeckReply::ok({{"accessToken", text(issue(used.userId, used.userName))}});
        }
        const auto user = users.constFind(principal);
        if (user == users.cend() || user->password != credential)
            return HubdeckReply::fail(kBadPasswordCode, "Invalid user name or password.", 400);
        if (!twoFactor.isEmpty()) {
            // The interim token is not passed to acceptToken(), so token routes refuse it. A
            // further login overwrites it, which leaves only the latest one pending.
            m_interimToken = "interim-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
            m_pendingUser = principal;
            json data = {{"accessToken", text(m_interimToken)}, {"requiredActions", {text(twoFactor)}}};
            data["allowSkipDays"] = allowSkipDays;
            return HubdeckReply::withJson(
                400, {{"operationResult", {{"ResultCode", 100000110101011}, {"ResultDesc", "Two-factor required."}}},
                      {"data", data}});
        }
        return HubdeckReply::ok({{"accessToken", text(issue(user->userId, principal))}});
    }, open);

    // Open because the server's token set does not hold the interim token; the handler checks it
    // instead. The isEmpty() test keeps an empty bearer from matching while no login is pending.
    server.route("POST", apiPath("auth/ProcessRequiredAction"), [this](const HubdeckRequest& request) {
        // The interim token of a login that asked for a second factor, and no other.
        if (m_interimToken.isEmpty() || request.bearer() != m_interimToken)
            return HubdeckReply::fail(401, "Unauthorized", 401);
        if (otpSessionExpired)
            return HubdeckReply::fail(100000110100000, "Two-factor session timed out.", 400);
        const json claims = request.bodyJson().value("claims", json::object());
        const bool skip = claims.value("TwoFactor_Skip", false);
        const bool codeRight = claims.value("TwoFactor_SelectedProvider", "") == "Authenticator"
            && claims.value("TwoFactor_Token", "") == text(otpCode);
        // A skip is judged by allowSkipDays alone, whatever code came with it: 0 refuses it, 7
        // lets it pass. A refusal keeps the interim token, so the client can try again.
        if (skip ? allowSkipDays <= 0 : !codeRight)
            return HubdeckReply::fail(100000110101035, skip ? "Skipping is not allowed." : "Invalid code.", 400);
        const User user = users.value(m_pendingUser);
        // Clearing the token ends the pending login, so a repeated request gets a 401.
        m_interimToken.clear();
        return HubdeckReply::ok({{"accessToken", text(issue(user.userId, m_pendingUser))}});
    }, open);

    server.route("GET", apiPath("auth/external/ticket-state/{ticket}"), [this](const HubdeckRequest& request) {
        const QString ticket = request.params.value("ticket");
        ssoPollTimes.append(QDateTime::currentDateTimeUtc());
        // The count includes the current poll: with ssoApproveAfter at 3, polls 1 and 2 fail and
        // the third brings the token. Later polls of that ticket succeed too.
        const int polls = ++ssoPolls[ticket];
        HubdeckReply reply = ssoCompleted.contains(ticket) || (ssoApproveAfter > 0 && polls >= ssoApproveAfter)
            ? HubdeckReply::ok({{"accessToken", text(issue("u-sso", ssoUserName))}})
            : HubdeckReply::fail(kNotYetCode, "The ticket is not authorized yet.");
        reply.delayMs = ssoReplyDelayMs;
        return reply;
    }, open);
    server.route("GET", apiPath("ExternalAuthtication/AuthenticationServers/true"),
                 [this](const HubdeckRequest&) { return HubdeckReply::ok(ssoServers); }, open);
    server.route("GET", apiPath("AdvancedSettings/basic-setting"), [this](const HubdeckRequest&) {
        return HubdeckReply::ok({{"loginInterfaceSetting", {{"loginType", loginType}}}});
    }, open);

    server.route("GET", apiPath("auth/exchange/ticket/{ticket}"), [this](const HubdeckRequest& request) {
        // Only looks the ticket up; it stays in the map for the login that uses it.
        const auto ticket = tickets.constFind(request.params.value("ticket"));
        if (ticket == tickets.cend())
            return HubdeckReply::fail(kBadPasswordCode, "The ticket is not valid.");
        return HubdeckReply::ok({{"userId", text(ticket->userId)},
                                 {"userName", text(ticket->userName)},
                                 {"sourceClientAppId", text(ticket->source)},
                                 {"targetClientAppId", text(ticket->target)}});
    }, open);
    server.route("POST", apiPath("auth/exchange/ticket/apply"), [](const HubdeckRequest&) {
        // The new ticket is not added to tickets, so the exchange route above does not know it. It
        // contains a space, which a client must escape in a URL.
        return HubdeckReply::ok("web-ticket " + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    });
    server.route("POST", apiPath("Session/Logout"), [this](const HubdeckRequest& request) {
        m_server.revokeToken(request.bearer());
        return HubdeckReply::ok(nullptr);
    });

    server.route("GET", apiPath("admin/getUserProfile"),
                 [this](const HubdeckRequest&) { return HubdeckReply::ok({{"userProfile", profile}}); });
    server.route("GET", apiPath("systemSetting/getSystemSetting/LiveAuditLogSetting"), [this](const HubdeckRequest&) {
        // The setting goes out as a string that holds JSON text, not as an object, so a client has
        // to parse it a second time.
        return HubdeckReply::ok(liveAuditEnabled ? "{\"enable\": true}" : "{\"enable\": false}");
    });
    server.route("POST", apiPath("Varnel/UploadLiveAuditLog"),
                 [](const HubdeckRequest&) { return HubdeckReply::ok(nullptr); });
}
