#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/login/license_agreement_page_state.h"
#include "varnel/view/login/login_page_services.h"

class QPushButton;
class QToolButton;

// The end-user agreement: accepted once and remembered, or declined, which ends the process.
class LicenseAgreementPage : public QWidget {
public:
    static constexpr const char* kLegalTermsUrl = "https://www.corvane.com/legal-terms";

    // Opens the dialog over the context's window; completes once the agreement is accepted.
    static QCoro::Task<> show(QWidget* context, LoginPageServices services);

    LicenseAgreementPage(LoginPageServices services, QPushButton* accept);

    const LicenseAgreementPageState& state() const { return m_state; }

    void onTick();
    // True when the agreement was accepted and written.
    bool onPressedOk();
    QCoro::Task<> onPressedCancel();

private:
    void refresh();
    void onDonotAccept();

    LoginPageServices m_services;
    LicenseAgreementPageState m_state;
    QPushButton* m_accept;
    QToolButton* m_tick;
};
