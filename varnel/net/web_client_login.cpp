#include "varnel/net/web_client.h"

#include <algorithm>
#include <climits>

#include <QDesktopServices>

#include "varnel/net/web_log_mask.h"
#include "varnel/net/web_path.h"
#include "varnel/util/json_util.h"
#include "varnel/util/loger.h"

namespace {

using json = nlohmann::ordered_json;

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
    return data != body.end() && data->is_object() ? &*data : nullptr;
}

// The second-factor details of a login reply that asked for more information.
void readSecondFactor(LoginRsp& rsp, const json& data)
{
    if (const auto token = data.find("accessToken"); token != data.end() && token->is_string())
        rsp.accessToken = QString::fromStdString(token->get<std::string>());
    if (const auto actions = data.find("requiredActions"); actions != data.end() && actions->is_array()
        && !actions->empty() && actions->front().is_string()) {
        const std::string action = actions->front().get<std::string>();
        rsp.needMfaInit = action == "TwoFactor:Init";
        rsp.needOtp = action == "TwoFactor:Authenticator" || action == "TwoFactor:Email";
    }
    if (const auto days = data.find("allowSkipDays"); days != data.end() && !days->is_null()) {
        const qint64 value = days->is_number_integer() ? days->get<qint64>() : 0;
        rsp.allowSkipDays = value > 0 ? static_cast<int>(std::min<qint64>(value, INT_MAX)) : 0;
    }
}

} // namespace

void WebClient::logFailure(const WebRsp& rsp, const QString& line) const
{
    if (rsp.hasError())
        m_log.error(Logs::web, line + WebLogMask::text(*rsp.errorMessage));
}

void WebClient::onLoginTransportError(WebRsp& rsp, const TransportFailure& failure) const
{
    if (failure.cause() && failure.reply() && failure.reply()->status == 400) {
        rsp.errorMessage = getResponseErrorMessage(&*failure.reply(), rsp);
        return;
    }
    onTransportError(rsp, failure);
}

QCoro::Task<LoginRsp> WebClient::login(QString principal, QString credential, QString realmId, QString realmType,
                                       QString realmAlias)
{
    LoginRsp rsp;
    m_log.info(Logs::web, "request login");
    const json body = {
        {"principal", principal.toStdString()}, {"credential", credential.toStdString()},
        {"realmId", realmId.toStdString()},     {"realmType", realmType.toStdString()},
        {"clientAppId", "Varnel"},              {"realmAlias", realmAlias.toStdString()},
    };
    std::optional<TransportFailure> failed;
    co_await guard(rsp, [this, &rsp, &body, &failed]() -> QCoro::Task<> {
        try {
            const HttpReply reply = co_await post("/auth/login", body);
            m_log.info(Logs::web, "login response: " + overview(reply));
            if (handleResponseError(reply, rsp))
                co_return;
            const QString token = textAt(reply.json->at("data"), "accessToken");
            m_accessToken = token;
            rsp.accessToken = token;
        } catch (const TransportFailure& failure) {
            failed = failure;
        }
    });
    if (failed) {
        onLoginTransportError(rsp, *failed);
        if (rsp.resultCode == WebResultCode::moreInformation) {
            if (const json* data = replyData(*failed))
                readSecondFactor(rsp, *data);
        }
    }
    logFailure(rsp, QStringLiteral("login response: "));
    co_return rsp;
}

QCoro::Task<AuthTicketRsp> WebClient::authTicket(QString ticket)
{
    AuthTicketRsp rsp;
    m_log.info(Logs::web, "auth ticket");
    co_await guard(rsp, [this, &rsp, &ticket]() -> QCoro::Task<> {
        const HttpReply reply = co_await get("auth/exchange/ticket/" + WebPath::segment(ticket));
        m_log.info(Logs::web, "auth ticket response: " + overview(reply));
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = reply.json->at("data");
        TicketInfo& info = rsp.ticketInfo.emplace();
        info.userId = textAt(data, "userId");
        info.userName = textAt(data, "userName");
        info.sourceClientAppId = textAt(data, "sourceClientAppId");
        info.targetClientAppId = textAt(data, "targetClientAppId");
    });
    logFailure(rsp, QStringLiteral("auth ticket response: "));
    co_return rsp;
}

QCoro::Task<LoginRsp> WebClient::logout()
{
    LoginRsp rsp;
    m_log.info(Logs::web, "request logout");
    co_await guard(rsp, [this, &rsp]() -> QCoro::Task<> {
        const HttpReply reply = co_await post("/Session/Logout");
        m_log.info(Logs::web, "logout response: " + overview(reply));
        handleResponseError(reply, rsp);
    });
    logFailure(rsp, QStringLiteral("logout response: "));
    co_return rsp;
}

QCoro::Task<LoginTypeRsp> WebClient::getLoginType()
{
    LoginTypeRsp rsp;
    m_log.info(Logs::web, "request login type");
    co_await guard(rsp, [this, &rsp]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("AdvancedSettings/basic-setting");
        m_log.info(Logs::web, "login type response: " + overview(reply));
        if (handleResponseError(reply, rsp))
            co_return;
        const json& type = reply.json->at("data").at("loginInterfaceSetting").at("loginType");
        if (!type.is_number_integer())
            throw JsonError("loginType is not an integer");
        rsp.ssoOnly = type.get<qint64>() == 2;
    });
    logFailure(rsp, QStringLiteral("login type response: "));
    co_return rsp;
}

QCoro::Task<RspGetSSO> WebClient::getSSOInfo()
{
    RspGetSSO rsp;
    m_log.info(Logs::web, "request sso");
    co_await guard(rsp, [this, &rsp]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("ExternalAuthtication/AuthenticationServers/true");
        m_log.info(Logs::web, "sso response: " + overview(reply));
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = reply.json->at("data");
        if (!data.is_array())
            throw JsonError("sso data is not a list");
        for (const json& entry : data) {
            const json& type = entry.at("type");
            if (!type.is_number_integer())
                throw JsonError("sso type is not an integer");
            if (type.get<qint64>() != 4)
                continue;
            textAt(entry, "id");
            SSOInfo info;
            info.alias = textAt(entry, "alias");
            const json& logo = entry.at("logo");
            info.logo = logo.is_null() ? QString() : QString::fromStdString(logo.get<std::string>());
            rsp.servers.append(info);
        }
    });
    logFailure(rsp, QStringLiteral("sso response: "));
    co_return rsp;
}

QCoro::Task<RspGetSSOToken> WebClient::getSSOToken(QString ticket)
{
    RspGetSSOToken rsp;
    m_log.info(Logs::web, "request sso token");
    co_await guard(rsp, [this, &rsp, &ticket]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("auth/external/ticket-state/" + WebPath::segment(ticket));
        m_log.info(Logs::web, "sso token response: " + overview(reply));
        if (handleResponseError(reply, rsp))
            co_return;
        rsp.accessToken = textAt(reply.json->at("data"), "accessToken");
    });
    logFailure(rsp, QStringLiteral("sso token response: "));
    co_return rsp;
}

QCoro::Task<LoginVerifyOtpRsp> WebClient::loginVerifyOtp(QString code)
{
    return processRequiredAction(json::object({{"TwoFactor_SelectedProvider", "Authenticator"}, {"TwoFactor_Token", code.toStdString()}}),
                                 QStringLiteral("verify otp"));
}

QCoro::Task<LoginVerifyOtpRsp> WebClient::loginSkipMfaInit()
{
    return processRequiredAction(json::object({{"TwoFactor_Skip", true}}), QStringLiteral("skip mfa init"));
}

QCoro::Task<LoginVerifyOtpRsp> WebClient::processRequiredAction(json claims, QString name)
{
    LoginVerifyOtpRsp rsp;
    m_log.info(Logs::web, "request " + name);
    const QString responseLine = name + " response: ";
    const json body = json::object({{"claims", claims}});
    std::optional<TransportFailure> failed;
    co_await guard(rsp, [this, &rsp, &body, &failed, &responseLine]() -> QCoro::Task<> {
        try {
            addHeader();
            const HttpReply reply = co_await post("auth/ProcessRequiredAction", body);
            m_log.info(Logs::web, responseLine + overview(reply));
            if (handleResponseError(reply, rsp))
                co_return;
            const QString token = textAt(reply.json->at("data"), "accessToken");
            m_accessToken = token;
            rsp.accessToken = token;
        } catch (const TransportFailure& failure) {
            failed = failure;
        }
    });
    if (failed) {
        onLoginTransportError(rsp, *failed);
        rsp.invalidCode = rsp.resultCode == WebResultCode::invalidOtp;
        rsp.sessionTimeout = rsp.resultCode == WebResultCode::otpSessionTimeout;
    }
    logFailure(rsp, responseLine);
    co_return rsp;
}

QCoro::Task<StringWebRsp> WebClient::applyTicket()
{
    StringWebRsp rsp;
    const json body = json::object({{"targetClientAppId", "Ombrel"}});
    co_await guard(rsp, [this, &rsp, &body]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await post("auth/exchange/ticket/apply", body);
        if (reply.isJsonObject()) {
        if (const auto data = reply.json->find("data"); data != reply.json->end())
            rsp.data = QString::fromStdString(data->get<std::string>());
        }
        handleResponseError(reply, rsp);
    });
    co_return rsp;
}

QUrl WebClient::makeAuthorizeUrl(const QString& clientServerUrl, const QString& ticket, const QString& redirect)
{
    const QUrl origin = QUrl(clientServerUrl).adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                                       | QUrl::RemoveFragment);
    QString text = origin.toString(QUrl::FullyEncoded);
    text += "/authorize.html?ticket=" + WebPath::form(ticket) + "&force_open=0&redirect_url=" + WebPath::form(redirect);
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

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
        if (!rsp.data)
            co_return;
        openInBrowser(makeAuthorizeUrl(m_clientServerUrl, *rsp.data, redirect));
    } catch (const std::exception&) {
        // Building or opening the page fails silently; only the ticket's failure is shown.
    }
}
