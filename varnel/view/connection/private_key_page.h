#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/connection/private_key_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class CVTextField;
class FileDialogs;
class NetworkSettingMgr;

// The modal editor of one SSH private key: an alias, the key file and its pass phrase. It returns
// the edited copy; the opener stores it.
class PrivateKeyPage : public QWidget {
public:
    struct Services {
        // The domain's lists, for the check of a new key's alias.
        NetworkSettingMgr& networkSettingMgr;
        FileDialogs& fileDialogs;
    };
    using Result = std::shared_ptr<NsSshPrivateKey>;

    // A new object, never the given one; none on "Cancel" or the close button.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, std::shared_ptr<const NsSshPrivateKey> given,
                                                  Services services);

    PrivateKeyPage(std::shared_ptr<const NsSshPrivateKey> given, Services services, DialogCloser<Result> close);

    const PrivateKeyPageState& state() const { return m_state; }
    QWidget* framed();

    QCoro::Task<> selectFile();
    void onSubmit();

private:
    Services m_services;
    PrivateKeyPageState m_state;
    DialogCloser<Result> m_close;
    CVTextField* m_keyName;
};
