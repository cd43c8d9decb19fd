#pragma once

#include <memory>

#include <QString>

#include "tests/support/fake_connection_dialogs.h"
#include "tests/support/fake_platform.h"
#include "tests/support/hubdeck_device_data.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/model/login_status.h"
#include "varnel/view/compare/compare_services.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/util_functions.h"

class Connection;

// The compare screens over open fake sessions, their real record store and the Hubdeck test
// server with its device data, logged in.
class CompareFixture : public UiTest {
protected:
    void SetUp() override;

    // Opens the session and gives its connection.
    Connection& open(std::shared_ptr<ConnectionData> data);
    // Stores a record of the session, the given seconds after a fixed start, and gives it.
    LocalCmd record(const Connection& connection, const QString& command, const QString& output, int second);
    // Entry i of a server history of "show version": a minute apart from 2025-01-01 08:00, with a
    // manual tag "weekly" of id "tag-<i>".
    static BaselineCmd serverEntry(int i);
    // Entries 0 .. n - 1.
    static QList<BaselineCmd> serverEntries(int n);
    // A back end that fails every compare.
    void failCompares();

    OpenSessions sessions;
    HubdeckDeviceData deviceData;
    LoginStatus loginStatus{sessions.log.log()};
    FakeConnectionDialogs dialogs;
    FakePlatform platform;
    ToastNotification toast;
    UtilFunctions utils{{*sessions.mgr, *sessions.connectionDataMgr, dialogs, *sessions.web, loginStatus,
                         *sessions.incidentMgr, sessions.config, sessions.log.log(), *platform.processExit}};
    DeviceIconMgr deviceIcons{*sessions.web, sessions.config, sessions.fileSys, [] { return std::nullopt; }};
    std::shared_ptr<CompareServices> services;
};
