/*
 * Tests both ends of the plugin channel: plugin::VarnelPlugin, which answers method calls and
 * shows files or folders, and ::VarnelPlugin, through which the application sends them. Showing a
 * path goes to a file manager on the bus if one answers, and otherwise to the URL opener, which
 * the fixture replaces with a recorder. Private buses and an unconnected bus let the tests choose
 * which way is taken. Showing may finish after the call returns, so the tests wait for the
 * recorded calls.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>

#include "tests/support/private_bus.h"
#include "tests/support/recording_file_manager.h"
#include "tests/support/wait_until.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/varnel_plugin.h"
#include "varnel_plugin/varnel_plugin.h"

namespace {

class VarnelPluginTest : public ::testing::Test {
protected:
    // The opener reports success, so the plugin treats the folder as opened. It captures the
    // fixture and must not be used after it.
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
    // No connection is registered under this name, so QDBusConnection gives a disconnected one.
    plugin::VarnelPlugin plugin(QDBusConnection("not-connected"), recordingOpener());
    // An argument that is not a string counts as an empty path: the number 5 gives "Path:", not
    // "Path:5".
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
    // The method takes no argument, and one sent anyway is ignored.
    const MethodReply version = plugin.handle(MethodCall{"getPlatformVersion", QVariant(1)});
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->toString().startsWith("Linux ")) << version->toString().toStdString();
    // Names are matched with their case, so "OpenFile" is as unknown as the empty name. An unknown
    // method gives an empty reply, which differs from a reply with empty text.
    for (const char* method : {"OpenFile", "openfolder", "startNewApp", ""})
        EXPECT_FALSE(plugin.handle(MethodCall{method, QVariant(QString("/tmp"))})) << method;
}

TEST_F(VarnelPluginTest, WithoutAFileManagerTheFolderIsOpened)
{
    plugin::VarnelPlugin plugin(QDBusConnection("not-connected"), recordingOpener());
    plugin.openFile("/var/log/varnel/a.log");
    plugin.openFolder("/var/log/");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    // A file cannot be highlighted this way, so its folder is opened instead; a folder is passed
    // on as given, with its trailing slash.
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
    // Connection names are shared by the whole process; releasing this one lets another test
    // connect as "client".
    QDBusConnection::disconnectFromBus("client");
}

TEST_F(VarnelPluginTest, TheFileManagerShowsTheFileOrTheFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ready());
    RecordingFileManager fileManager;
    ASSERT_TRUE(fileManager.serveOn(bus));

    plugin::VarnelPlugin plugin(bus.connect("client"), recordingOpener());
    plugin.openFile("/var/log/a b.log");
    plugin.openFolder("/var/log");
    ASSERT_TRUE(waitUntil([&] { return fileManager.calls.size() == 2; }));
    // A file goes out as ShowItems, a folder as ShowFolders.
    EXPECT_EQ(fileManager.calls,
              QStringList({"ShowItems file:///var/log/a b.log []", "ShowFolders file:///var/log []"}));
    // The condition is never true, so this just runs for 100 ms, time in which a wrongly made
    // fallback call would show up.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(opened.isEmpty());
    QDBusConnection::disconnectFromBus("client");
}

TEST_F(VarnelPluginTest, EachRegistrationAnswersTheChannelWithANewPlugin)
{
    ChannelMessenger messenger;
    plugin::VarnelPlugin::registerWith(messenger);
    plugin::VarnelPlugin* first = plugin::VarnelPlugin::getInstance();
    plugin::VarnelPlugin::registerWith(messenger);
    // Only the address is compared; first is not dereferenced after the second registration.
    EXPECT_NE(plugin::VarnelPlugin::getInstance(), first);
    const QVariant version = messenger.invokeMethod(::VarnelPlugin::kChannel, "getPlatformVersion", {});
    EXPECT_TRUE(version.toString().startsWith("Linux "));
}

TEST_F(VarnelPluginTest, TheApplicationSideSendsThePath)
{
    // The application side sends through this shared instance, so a local messenger would not see
    // its calls.
    ChannelMessenger& messenger = ChannelMessenger::instance();
    QStringList calls;
    messenger.setMethodHandler(::VarnelPlugin::kChannel, [&calls](const MethodCall& call) -> MethodReply {
        calls.append(call.method + " " + call.arguments.toString());
        return QVariant("reply " + call.arguments.toString());
    });
    EXPECT_EQ(QCoro::waitFor(::VarnelPlugin::openFile("/a/b.log")), "reply /a/b.log");
    EXPECT_EQ(QCoro::waitFor(::VarnelPlugin::openFolder("/a/")), "reply /a/");
    EXPECT_EQ(calls, QStringList({"openFile /a/b.log", "openFolder /a/"}));
    // The handler refers to the local list, so it must be removed from the shared messenger before
    // the test returns.
    messenger.setMethodHandler(::VarnelPlugin::kChannel, {});
}
