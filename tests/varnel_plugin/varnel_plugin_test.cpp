#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <QProcess>

#include "tests/support/wait_until.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/varnel_plugin.h"
#include "varnel_plugin/varnel_plugin.h"

namespace {

// The desktop's file manager on a private bus: records what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList calls;

public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId)
    {
        calls.append("ShowItems " + uris.join(",") + " [" + startupId + "]");
    }
    Q_SCRIPTABLE void ShowFolders(const QStringList& uris, const QString& startupId)
    {
        calls.append("ShowFolders " + uris.join(",") + " [" + startupId + "]");
    }
};

// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (m_daemon.waitForStarted(5000) && waitUntil([this] { return m_daemon.canReadLine(); }, 5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(m_address, name); }
    bool ready() const { return !m_address.isEmpty(); }

private:
    QProcess m_daemon;
    QString m_address;
};

class VarnelPluginTest : public ::testing::Test {
protected:
    plugin::VarnelPlugin::UrlOpener recordingOpener()
    {
        return [this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        };
    }

    QStringList opened;
};

} // namespace

TEST_F(VarnelPluginTest, RepliesByMethodNameAndArgument)
{
    plugin::VarnelPlugin plugin(QDBusConnection("not-connected"), recordingOpener());
    const struct {
        const char* method;
        QVariant argument;
        const char* reply;
    } cases[] = {
        {"openFolder", QVariant(), "Path:"},
        {"openFolder", QVariant(5), "Path:"},
        {"openFolder", QVariant(QString("/var/log/")), "Path:/var/log/"},
        {"openFile", QVariant(QString("/var/log/a.log")), "File Path:/var/log/a.log"},
    };
    for (const auto& c : cases) {
        const MethodReply reply = plugin.handle(MethodCall{c.method, c.argument});
        ASSERT_TRUE(reply) << c.method;
        EXPECT_EQ(reply->toString().toStdString(), c.reply) << c.method;
    }
    const MethodReply version = plugin.handle(MethodCall{"getPlatformVersion", QVariant(1)});
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->toString().startsWith("Linux ")) << version->toString().toStdString();
    for (const char* method : {"OpenFile", "openfolder", "startNewApp", ""})
        EXPECT_FALSE(plugin.handle(MethodCall{method, QVariant(QString("/tmp"))})) << method;
}

TEST_F(VarnelPluginTest, WithoutAFileManagerTheFolderIsOpened)
{
    plugin::VarnelPlugin plugin(QDBusConnection("not-connected"), recordingOpener());
    plugin.openFile("/var/log/varnel/a.log");
    plugin.openFolder("/var/log/");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, QStringList({"file:///var/log/varnel", "file:///var/log/"}));
}

TEST_F(VarnelPluginTest, ABusWithoutAFileManagerOpensTheFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ready());
    plugin::VarnelPlugin plugin(bus.connect("client"), recordingOpener());
    plugin.openFile("/var/log/a.log");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, QStringList({"file:///var/log"}));
    QDBusConnection::disconnectFromBus("client");
}

TEST_F(VarnelPluginTest, TheFileManagerShowsTheFileOrTheFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ready());
    QDBusConnection service = bus.connect("file-manager");
    FakeFileManager fileManager;
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &fileManager,
                                       QDBusConnection::ExportScriptableSlots));

    plugin::VarnelPlugin plugin(bus.connect("client"), recordingOpener());
    plugin.openFile("/var/log/a b.log");
    plugin.openFolder("/var/log");
    ASSERT_TRUE(waitUntil([&] { return fileManager.calls.size() == 2; }));
    EXPECT_EQ(fileManager.calls,
              QStringList({"ShowItems file:///var/log/a b.log []", "ShowFolders file:///var/log []"}));
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(opened.isEmpty());
    QDBusConnection::disconnectFromBus("file-manager");
    QDBusConnection::disconnectFromBus("client");
}

TEST_F(VarnelPluginTest, EachRegistrationAnswersTheChannelWithANewPlugin)
{
    ChannelMessenger messenger;
    plugin::VarnelPlugin::registerWith(messenger);
    plugin::VarnelPlugin* first = plugin::VarnelPlugin::getInstance();
    plugin::VarnelPlugin::registerWith(messenger);
    EXPECT_NE(plugin::VarnelPlugin::getInstance(), first);
    const QVariant version = messenger.invokeMethod(::VarnelPlugin::kChannel, "getPlatformVersion", {});
    EXPECT_TRUE(version.toString().startsWith("Linux "));
}

TEST_F(VarnelPluginTest, TheApplicationSideSendsThePath)
{
    ChannelMessenger& messenger = ChannelMessenger::instance();
    QStringList calls;
    messenger.setMethodHandler(::VarnelPlugin::kChannel, [&calls](const MethodCall& call) -> MethodReply {
        calls.append(call.method + " " + call.arguments.toString());
        return QVariant("reply " + call.arguments.toString());
    });
    EXPECT_EQ(QCoro::waitFor(::VarnelPlugin::openFile("/a/b.log")), "reply /a/b.log");
    EXPECT_EQ(QCoro::waitFor(::VarnelPlugin::openFolder("/a/")), "reply /a/");
    EXPECT_EQ(calls, QStringList({"openFile /a/b.log", "openFolder /a/"}));
    messenger.setMethodHandler(::VarnelPlugin::kChannel, {});
}

#include "varnel_plugin_test.moc"
