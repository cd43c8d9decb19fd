#pragma once

#include <memory>

#include <QStringList>

#include "tests/support/fake_connection_dialogs.h"
#include "tests/support/fake_platform.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/batch_command_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/model/login_services.h"
#include "varnel/model/login_status.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/main_channel.h"
#include "varnel/view/home/home_services.h"
#include "varnel/view/home/main_window.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/util_functions.h"

// The main window's services over open fake sessions and the Hubdeck test server: the login page,
// the first login form, the launch opener and the quit are doubles that note what they were asked
// in the journal.
class HomeFixture : public UiTest {
protected:
    explicit HomeFixture(const QByteArray& userSettings = {});

    void SetUp() override;
    void TearDown() override;

    // Shows the main window over these services and closes the login page its start opened.
    void showMainWindow();

    // Waits for a box over the window, gives its title and text and closes it with the button.
    QString answer(QWidget* over, const QString& button);
    int logouts() const;

    OpenSessions sessions;
    LoginStatus loginStatus{sessions.log.log()};
    BatchCommandMgr batch;
    DeviceIconMgr deviceIcons{*sessions.web, sessions.config, sessions.fileSys, [] { return std::nullopt; }};
    FindMgr findMgr;
    ChannelMessenger messenger;
    MainChannel mainChannel{sessions.log.log(), sessions.fileSys, messenger,
                            MainChannel::OwnServer{[] { return IpcPeer(); }, [](QString) -> QCoro::Task<> { co_return; }}};
    IpcServer ipcServer{sessions.log.log(), sessions.fileSys, [this] { return loginStatus.userId(); }, mainChannel,
                        [](QStringList) -> QCoro::Task<bool> { co_return false; }};
    FakeConnectionDialogs dialogs;
    FakePlatform platform;
    ToastNotification toast;
    UtilFunctions utils;
    MenuScreens screens;
    std::shared_ptr<LoginServices> loginServices = std::make_shared<LoginServices>(
        LoginServices{*sessions.web, sessions.config, sessions.log.log(), sessions.fileSys, loginStatus,
                      [](const QString&) { return true; }, []() -> QCoro::Task<> { co_return; }});
    HubdeckReply logoutReply = HubdeckReply::ok(nullptr);
    // "login page", "initial form", "add new connection <context>", "quit", "logout"...
    QStringList journal;
    bool loginPageOpen = false;
    std::function<void()> loginPageDone;
    HomeServices services;
    std::unique_ptr<MainWindow> main;
};
