// Renders named scenes of real widgets to PNG files.
//
//   varnel_screens --scene NAME|all --out DIR [--list]
//
// It runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise, with the client's theme,
// DejaVu Sans and no animations, so that the same state gives the same picture.

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tools/varnel_screens/scene.h"
#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/kit_text_rules.h"

int main(int argc, char** argv)
{
    // The offscreen platform's own screen, 800 x 600, is smaller than the scene windows, and a menu
    // that opens is kept on its screen, away from its button: one screen of a desktop's size holds them.
    QTemporaryDir platformDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString screens = platformDir.filePath(QStringLiteral("screens.json"));
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"screens": [{"name": "", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(screens));
            return 1;
        }
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("VARNEL_ASSETS_DIR"))
        qputenv("VARNEL_ASSETS_DIR", VARNEL_PACKAGE_DIR "/resources");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders scenes of the client's widgets to PNG."));
    parser.addHelpOption();
    parser.addOption({"scene", "The scene to render, or all.", "name", "all"});
    parser.addOption({"out", "The folder for the pictures.", "dir", "."});
    parser.addOption({"list", "Lists the scenes."});
    parser.process(application);

    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    Themes::lightTheme().install(application);
    installKitTextRules();
    Animations::setEnabled(false);

    const QList<Scene> scenes =
        kitScenes() + controlScenes() + compareScenes() + scheduleScenes() + homeScenes() + settingsScenes()
        + connectionScenes() + connectionDialogScenes() + recordScenes() + automationScenes();
    if (parser.isSet("list")) {
        for (const Scene& scene : scenes)
            std::printf("%s\n", qPrintable(scene.name));
        return 0;
    }
    const QString wanted = parser.value("scene");
    const QDir out(parser.value("out"));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    int rendered = 0;
    for (const Scene& scene : scenes) {
        if (wanted != QLatin1String("all") && wanted != scene.name)
            continue;
        const QImage image = scene.render();
        // What the scene left awaiting its closed dialogs finishes before the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QString file = out.filePath(scene.name + QStringLiteral(".png"));
        if (image.isNull() || !image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s %dx%d\n", qPrintable(file), image.width(), image.height());
        ++rendered;
    }
    if (rendered == 0) {
        std::fprintf(stderr, "no scene named %s (see --list)\n", qPrintable(wanted));
        return 2;
    }
    return 0;
}
