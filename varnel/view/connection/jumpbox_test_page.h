#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/model/jumpbox.h"
#include "varnel/view/connection/jumpbox_test_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class QLabel;

// "Test Jumpbox": logs in to the jump host with the jumpbox's settings and shows each step.
class JumpboxTestPage : public QWidget {
public:
    struct Services {
        Config& config;
        Loger& log;
        JumpboxTestClient::Factory clients;
    };

    // Completes once the dialog has closed; plink may still be on its way out then.
    static QCoro::Task<> show(QWidget* context, const Jumpbox& jumpbox, Services services);

    JumpboxTestPage(const Jumpbox& jumpbox, Services services, DialogCloser<bool> close);
    // Hands the test to a task that ends plink and then lets it go.
    ~JumpboxTestPage() override;

    QWidget* framed();
    const JumpboxTestPageState& state() const { return *m_state; }
    QLabel* logView() const { return m_text; }

    // The question of the host-key warning, in the test's own box.
    static QString hostKeyQuestionText(const QString& warning);

private:
    QCoro::Task<bool> askHostKey(QString warning);
    void endTest();

    DialogCloser<bool> m_close;
    QLabel* m_text;
    std::shared_ptr<JumpboxTestPageState> m_state;
};
