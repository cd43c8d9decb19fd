/*
 * Pictures three command pages: saving an output, viewing one and editing a full command. Each
 * scene makes its own SceneServices before its window, so the services outlive the pages that use
 * them. The page is opened over the window, brought to the wanted state by tags, waiting or typed
 * text, and then photographed.
 */
#include <QEventLoop>
#include <QTimer>

#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/device_type_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/full_cmd_edit_page.h"
#include "varnel/view/automation/save_cmd_page.h"
#include "varnel/view/automation/view_command_page.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

// The pages' services, never called: the scenes press nothing and reach no server.
struct SceneServices {
    // Members are built in the order they are declared, and later ones take earlier ones as
    // arguments, so log stays first and web comes before the managers that use it.
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    FullCmdMgr fullCmds{web, log};
    LoginStatus loginStatus{log};
    DeviceTypeMgr types{web, log};
    DeviceIconMgr icons{web, config, fileSys, {}};
};

LocalCmd output()
{
    LocalCmd cmd;
    cmd.command = QStringLiteral("show interfaces status");
    // A fixed time, not the current one, keeps the sample the same from run to run.
    cmd.time = LocalCmd::Time(std::chrono::seconds(1767600000));
    // The first arg fills both %1 places with the port and the second fills %2. Ports divisible by
    // 4 get 20, the others 10: port 3 gives 10, port 4 gives 20.
    for (int port = 1; port <= 40; ++port)
        cmd.data += QStringLiteral("Gi1/0/%1    uplink-%1        connected    %2     a-full  a-1000 10/100/1000BaseTX\n")
                        .arg(port)
                        .arg(port % 4 ? 10 : 20);
    cmd.dataSize = cmd.data.size();
    return cmd;
}

// The name serves as the id too, so tags with different names also differ in id.
TagInfo tag(const char* name)
{
    TagInfo info;
    info.id = QString::fromLatin1(name);
    info.tagName = QString::fromLatin1(name);
    info.opUser = QStringLiteral("alice");
    return info;
}

QImage savePage()
{
    SceneServices services;
    auto window = sceneWindow({900, 600});
    auto session = std::make_shared<ConnectionData>();
    session->hostname(QStringLiteral("core-switch-building-one"));
    // Filled in by build, which captures it by reference. The addTag calls rely on build having
    // run by the time normalShowDialog returns.
    SaveCmdPage* page = nullptr;
    const auto build = [&](DialogCloser<bool> close) {
        page = new SaveCmdPage(output(), session, {services.web, services.fullCmds, services.loginStatus}, close);
        return page->framed();
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, window.get());
    page->addTag(tag("before-upgrade"));
    page->addTag(tag("audit"));
    return shoot(window.get());
}

// Answers every request at once with no path and opens no dialog, which gives the viewer the
// FileDialogs it asks for.
class NoFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, QString, QString) override { co_return std::nullopt; }
};

QImage outputViewer()
{
    SceneServices services;
    NoFileDialogs dialogs;
    auto window = sceneWindow({900, 640});
    auto shown = ViewCommandPage::show(window.get(), output(), {dialogs, services.fileSys});
    // The output is laid out once the viewer's loading time has passed.
    QEventLoop wait;
    // The passes in shoot handle only events that are already due, so a real wait is needed here.
    // The extra 100 ms lets the viewer's own timer fire first.
    QTimer::singleShot(ViewCommandPage::kLoadingMs + 100, &wait, &QEventLoop::quit);
    wait.exec();
    return shoot(window.get());
}

QImage fullCommandEditor()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    FullCmdInfo start;
    auto shown = FullCmdEditPage::ask(window.get(), true, start, services.types, services.icons);
    // Found by object name once ask has returned, so the editor has to be in the window by then.
    // The text has two lines, one of them with a $ word.
    window->findChild<CVTextField*>(QStringLiteral("fullCmdCommand"))
        ->setText(QStringLiteral("show interfaces status\nshow ip route $vrf"));
    return shoot(window.get());
}

} // namespace

QList<Scene> recordScenes()
{
    return {
        {"save-command-page", savePage},
        {"view-command-page", outputViewer},
        {"full-command-edit-page", fullCommandEditor},
    };
}
