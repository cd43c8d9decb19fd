#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/launch_info.h"
#include "varnel/net/login_rsp.h"
#include "varnel/net/request_cancel.h"
#include "varnel/net/rsp_check_version.h"
#include "varnel/net/sso_info.h"

class Config;
class Loger;
class LoginAttempt;
struct LoginServices;

// The cancel state of one attempt, shared by the steps that belong to it; cancelling also aborts
// the attempt's request in flight.
struct LoginCancelState {
    bool cancelled = false;
    std::shared_ptr<RequestCancel> requests = std::make_shared<RequestCancel>();

    void cancel()
    {
        cancelled = true;
        requests->cancel();
    }
};

// The user id and name that a token's claims carry.
struct TokenClaims {
    QString userId;
    QString userName;
};

// The inputs of a login and the steps the login page drives. Each attempt (password, single
// sign-on, launch ticket) works on a copy of the form and its own cancel state, so the model can
// go away mid-request and a cancelled attempt never resumes.
class LoginModel {
public:
    using TrustQuestion = std::function<QCoro::Task<bool>()>;
    using VersionQuestion = std::function<QCoro::Task<bool>(QString clientVersion, QString serverVersion)>;

    static constexpr std::chrono::milliseconds kSsoPollInterval{2000};
    static constexpr std::chrono::milliseconds kSsoPollLimit{120000};

    explicit LoginModel(std::shared_ptr<LoginServices> services);

    QString serverUrl;
    QString userName;
    QString password; // kept in memory only, never stored
    QString otpCode;
    TrustQuestion askTrustCert;
    VersionQuestion askUseVersion;

    // Stops the running attempt and aborts its request in flight.
    void cancel();
    bool cancelled() const;

    // Fills the server address and the user name from the saved settings.
    void fromConfig(Config& config, Loger& log);
    bool checkUsername() const { return !userName.isEmpty(); }
    bool checkPassword() const { return !password.isEmpty(); }

    static QString makeUrl(const QString& text);
    static QString makeApiAddress(const QString& serverUrl, const QString& api);
    // Throws JsonError or std::invalid_argument for claims that are not Base64 JSON with texts.
    static TokenClaims parseAccessToken(const QString& token);
    static QUrl makeSsoUrl(const QString& apiServerUrl, const QString& alias, const QString& ticket);

    // Steps of the running attempt.
    void initWeb();
    QCoro::Task<WebRsp> queryApiServer();
    QCoro::Task<std::optional<RspCheckVersion>> checkVersion();
    QCoro::Task<bool> handleIncompatibleVersion(QString clientVersion, QString serverVersion);
    QCoro::Task<bool> handleTrust(WebRsp failed);
    QCoro::Task<RspGetSSO> getSSOInfo();
    QCoro::Task<LoginVerifyOtpRsp> verifyOtp(QString code);
    QCoro::Task<LoginVerifyOtpRsp> skipMfaInit();
    // Throws when the token's claims cannot be read, before anything changed.
    QCoro::Task<> onLoginSucc(QString password, QString accessToken);

    // New attempts. None means the user declined the server's version.
    QCoro::Task<std::optional<LoginRsp>> login();
    QCoro::Task<std::optional<WebRsp>> ssoLogin(QString accessToken);
    QCoro::Task<std::optional<LoginRsp>> autoLogin(LaunchInfo launch);

    // Single sign-on in the browser: opens the provider's page with a new ticket and answers the
    // ticket (empty when no browser could be opened); then waitSsoToken polls one request at a
    // time until the token is in, the limit has passed or the attempt is cancelled.
    QString openSso(const SSOInfo& server);
    QCoro::Task<std::optional<QString>> waitSsoToken(QString ticket,
                                                     std::chrono::milliseconds interval = kSsoPollInterval,
                                                     std::chrono::milliseconds limit = kSsoPollLimit);

private:
    std::shared_ptr<LoginAttempt> attempt() const;
    std::shared_ptr<LoginAttempt> startAttempt();

    std::shared_ptr<LoginServices> m_services;
    std::shared_ptr<LoginCancelState> m_cancel;
};
