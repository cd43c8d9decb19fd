#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "varnel/view/connection/jumpbox_advanced_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

// The second dialog of the jumpbox editor, for the commands and Command 2; "OK" writes them into
// the editor's working jumpbox.
class JumpboxAdvancedPage : public QWidget {
public:
    // Completes once the dialog has closed; the jumpbox must outlive it.
    static QCoro::Task<> show(QWidget* context, Jumpbox& jumpbox, QString title);

    JumpboxAdvancedPage(Jumpbox& jumpbox, DialogCloser<bool> close);

    const JumpboxAdvancedPageState& state() const { return m_state; }
    void onSubmit();

private:
    Jumpbox& m_jumpbox;
    JumpboxAdvancedPageState m_state;
    DialogCloser<bool> m_close;
};
