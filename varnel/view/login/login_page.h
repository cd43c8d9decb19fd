#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include "varnel/model/login_model.h"
#include "varnel/view/login/login_page_services.h"
#include "varnel/view/login/login_page_state.h"

class CVTextField;
class ElidedLabel;
class Loading;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The full-window page over the main window where the user logs in to a Hubdeck server: the
// agreement on the first run, the server address with its single sign-on providers, the password
// form, the two-factor code form, and the login by a launch's ticket. It leaves the window after
// a login; only one is open at a time.
class LoginPage : public QWidget {
public:
    using Done = std::function<void()>;

    // Puts a page over the context's window unless one is open; onDone runs once when it leaves.
    static void open(QWidget* context, LoginPageServices services, LoginModel model, Done onDone);
    static bool isOpen();

    LoginPage(QWidget* window, LoginPageServices services, LoginModel model, Done onDone);
    ~LoginPage() override;

    const LoginPageState& state() const { return m_state; }
    const LoginModel& model() const { return m_model; }

    QCoro::Task<bool> askTrustCert();
    QCoro::Task<bool> askUseVersion(QString localVersion, QString serverVersion);

    QCoro::Task<> onPressedLogin();
    QCoro::Task<> autoLogin(LaunchInfo launch);
    void onListenIpcRecvData();
    void onChangedUrl(const QString& text);
    QCoro::Task<> refreshSSO(bool loud, bool retry = true);
    QCoro::Task<> onTapSSO(int index);
    QCoro::Task<> onPressedVerifyOtp();
    QCoro::Task<> onPressedSkipMfaInit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // One run of the busy indicator, for one attempt: the page follows only the newest.
    struct Busy {
        std::shared_ptr<Loading> loading;
        int generation = 0;
    };
    using Step = std::function<QCoro::Task<std::optional<LoginRsp>>()>;

    // The start: the agreement, then a pending launch's login or a quiet provider refresh.
    QCoro::Task<> start();
    Busy beginLoading(bool cancels = true);
    QCoro::Task<> endLoading(Busy busy);
    static QCoro::Task<> watchBusy(QPointer<LoginPage> page, Busy busy, bool cancels, QCoro::Task<bool> closed);
    bool followed(const Busy& busy) const;
    // Runs a login step under the busy indicator, with one trusted retry on a certificate error;
    // none when the result is dropped (the user cancelled, a newer attempt took over, declined).
    QCoro::Task<std::optional<LoginRsp>> runLogin(Step step);
    template <typename Rsp>
    QCoro::Task<std::optional<Rsp>> runStep(std::function<QCoro::Task<std::optional<Rsp>>()> step);
    QCoro::Task<bool> trust(WebRsp failed);
    void onLoginFailed(const LoginRsp& rsp);
    QCoro::Task<> showMfaNotice(LoginRsp rsp);
    void showOtpForm(const LoginRsp& rsp);
    QCoro::Task<> runTwoFactor(std::function<QCoro::Task<LoginVerifyOtpRsp>()> step);
    QCoro::Task<> finishTwoFactor(LoginVerifyOtpRsp rsp);
    QCoro::Task<> waitSsoLogin(QString ticket);
    void showErrorDialog(const QString& text);
    void showLoginError(QWidget* context, const WebRsp& rsp);
    void closePage();

    QWidget* buildPanel();
    QWidget* buildLoginForm();
    QWidget* buildCodeForm();
    void refresh();
    void slideTo(int page);

    static QCoro::Task<bool> askTrustCertOf(QPointer<LoginPage> page);
    static QCoro::Task<bool> askUseVersionOf(QPointer<LoginPage> page, QString localVersion, QString serverVersion);

    LoginPageServices m_services;
    LoginModel m_model;
    LoginPageState m_state;
    Done m_onDone;
    bool m_closing = false;
    int m_generation = 0;
    int m_refreshRun = 0;
    std::optional<Busy> m_busy;
    QString m_refusedSha256;
    QString m_autoLoginTicket;

    CVTextField* m_url = nullptr;
    CVTextField* m_user = nullptr;
    CVTextField* m_password = nullptr;
    CVTextField* m_code = nullptr;
    QPushButton* m_login = nullptr;
    QWidget* m_ssoSpace = nullptr;
    QWidget* m_ssoBlock = nullptr;
    QVBoxLayout* m_ssoLayout = nullptr;
    QWidget* m_orRow = nullptr;
    QWidget* m_afterLogin = nullptr;
    QWidget* m_pages = nullptr;
    ElidedLabel* m_greeting = nullptr;
    QLabel* m_verifyFailed = nullptr;
};
