/*
 * Signs the user in and out, reads the sign-on settings, and opens server pages in the browser
 * under the current session. login and processRequiredAction put the token of a successful reply
 * into m_accessToken; a refusal that asks for more information is read into the login response,
 * and loginVerifyOtp or loginSkipMfaInit can then answer it. openUrl runs a chain of its own:
 * applyTicket fetches a ticket, makeAuthorizeUrl puts it into an address, and openInBrowser opens
 * that.
 */
#include "varnel/net/web_client.h"

#include <algorithm>
#include <climits>

#include <QDesktopServices>

#include "varnel/net/web_path.h"
#include "varnel/net/web_readers.h"
#include "varnel/util/json_util.h"

namespace {

using json = nlohmann::ordered_json;

// Both a missing key and a value that is not text throw, so this suits required fields alone.
QString textAt(const json& object, const char* key)
{
    return QString::fromStdString(object.at(key).get<std::string>());
}

// The data object of a failed reply, when it has one.
const json* replyData(const TransportFailure& failure)
{
    if (!failure.reply() || !failure.reply()->isJsonObject())
        return nullptr;
    const json& body = *failure.reply()->json;
    const auto data = body.find("data");
    // The pointer reaches into the failure's reply and is valid no longer than that.
    return data != body.end() && data->is_object() ? &*data : nullptr;
}

// The second-factor details of a login reply that asked for more information.
void readSecondFactor(LoginRsp& rsp, const json& data)
{
    if (const auto token = data.find("accessToken"); token != data.end() && token->is_string())
        rsp.accessToken = QString::fromStdString(token->get<std::string>());
    if (const auto actions = data.find("requiredActions"); actions != data.end() && actions->is_array()
        && !actions->empty() && actions->front().is_string()) {
        // The first action decides. TwoFactor:Email followed by TwoFactor:Init sets needOtp and
        // not needMfaInit; an unknown action clears both.
        const std::string action = actions->front().get<std::string>();
        rsp.needMfaInit = action == "TwoFactor:Init";
        rsp.needOtp = action == "TwoFactor:Authenticator" || action == "TwoFactor:Email";
    }
    if (const auto days = data.find("allowSkipDays"); days != data.end() && !days->is_null()) {
        // Clamped as 64-bit before the cast: 3000000000 becomes INT_MAX, and -1, 2.5 or a text
        // becomes 0. An absent or null value does not get here.
        const qint64 value = days->is_number_integer() ? days->get<qint64>() : 0;
        rsp.allowSkipDays = value > 0 ? static_cast<int>(std::min<qint64>(value, INT_MAX)) : 0;
    }
}

} // namespace

void WebReaders::login(const HttpReply& reply, LoginRsp& rsp)
{
    rsp.accessToken = textAt(reply.json->at("data"), "accessToken");
}

// rsp.resultCode must be set before this runs, since it decides whether the reply is looked at.
void WebReaders::loginRefusal(const TransportFailure& failure, LoginRsp& rsp)
{
    if (rsp.resultCode != WebResultCode::moreInformation)
        return;
    if (const json* data = replyData(failure))
        readSecondFactor(rsp, *data);
}

void WebReaders::authTicket(const HttpReply& reply, AuthTicketRsp& rsp)
{
    const json& data = reply.json->at("data");
    TicketInfo& info = rsp.ticketInfo.emplace();
    info.userId = textAt(data, "userId");
    info.userName = textAt(data, "userName");
    info.sourceClientAppId = textAt(data, "sourceClientAppId");
    info.targetClientAppId = textAt(data, "targetClientAppId");
}

void WebReaders::loginType(const HttpReply& reply, LoginTypeRsp& rsp)
{
    const json& type = reply.json->at("data").at("loginInterfaceSetting").at("loginType");
    if (!type.is_number_integer())
        throw JsonError("loginType is not an integer");
    // An integer other than 2 gives false; a value that is no integer has thrown above.
    rsp.ssoOnly = type.get<qint64>() == 2;
}

void WebReaders::ssoServers(const HttpReply& reply, RspGetSSO& rsp)
{
    const json& data = reply.json->at("data");
    if (!data.is_array())
        throw JsonError("sso data is not a list");
    for (const json& entry : data) {
        const json& type = entry.at("type");
        if (!type.is_number_integer())
            throw JsonError("sso type is not an integer");
        // Entries of another type are skipped before their id, alias and logo are read, so they
        // may lack them; an integer type is demanded of all.
        if (type.get<qint64>() != 4)
            continue;
        textAt(entry, "id");
        SSOInfo info;
        info.alias = textAt(entry, "alias");
        const json& logo = entry.at("logo");
        // The logo key must exist, but null is accepted and becomes an empty string.
        info.logo = logo.is_null() ? QString() : QString::fromStdString(logo.get<std::string>());
        rsp.servers.append(info);
    }
}

void WebReaders::ssoToken(const HttpReply& reply, RspGetSSOToken& rsp)
{
    rsp.accessToken = textAt(reply.json->at("data"), "accessToken");
}

void WebReaders::requiredAction(const HttpReply& reply, LoginVerifyOtpRsp& rsp)
{
    rsp.accessToken = textAt(reply.json->at("data"), "accessToken");
}

// Both flags are worked out from rsp.resultCode, which must be set first; the failure itself is
// not looked at. With any other code both are false.
void WebReaders::requiredActionRefusal(const TransportFailure&, LoginVerifyOtpRsp& rsp)
{
    rsp.invalidCode = rsp.resultCode == WebResultCode::invalidOtp;
    rsp.sessionTimeout = rsp.resultCode == WebResultCode::otpSessionTimeout;
}

// Serves a raw call, so it has to check for a JSON object itself. Without data rsp.data stays
// unset, which openUrl takes as nothing to open.
void WebReaders::ticket(const HttpReply& reply, StringWebRsp& rsp)
{
    if (!reply.isJsonObject())
        return;
    if (const auto data = reply.json->find("data"); data != reply.json->end())
        rsp.data = QString::fromStdString(data->get<std::string>());
}

QCoro::Task<LoginRsp> WebClient::login(QString principal, QString credential, QString realmId, QString realmType,
                                       QString realmAlias)
{
    json body = json::object();
    body["principal"] = principal.toStdString();
    body["credential"] = credential.toStdString();
    body["realmId"] = realmId.toStdString();
    body["realmType"] = realmType.toStdString();
    body["clientAppId"] = "Varnel";
    body["realmAlias"] = realmAlias.toStdString();
    QCoro::Task<LoginRsp> sent = call(WebCall<LoginRsp>::post("/auth/login", body, {})
                                          .headers(WebHeaders::standing)
                                          .logged(WebLogLines::named("login", true))
                                          .reading(WebReaders::login)
                                          .refusal(WebReaders::loginRefusal));
    LoginRsp rsp = co_await std::move(sent);
    // A refusal's token stays in rsp, and m_accessToken is left alone. The client must outlive the
    // task, as it is written to after the co_await.
    if (!rsp.hasError())
        m_accessToken = rsp.accessToken;
    co_return rsp;
}

QCoro::Task<AuthTicketRsp> WebClient::authTicket(QString ticket)
{
    WebLogLines lines = WebLogLines::named("auth ticket", true);
    lines.request = "auth ticket";
    return call(WebCall<AuthTicketRsp>::get("auth/exchange/ticket/%1", {})
                    .pathSegment(ticket)
                    .headers(WebHeaders::standing)
                    .logged(lines)
                    .reading(WebReaders::authTicket));
}

// No reader is set, so the response carries the outcome but no token.
QCoro::Task<LoginRsp> WebClient::logout()
{
    return call(WebCall<LoginRsp>::post("/Session/Logout", {})
                    .headers(WebHeaders::standing)
                    .logged(WebLogLines::named("logout", true)));
}

QCoro::Task<LoginTypeRsp> WebClient::getLoginType()
{
    return call(WebCall<LoginTypeRsp>::get("AdvancedSettings/basic-setting", scope())
                    .logged(WebLogLines::named("login type", true))
                    .reading(WebReaders::loginType));
}

QCoro::Task<RspGetSSO> WebClient::getSSOInfo()
{
    return call(WebCall<RspGetSSO>::get("ExternalAuthtication/AuthenticationServers/true", scope())
                    .logged(WebLogLines::named("sso", true))
                    .reading(WebReaders::ssoServers));
}

QCoro::Task<RspGetSSOToken> WebClient::getSSOToken(QString ticket)
{
    return call(WebCall<RspGetSSOToken>::get("auth/external/ticket-state/%1", scope())
                    .pathSegment(ticket)
                    .logged(WebLogLines::named("sso token", true))
                    .reading(WebReaders::ssoToken));
}

QCoro::Task<LoginVerifyOtpRsp> WebClient::loginVerifyOtp(QString code)
{
    json claims = json::object();
    claims["TwoFactor_SelectedProvider"] = "Authenticator";
    claims["TwoFactor_Token"] = code.toStdString();
    return processRequiredAction(claims, QStringLiteral("verify otp"));
}

QCoro::Task<LoginVerifyOtpRsp> WebClient::loginSkipMfaInit()
{
    json claims = json::object();
    claims["TwoFactor_Skip"] = true;
    return processRequiredAction(claims, QStringLiteral("skip mfa init"));
}

// Wraps the claims and sends them; name serves the log lines. An error leaves m_accessToken as it
// was, so a wrong code does not lose the token in use.
QCoro::Task<LoginVerifyOtpRsp> WebClient::processRequiredAction(json claims, QString name)
{
    json body = json::object();
    body["claims"] = std::move(claims);
    QCoro::Task<LoginVerifyOtpRsp> sent = call(WebCall<LoginVerifyOtpRsp>::post("auth/ProcessRequiredAction", body, scope())
                                                   .logged(WebLogLines::named(name, true))
                                                   .reading(WebReaders::requiredAction)
                                                   .refusal(WebReaders::requiredActionRefusal));
    LoginVerifyOtpRsp rsp = co_await std::move(sent);
    if (!rsp.hasError())
        m_accessToken = rsp.accessToken;
    co_return rsp;
}

QCoro::Task<StringWebRsp> WebClient::applyTicket()
{
    json body = json::object();
    body["targetClientAppId"] = "Ombrel";
    // The ticket is taken before the result is read, so a failed reply may still carry one.
    return call(WebCall<StringWebRsp>::post("auth/exchange/ticket/apply", body, scope())
                    .replyRead(WebReply::raw)
                    .reading([this](const HttpReply& reply, StringWebRsp& rsp) {
                        WebReaders::ticket(reply, rsp);
                        // The result is checked here in the reader, on the client itself, so the
                        // client must outlive the request.
                        handleResponseError(reply, rsp);
                    }));
}

// Keeps the scheme, host and port of the server address and drops the rest: a path /app?x=1 is
// gone before authorize.html is added. Ticket and redirect are encoded as single values, so an &
// inside redirect cannot start a new parameter.
QUrl WebClient::makeAuthorizeUrl(const QString& clientServerUrl, const QString& ticket, const QString& redirect)
{
    const QUrl origin = QUrl(clientServerUrl).adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                                       | QUrl::RemoveFragment);
    QString text = origin.toString(QUrl::FullyEncoded);
    text += "/authorize.html?ticket=" + WebPath::form(ticket) + "&force_open=0&redirect_url=" + WebPath::form(redirect);
    // The text is encoded already, so it is parsed as such and its percent signs are not encoded
    // again; StrictMode makes malformed text an invalid QUrl.
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

// An m_urlOpener, when set, takes the place of the desktop's own opener.
bool WebClient::openInBrowser(const QUrl& url) const
{
    return m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
}

QCoro::Task<> WebClient::openUrl(WebMsgbox showError, QString redirect)
{
    try {
        const StringWebRsp rsp = co_await applyTicket();
        if (rsp.hasError() && showError)
            co_await showError(QStringLiteral("Failed to open the URL."), rsp);
        // The ticket decides, not the error: a failed reply that still carries one opens the page
        // after any message was shown.
        if (!rsp.data)
            co_return;
        openInBrowser(makeAuthorizeUrl(m_clientServerUrl, *rsp.data, redirect));
    } catch (const std::exception&) {
        // Building or opening the page fails silently; only the ticket's failure is shown.
    }
}
