#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/net/web_call.h"
#include "varnel/view/connection/connection_dialog_state.h"
#include "varnel/view/connection/login_material_services.h"
#include "varnel/view/connection/search_device_drop_down.h"
#include "varnel/widget/cv/dialog_closer.h"

class ConnectionDataMgr;
class FileDialogs;
class Loger;
class QPushButton;
class QVBoxLayout;
class WebExeption;

// The modal dialog in which the user chooses the device of a session or a saved connection and
// edits its login settings. It closes with its working record; the caller stores it. It stores
// only the jumpboxes, keys and templates made from its drop-downs, and "Save to Template".
class ConnectionDialog : public QWidget {
public:
    struct Services {
        SearchDeviceDropDown::Services search;
        ConnectionDataMgr& connectionDataMgr;
        Loger& log;
        FileDialogs& fileDialogs;
        // The selected tab's tenant and domain, where the selection managers start.
        std::function<WebScope()> selectedScope;
        // The "Test" button of a jumpbox made from the drop-down; without it the button only checks.
        std::optional<JumpboxTestPage::Services> jumpboxTest = {};
    };
    using Result = std::shared_ptr<ConnectionData>;

    static QCoro::Task<std::optional<Result>> ask(QWidget* context, std::shared_ptr<const ConnectionData> given,
                                                  ConnectionDlgType type, Services services);

    ConnectionDialog(std::shared_ptr<const ConnectionData> given, ConnectionDlgType type, Services services,
                     DialogCloser<Result> close);

    const ConnectionDialogState& state() const { return m_state; }
    const LoginProfileMgr& profiles() const { return *m_profiles; }
    const NetworkSettingMgr& network() const { return *m_network; }
    // The loads of opening have finished (or failed); until then they may still change the record.
    bool opened() const { return m_opened; }
    QWidget* framed();

    QCoro::Task<> onSearchDevice(SearchDeviceInfo device);
    QCoro::Task<> onSearchRecent(std::shared_ptr<ConnectionData> connection);
    void onDirectConnect(const QString& text);
    void onChangeProtocol(const QString& name);
    void onChangeTemplete(bool ticked);
    QCoro::Task<> onSelectProfile(int index);
    QCoro::Task<> onSelectJumpbox(int index);
    QCoro::Task<> onSelectPrivateKey(int index, bool challenge);
    void onCheckEnableDecodeChallenge(bool on);
    QCoro::Task<> onSelectJumpboxLink();
    QCoro::Task<> onSelectPrivateKeyLink();
    void toggleAdvanced();
    void onSubmit();
    QCoro::Task<> onSaveToTemplate();

protected:
    // A press anywhere in the dialog takes the focus from the search box, which closes its list.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QCoro::Task<> initState(std::shared_ptr<const ConnectionData> given);
    QCoro::Task<> reloadDomainInfo();
    QCoro::Task<bool> initEditSessionTab();
    QCoro::Task<> initEditType(std::shared_ptr<const ConnectionData> given);
    QCoro::Task<bool> loadOmbrelSettings(QString tenantId, QString domainId);
    // Shows the failure over the window and closes the dialog without a result.
    void failAndClose(const WebExeption& error);
    // Shows the failure over the dialog, which stays open.
    QCoro::Task<> showFailure(const WebExeption& error);
    template <typename Record>
    QCoro::Task<std::shared_ptr<Record>> createAndSave(QCoro::Task<std::optional<std::shared_ptr<Record>>> asking,
                                                       std::function<QCoro::Task<bool>(std::shared_ptr<Record>)> save);

    void redraw();
    QWidget* buildBody();
    QWidget* buildHostRow();
    QWidget* buildDirectConnectionSetting();
    QWidget* buildOmbrelConnectionSetting();
    LoginMaterialServices materialServices() const;

    Services m_services;
    // Shared with the loads and saves in flight, which may end after the dialog.
    std::shared_ptr<LoginProfileMgr> m_profiles;
    std::shared_ptr<NetworkSettingMgr> m_network;
    ConnectionDialogState m_state;
    DialogCloser<Result> m_close;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    QPointer<SearchDeviceDropDown> m_search;
    QList<QPushButton*> m_buttons;
    // Counts the device choices, so that a load that a newer choice overtook changes nothing.
    int m_deviceLoads = 0;
    bool m_opened = false;
};
