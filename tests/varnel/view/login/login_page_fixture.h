#pragma once

#include <memory>

#include <QStringList>

#include "tests/support/captured_log.h"
#include "tests/support/fake_platform.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/test_services.h"
#include "tests/support/ui_probe.h"
#include "varnel/model/login_model.h"
#include "varnel/model/login_services.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/main_channel.h"
#include "varnel/view/login/login_page.h"
#include "varnel/view/login/login_page_services.h"

// The login page over a shown window, talking to a Hubdeck test server (and a compatibility site
// of its own) through a real client, with the instance's real hand-over server for launches. The
// agreement counts as accepted unless a test says otherwise; browser openings are recorded.
class LoginPageFixture : public UiTest {
protected:
    static constexpr int kWait = 30000;

    void SetUp() override;
    void TearDown() override;

    // Starts the Hubdeck server of the scheme.
    void serve(HubdeckServer::Scheme scheme = HubdeckServer::Scheme::http);
    // A form for the server with a user's name and password.
    LoginModel form(const QString& userName = QStringLiteral("alice"),
                    const QString& password = QStringLiteral("s3cret pass")) const;
    // Opens the page with the form and waits for it.
    LoginPage* open(LoginModel model);
    LoginPage* page() const;
    // Replaces a field's text as the user would type it.
    void type(const QString& field, const QString& text);
    void press(const QString& caption);
    // The next framed box over the window (not the busy indicator), answered with the button; its
    // text as plain text.
    QString answer(const QString& button);
    bool waitClosed();
    int requests(const QString& apiPath) const;
    // Every file of the data folder and the log, as text.
    QString everythingWritten();

    TestServices core;
    CapturedLog log;
    FakePlatform platform;
    std::unique_ptr<HubdeckServer> server;
    std::unique_ptr<HubdeckServer> site;
    std::unique_ptr<HubdeckLogin> hub;
    std::unique_ptr<WebClient> web;
    std::unique_ptr<LoginStatus> status;
    std::shared_ptr<LoginServices> services;
    ChannelMessenger messenger;
    std::unique_ptr<MainChannel> mainChannel;
    std::unique_ptr<IpcServer> ipc;
    int done = 0;
    bool loggedInAtDone = false;
    int appLogins = 0;
};
