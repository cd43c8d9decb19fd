/*
 * Runs the device icon manager against a test server, a real icon folder and a real settings file.
 * Loading the types fills the map and, when the last update is missing, unreadable or older than
 * the expiry, starts a pass that downloads icons in the background and then writes the new last
 * update. That time stamp is the tests' only signal that a pass has ended, so they watch it in the
 * config. The domain is a fixture member that the manager asks for through a callback, which lets
 * a test change tenant between loads.
 */
#include "varnel/mgr/device_icon_mgr.h"

#include <chrono>
#include <cmath>

#include <QDir>
#include <QFile>

#include "tests/support/hubdeck_command_routes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/mgr/mgr_server_fixture.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class DeviceIconMgrTest : public MgrServerFixture {
protected:
    void SetUp() override
    {
        MgrServerFixture::SetUp();
        // Icons left by an earlier run would hide a missing download, so the folder is emptied
        // before and after each test.
        QDir(iconDir()).removeRecursively();
        domain = DeviceIconMgr::Domain{"T1", "D1"};
        // The callback reads the member at the time of the call, so assigning or resetting domain
        // takes effect at the next load without a new manager.
        mgr = std::make_unique<DeviceIconMgr>(*web, core.config, core.fileSys, [this] { return domain; });
    }

    // Every test waits for the passes it starts: a pass must not outlive its manager.
    void TearDown() override
    {
        // The manager was built on the fixture's web, config and file system, so it goes before
        // the base class tears down.
        mgr.reset();
        QDir(iconDir()).removeRecursively();
        MgrServerFixture::TearDown();
    }

    QString iconDir() const { return core.fileSys.getDeviceIconDir(); }
    QString lastUpdateText() const
    {
        // A missing or unreadable time gives an empty string, which the tests use as "no pass has
        // finished yet".
        const std::optional<QDateTime> time = core.config.getIconLastUpdate();
        return time ? time->toString(Qt::ISODateWithMs) : QString();
    }
    QStringList iconRequests() const
    {
        QStringList paths;
        for (const HubdeckRequest& request : server->requests()) {
            if (request.path.startsWith("/DeviceIcon/"))
                paths.append(request.path);
        }
        return paths;
    }

    // Loads the types and waits for the pass the load starts to set the last update.
    void loadAndFinishPass()
    {
        ASSERT_TRUE(run(mgr->loadAllDeviceTypes()));
        // The wait only proves something if the last update was empty before the load. A test that
        // runs a second pass has to clear it first, or this returns at once.
        ASSERT_TRUE(waitUntil([this] { return !lastUpdateText().isEmpty(); }));
    }

    void writeIconSettings(const QString& lastUpdate)
    {
        // Expiry is set to 30 days here, which the ages in the expiry cases are measured against.
        writeUserSettings("[deviceicon]\r\nexpireday=30\r\nlastupdate=" + lastUpdate + "\r\n");
    }

    std::optional<DeviceIconMgr::Domain> domain;
    std::unique_ptr<DeviceIconMgr> mgr;
};

QList<int> idsOf(const QList<DeviceType>& types)
{
    QList<int> ids;
    for (const DeviceType& type : types)
        ids.append(type.id);
    return ids;
}

TEST_F(DeviceIconMgrTest, FirstPassDownloadsEveryIconAndASecondLoadWithinTheExpiryNone)
{
    // A different scope on the web object shows that the T1 and D1 headers come from the domain
    // callback and not from what was set before.
    web->setTenantDomain("other", "other");
    // One second of slack keeps the comparison in whole seconds below from failing on rounding.
    const auto before = std::chrono::system_clock::now() - 1s;
    loadAndFinishPass();

    EXPECT_EQ(idsOf(mgr->typeMap()), QList<int>({3, 7, 12}));
    EXPECT_EQ(mgr->tenantId(), "T1");
    EXPECT_EQ(headerOf("/SystemModel/getAllDisplayDeviceTypes", "TenantGuid"), "T1");
    EXPECT_EQ(headerOf("/SystemModel/getAllDisplayDeviceTypes", "DomainGuid"), "D1");
    EXPECT_EQ(headerOf("/SystemModel/getAllDisplayDeviceTypes", "Authorization"), "Bearer token-1");
    EXPECT_EQ(iconRequests(),
              QStringList({"/DeviceIcon/T1/icon-3.png", "/DeviceIcon/T1/icon-7.png", "/DeviceIcon/T1/icon-12.png"}));
    // Files are named after the type's id, while the download path uses the icon's id.
    for (const char* icon : {"3", "7", "12"})
        EXPECT_EQ(TempDir::read(iconDir() + icon + ".png"), hubdeckIconPng(QString("icon-") + icon)) << icon;
    const std::optional<QDateTime> last = core.config.getIconLastUpdate();
    ASSERT_TRUE(last);
    EXPECT_GE(last->toSecsSinceEpoch(), std::chrono::system_clock::to_time_t(before));
    EXPECT_EQ(mgr->find(7)->typeName, "Firewall");
    EXPECT_FALSE(mgr->find(99));

    const QString stamp = lastUpdateText();
    server->clearRequests();
    ASSERT_TRUE(run(mgr->loadAllDeviceTypes()));
    // The condition never holds, so this simply runs for 300 ms and gives an unwanted pass time to
    // show itself.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(iconRequests().isEmpty());
    // The one request is the type list, which is fetched again even though the icons are still
    // fresh.
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_EQ(lastUpdateText(), stamp);
}

TEST_F(DeviceIconMgrTest, StaleEmptyOrUnreadableLastUpdatesStartAPass)
{
    const auto now = std::chrono::system_clock::now();
    struct Case {
        QString lastUpdate;
        bool pass;
    } cases[] = {
        {Config::dateText(now - 30 * 24h - 1s), true},
        {Config::dateText(now - 29 * 24h), false},
        {Config::dateText(now - 1s), false},
        {"not a date", true},
        {"", true},
    };
    for (const Case& c : cases) {
        writeIconSettings(c.lastUpdate);
        const QString before = lastUpdateText();
        // With no types a pass only sets the last update.
        mgr->checkIconExpire();
        // A case that expects a pass may take up to 5 seconds but ends as soon as the text
        // changes. A case that expects none has to sit out its whole wait, so that one is kept to
        // 200 ms.
        const bool passed = waitUntil([&] { return lastUpdateText() != before; }, c.pass ? 5000 : 200);
        EXPECT_EQ(passed, c.pass) << c.lastUpdate.toStdString();
    }
}

TEST_F(DeviceIconMgrTest, AnInterruptedOrFailedDownloadKeepsTheOldIconAndThePassGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(iconDir()));
    // Icon 12 gets no old file, so the test also covers a first download that comes after two
    // failures.
    for (const char* icon : {"3", "7"}) {
        QFile file(iconDir() + icon + ".png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("old icon ") + icon);
    }
    server->route("GET", "/DeviceIcon/{tenant}/{icon}", [](const HubdeckRequest& request) {
        const QString icon = request.params.value("icon");
        HubdeckReply reply = HubdeckReply::text(200, hubdeckIconPng(icon), "image/png");
        // The two failures differ: icon 3 answers 200 but its body breaks off after 10 bytes, icon
        // 7 answers 404 with an HTML body. Neither body may end up in the icon file.
        if (icon == "icon-3.png")
            reply.cutBodyAt = 10;
        if (icon == "icon-7.png")
            reply = HubdeckReply::html(404, "<b>no such icon</b>");
        return reply;
    });
    // This also shows that the last update is written although two of the three downloads failed.
    loadAndFinishPass();

    EXPECT_EQ(iconRequests().size(), 3);
    EXPECT_EQ(TempDir::read(iconDir() + "3.png"), "old icon 3");
    EXPECT_EQ(TempDir::read(iconDir() + "7.png"), "old icon 7");
    EXPECT_EQ(TempDir::read(iconDir() + "12.png"), hubdeckIconPng("icon-12.png"));
    // Hidden files are listed too, so a partial download left under another name would be noticed.
    EXPECT_EQ(QDir(iconDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"12.png", "3.png", "7.png"}));
}

// Without a domain the load answers false before it asks the server for anything.
TEST_F(DeviceIconMgrTest, WithoutADefaultDomainNothingIsSent)
{
    domain.reset();
    EXPECT_FALSE(run(mgr->loadAllDeviceTypes()));
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(mgr->typeMap().isEmpty());
}

TEST_F(DeviceIconMgrTest, AFailedLoadAnswersFalseKeepsTheMapAndTakesTheNewTenant)
{
    loadAndFinishPass();
    const QString stamp = lastUpdateText();
    json types = hubdeckDeviceTypes();
    // One entry without its driver id makes the whole list fail, so the map keeps all its old
    // types instead of taking over the readable ones.
    types.at(1).at("deviceType").erase("defaultDriverId");
    server->route("GET", "/SystemModel/getAllDisplayDeviceTypes",
                  [types](const HubdeckRequest&) { return HubdeckReply::ok(types); });
    domain = DeviceIconMgr::Domain{"T2", "D2"};
    EXPECT_FALSE(run(mgr->loadAllDeviceTypes()));
    EXPECT_EQ(idsOf(mgr->typeMap()), QList<int>({3, 7, 12}));
    // The tenant changes even though the load failed, so the tenant id and the types in the map
    // can belong to different tenants afterwards.
    EXPECT_EQ(mgr->tenantId(), "T2");

    server->route("GET", "/SystemModel/getAllDisplayDeviceTypes",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(42, "no types for you"); });
    EXPECT_FALSE(run(mgr->loadAllDeviceTypes()));
    EXPECT_EQ(mgr->typeMap().size(), 3);
    // Neither failure, the unreadable list or the error reply, touches the last update.
    EXPECT_EQ(lastUpdateText(), stamp);
}

TEST_F(DeviceIconMgrTest, ALaterTenantKeepsEarlierTypesAndFetchesTheirIconsFromItsOwnPath)
{
    loadAndFinishPass();
    server->route("GET", "/SystemModel/getAllDisplayDeviceTypes", [](const HubdeckRequest&) {
        json hub = {{"deviceType",
                     {{"ID", 5}, {"typeName", "hub"}, {"defaultDriverId", "d"}, {"icons", {{"defaultIconID", "icon-5"}}}}}};
        json renamed = hubdeckDeviceTypes().at(0);
        renamed["deviceType"]["typeName"] = "Switch v2";
        return HubdeckReply::ok({renamed, hub});
    });
    // Clearing the last update makes the next load start a pass and gives loadAndFinishPass an
    // empty value to wait on.
    writeIconSettings("");
    server->clearRequests();
    domain = DeviceIconMgr::Domain{"T2", "D2"};
    loadAndFinishPass();

    // Types are merged by id: 3 is updated in its place, 5 is added at the end, and 7 and 12 stay
    // although the new tenant does not list them.
    EXPECT_EQ(idsOf(mgr->typeMap()), QList<int>({3, 7, 12, 5}));
    EXPECT_EQ(mgr->find(3)->typeName, "Switch v2");
    // The pass goes over the whole map, so types known only from T1 are now requested under T2's
    // path as well.
    EXPECT_EQ(iconRequests(), QStringList({"/DeviceIcon/T2/icon-3.png", "/DeviceIcon/T2/icon-7.png",
                                           "/DeviceIcon/T2/icon-12.png", "/DeviceIcon/T2/icon-5.png"}));
}

TEST_F(DeviceIconMgrTest, ImagesComeFromTheIconFileElseTheDefaultAssetAtTheSizesAsked)
{
    // Type 99 has no icon file, and a size of 0 leaves that side of the image unscaled, so this is
    // the default asset as it is on disk.
    const QImage fallback = mgr->getImageBySubType(99, 0, 0);
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(fallback, QImage(FileSys::getAssetsDir() + "assets/images/default_devicetype.png"));
    EXPECT_EQ(mgr->getImageBySubType(99).size(), QSize(25, 25));
    // Height comes before width in the arguments, the reverse of QSize: 18, 0 gives the original
    // width and a height of 18.
    EXPECT_EQ(mgr->getImageBySubType(99, 18, 0).size(), QSize(fallback.width(), 18));

    ASSERT_TRUE(QDir().mkpath(iconDir()));
    QFile file(mgr->getImagePathBySubtype(3));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hubdeckIconPng("icon-3"));
    // The manager reads the file by its path, so the bytes must be flushed to disk first.
    file.close();
    EXPECT_EQ(mgr->getImagePathBySubtype(3), iconDir() + "3.png");
    const QImage icon = mgr->getImageBySubType(3, 10, 0);
    // The test icon is 4 by 4. Only the height is asked for, and the width does not follow it to
    // keep the proportions.
    EXPECT_EQ(icon.size(), QSize(4, 10));
    QImage expected;
    expected.loadFromData(hubdeckIconPng("icon-3"));
    EXPECT_EQ(icon.pixel(1, 1), expected.pixel(1, 1));
    // Not-a-number and negative sizes count as not asked for, just like 0, so that side keeps its
    // 4 pixels.
    EXPECT_EQ(mgr->getImageBySubType(3, std::nan(""), 30).size(), QSize(30, 4));
    EXPECT_EQ(mgr->getImageBySubType(3, -1, -1).size(), QSize(4, 4));

    const QImage local = DeviceIconMgr::getLocalDeviceImage();
    ASSERT_FALSE(local.isNull());
    EXPECT_EQ(local.size(), QSize(20, 18));
}

} // namespace
