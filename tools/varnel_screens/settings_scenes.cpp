/*
 * Builds the font page, prompt page and about box in windows of 900 by 640 and returns a picture
 * of each. Every scene makes its own SceneServices, which stands in for App with a silent log and
 * a temporary folder for what it would write, opens the page in a sceneWindow and hands that
 * window to shoot. The services are declared before the window, so the page is destroyed before
 * the objects it refers to. settingsScenes is the one way in from outside and pairs each scene
 * function with its name.
 */
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/mgr/session_factory.h"
#include "varnel/net/web_client.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/util/aes.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/view/settings/about_dialog.h"
#include "varnel/view/settings/font_setting_page.h"
#include "varnel/view/settings/prompt_page.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/platform/font_list.h"
#include "varnel/widget/platform/url_opener.h"

namespace {

// The families of this machine's font database, as the runner gives them.
class DatabaseFontList final : public FontList {
public:
    // Reads the database within the call and never suspends, so the page gets its families without
    // a turn of the event loop.
    QCoro::Task<QStringList> families() override { co_return QFontDatabase::families(); }
};

// The pages' services over the shipped settings, never asked for anything that leaves the
// process: the scenes press nothing, and no session is open.
struct SceneServices {
    // Runs after all members are built, so dir already has its path and config its log. The user's
    // settings file lies in the temporary folder, so settings saved by a user of this machine
    // cannot change the picture.
    SceneServices()
    {
        config.init(FileSys::getFixConfigFile(), dir.filePath("varnel.ini"), FileSys::getReleaseInfoFile());
    }

    // Comes first because members are built in this order: databases takes a path from it in its
    // initializer. It is also destroyed last, after everything that may still use a file in it.
    QTemporaryDir dir;
    // Both callbacks drop their text, so a scene prints nothing through them.
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    // The path points into the fresh temporary folder, where no such library exists.
    DatabaseFactory databases{dir.filePath("no-package/libsqlite3.so")};
    // Built without the audit log sender that App::create passes in.
    PuttyTerminalFactory sessions;
    IncidentMgr incidents{web};
    // The empty Env leaves out the callbacks for file, key suffix, user and confirmation that
    // App::create fills in.
    ConnectionDb connectionDb{databases, Aes(log), {}};
    FullCmdMgr fullCmds{web, log};
    LimitCmdMgr limits{web, log};
    // The list of running applications is always empty here, as there is no MainChannel to ask.
    LocalCmdDb localCmds{log, databases, [this] { return dir.filePath("cmdhis.db"); },
                         []() -> QCoro::Task<QStringList> { co_return QStringList{}; }};
    ExecutionLogMgr executionLogs{config, fileSys};
    // Takes its services by position and refers to those declared above, so it has to stay below
    // them.
    ConnectionMgr connections{{config, log, fileSys, sessions, incidents, connectionDb, fullCmds, limits, web, localCmds,
                               executionLogs}};
    DatabaseFontList fonts;
    DesktopUrlOpener urlOpener;
};

// Sets the page's state up front instead of clicking through it, so the picture shows a chosen
// family, style and size with the compare view on.
QImage fontPage()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    FontSettingPageState state;
    state.loadFontList(QFontDatabase::families());
    // Looks the family up in the state's own list, since familyIndex counts in that list and not
    // in the font database's.
    state.familyIndex = static_cast<int>(state.families.indexOf(QStringLiteral("DejaVu Sans Mono")));
    // Scrolls so that two rows stay visible above the selected one: index 10 gives an offset of 8
    // rows.
    state.familyScroll = (state.familyIndex - 2) * FontSettingPageState::kRowHeight;
    state.styleIndex = 1;
    // Index 0 stands for kMinSize, so subtracting it selects size 16; with a minimum of 6 the
    // index would be 10.
    state.sizeIndex = 16 - FontSettingPageState::kMinSize;
    state.sizeScroll = (state.sizeIndex - 2) * FontSettingPageState::kRowHeight;
    state.compareView = true;
    const auto build = [&](DialogCloser<bool> close) {
        return (new FontSettingPage({services.config, services.fonts, services.connections}, state, close))->framed();
    };
    // The scene does not wait for an answer, because nobody closes the dialog; the result is only
    // held until the picture is taken.
    auto shown = UtilWidgets::normalShowDialog<bool>(build, window.get());
    return shoot(window.get());
}

// Shows the prompt editor with a line added by hand, so the picture holds edited text and not just
// the loaded settings.
QImage promptPage()
{
    SceneServices services;
    // App::init makes this call at startup; no App runs here, so the scene loads the rules itself
    // before the page opens.
    CommandLineParser::loadParserRule(services.config, services.log);
    auto window = sceneWindow({900, 640});
    auto shown = PromptPage::show(window.get(), {services.config, services.log});
    // Finds the editor by its object name, so renaming it in the page breaks this scene.
    // appendPlainText starts a new paragraph, which puts the bracket on a line of its own.
    window->findChild<QPlainTextEdit*>(QStringLiteral("promptEditor"))->appendPlainText(QStringLiteral("]"));
    return shoot(window.get());
}

// Needs the config initialised with the release info file, which the SceneServices constructor
// does.
QImage aboutBox()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    auto shown = AboutDialog::show(window.get(), {services.config, services.urlOpener});
    return shoot(window.get());
}

} // namespace

// Lists the functions without calling them, so no window or service exists until a scene is run.
QList<Scene> settingsScenes()
{
    return {
        {"font-page", fontPage},
        {"prompt-page", promptPage},
        {"about-box", aboutBox},
    };
}
