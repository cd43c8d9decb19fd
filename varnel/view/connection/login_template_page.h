#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/connection/jumpbox_test_page.h"
#include "varnel/view/connection/login_template_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class FileDialogs;
class LoginProfileMgr;
class NetworkSettingMgr;
class QVBoxLayout;

// The modal editor of one login template of a domain. It returns the edited copy and stores
// nothing but the jumpboxes and keys created from its drop-downs.
class LoginTemplatePage : public QWidget {
public:
    struct Services {
        // The domain's templates, for the check of a new name.
        LoginProfileMgr& loginProfileMgr;
        // The domain's lists, already loaded; a created jumpbox or key joins them.
        NetworkSettingMgr& networkSettingMgr;
        FileDialogs& fileDialogs;
        std::optional<JumpboxTestPage::Services> jumpboxTest = {};
    };
    using Result = std::shared_ptr<LoginProfile>;

    // A new object, never the given one; none on "Cancel" or the close button.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, std::shared_ptr<const LoginProfile> given,
                                                  Services services);

    LoginTemplatePage(std::shared_ptr<const LoginProfile> given, Services services, DialogCloser<Result> close);

    const LoginTemplatePageState& state() const { return m_state; }
    QWidget* framed();

    void onChangeProtocol(const QString& name);
    QCoro::Task<> onSelectJumpbox(int index);
    // Into the template's SSH key, or its challenge key.
    QCoro::Task<> onSelectPrivateKey(int index, bool challenge);
    void onSubmit();

private:
    QWidget* buildSettings();
    void rebuildSettings();
    QString& keyId(bool challenge);

    Services m_services;
    LoginTemplatePageState m_state;
    DialogCloser<Result> m_close;
    QVBoxLayout* m_layout;
    QWidget* m_settings = nullptr;
};
