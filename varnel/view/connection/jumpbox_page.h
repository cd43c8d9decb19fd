#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/connection/jumpbox_page_state.h"
#include "varnel/view/connection/jumpbox_test_page.h"
#include "varnel/widget/cv/dialog_closer.h"

class FileDialogs;
class NetworkSettingMgr;
class QVBoxLayout;

// The modal editor of one jumpbox of a domain. It returns the edited copy and stores nothing but a
// key created from its "--Add Private Key--" entry.
class JumpboxPage : public QWidget {
public:
    struct Services {
        // The domain's lists, already loaded; a created key joins its key list.
        NetworkSettingMgr& networkSettingMgr;
        FileDialogs& fileDialogs;
        // Without it the "Test" button does nothing.
        std::optional<JumpboxTestPage::Services> test = {};
    };
    using Result = std::shared_ptr<Jumpbox>;

    // A new object, never the given one; none on "Cancel" or the close button.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, std::shared_ptr<const Jumpbox> given,
                                                  Services services);

    JumpboxPage(std::shared_ptr<const Jumpbox> given, Services services, DialogCloser<Result> close);

    const JumpboxPageState& state() const { return m_state; }
    QWidget* framed();

    void onChangeProtocol(const QString& name);
    QCoro::Task<> onSelectPrivateKey(int index);
    QCoro::Task<> showAdvanced();
    QCoro::Task<> showTestJumpbox();
    void onSubmit();

private:
    void rebuildForm();
    QWidget* buildForm();

    Services m_services;
    JumpboxPageState m_state;
    DialogCloser<Result> m_close;
    QVBoxLayout* m_layout;
    QWidget* m_form = nullptr;
};
