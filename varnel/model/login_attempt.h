#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/launch_info.h"
#include "varnel/model/login_model.h"
#include "varnel/model/login_services.h"
#include "varnel/net/web_client.h"

// One login attempt: a copy of the form and the questions, the services and the attempt's own
// cancel state. Its steps keep the attempt alive while they wait.
class LoginAttempt : public std::enable_shared_from_this<LoginAttempt> {
public:
    LoginAttempt(const LoginModel& form, std::shared_ptr<LoginServices> services,
                 std::shared_ptr<LoginCancelState> cancel);

    bool cancelled() const { return m_cancel->cancelled; }
    // Stops the attempt after its current step and aborts the step's request.
    void cancel() { m_cancel->cancel(); }
    LoginServices& services() const { return *m_services; }

    void initWeb();
    QCoro::Task<WebRsp> queryApiServer();
    QCoro::Task<std::optional<RspCheckVersion>> checkVersion();
    QCoro::Task<bool> handleIncompatibleVersion(QString clientVersion, QString serverVersion);
    QCoro::Task<bool> handleTrust(WebRsp failed);
    QCoro::Task<RspGetSSO> getSSOInfo();
    QCoro::Task<> onLoginSucc(QString password, QString accessToken);

    QCoro::Task<std::optional<LoginRsp>> login();
    QCoro::Task<std::optional<WebRsp>> ssoLogin(QString accessToken);
    QCoro::Task<std::optional<LoginRsp>> autoLogin(LaunchInfo launch);
    QCoro::Task<std::optional<QString>> waitSsoToken(QString ticket, std::chrono::milliseconds interval,
                                                     std::chrono::milliseconds limit);

private:
    // How every login opens: certificate and origin, API discovery, version check.
    struct Opening {
        bool declined = false;        // the user declined the server's version
        std::optional<WebRsp> stop;   // the record to answer when a step failed or was cancelled
        RspCheckVersion version;
    };
    QCoro::Task<Opening> open();
    // Starts a server step of the attempt so that its request carries the attempt's cancel: a
    // step starts its request before it first waits, and takes the options with it.
    template <typename Start>
    auto cancellable(Start start) -> decltype(start());
    // onLoginSucc for a login step: a token whose claims cannot be read fails the login with an
    // error text instead of an exception.
    QCoro::Task<> recordLogin(WebRsp& rsp, QString password, QString accessToken);

    QString m_serverUrl;
    QString m_userName;
    QString m_password;
    LoginModel::TrustQuestion m_askTrustCert;
    LoginModel::VersionQuestion m_askUseVersion;
    std::shared_ptr<LoginServices> m_services;
    std::shared_ptr<LoginCancelState> m_cancel;
};

template <typename Start>
auto LoginAttempt::cancellable(Start start) -> decltype(start())
{
    std::shared_ptr<RequestCancel>& current = m_services->web.http().options().cancel;
    const std::shared_ptr<RequestCancel> previous = std::exchange(current, m_cancel->requests);
    auto task = start();
    current = previous;
    return task;
}
