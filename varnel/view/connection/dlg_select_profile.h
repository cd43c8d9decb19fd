#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/table_view_controller.h"

class LoginProfile;
class LoginProfileMgr;

// "Save Settings to Template": the domain's login templates, one of which the user picks to take
// the connection dialog's current login settings. It changes nothing itself.
class DlgSelectProfile : public QWidget {
public:
    using Result = std::shared_ptr<LoginProfile>;

    // The manager's own template object, or none on "Cancel" and the close button.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, LoginProfileMgr& profileMgr);

    DlgSelectProfile(LoginProfileMgr& profileMgr, DialogCloser<Result> close);

    TableViewController& tableController() { return m_table; }
    QWidget* framed();
    QCoro::Task<> onSubmit();

    static QString confirmText(const QString& name);

private:
    LoginProfileMgr& m_profileMgr;
    TableViewController m_table;
    DialogCloser<Result> m_close;
};
