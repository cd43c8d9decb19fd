#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "tests/support/hubdeck_incidents.h"
#include "tests/support/open_sessions.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/view/connection/search_device_drop_down.h"

// The automation and incident dialogs over a shown window, real stores and managers, and the
// Hubdeck test server with its incidents; the browser is a recorder and the ticket "web-ticket-1".
class IncidentDialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    bool waitForTop(const QString& title) const;
    // Waits for a box above the open dialogs that are not boxes, then answers it; "Title: text",
    // as a standard string so that a failed comparison prints it.
    std::string answerBox(const QString& button, int dialogsBelow = 1);
    // "METHOD /path" of every request since the last clear, the public key's left out.
    QStringList calls() const;
    // The body of the one request to the path.
    nlohmann::ordered_json bodyOf(const QString& path) const;
    // The query of the one URL the browser was given.
    QString openedRedirect() const;
    // The device search field's services, with the user logged in.
    SearchDeviceDropDown::Services searchServices();

    OpenSessions sessions;
    HubdeckIncidents incidents;
    std::unique_ptr<DeviceIconMgr> icons;
    LoginStatus loginStatus{sessions.log.log()};
    std::unique_ptr<QWidget> window;
    QList<QUrl> opened;
};
