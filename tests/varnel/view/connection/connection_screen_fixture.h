#pragma once

#include <memory>

#include "tests/support/temp_dir.h"
#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/model/login_status.h"
#include "varnel/util/database_factory.h"
#include "varnel/view/connection/connection_dialog.h"

// The connection screens over a shown window: the Hubdeck test server with two tenants (a
// logged-in user), a real session.db in a temporary folder, and real managers.
class ConnectionScreenFixture : public LoginMaterialFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    ConnectionDialog::Services dialogServices();
    // A device of domain D1 whose own setting logs in as the user over SSH to the address.
    void addDevice(const QString& id, const QString& name, const QString& ip, const QString& user);
    // What the search of a text answers in domain D1.
    void setSearch(const QList<SearchDeviceInfo>& devices);

    // A saved direct connection to the host.
    static std::shared_ptr<ConnectionData> direct(const QString& host, int accessMethod = 0);

    TempDir dir;
    DatabaseFactory factory{dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    LoginStatus loginStatus{core.log};
    std::unique_ptr<ConnectionDb> connectionDb;
    std::unique_ptr<ConnectionDataMgr> connectionDataMgr;
    std::unique_ptr<DeviceIconMgr> deviceIcons;
};
