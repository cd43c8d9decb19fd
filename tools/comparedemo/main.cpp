// Shows two files side by side through the compare controller and the compare views, as the
// compare dialog shows them; with --shot it writes a picture of the window once the compare is
// shown, and exits.
//
//   comparedemo LEFT RIGHT [--shot FILE.png]
//
// Exits 2 when a file cannot be read, 1 when the compare fails or the picture cannot be written.

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "pentrel/frontend/terminal_view_controller.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/view/compare/compare_views.h"

namespace {

std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("VARNEL_ASSETS_DIR"))
        qputenv("VARNEL_ASSETS_DIR", COMPAREDEMO_ASSETS_DIR);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Two files side by side, as the compare dialog shows them.");
    parser.addHelpOption();
    parser.addPositionalArgument("LEFT", "The left file.");
    parser.addPositionalArgument("RIGHT", "The right file.");
    parser.addOption({"shot", "Write a picture of the window and exit.", "FILE"});
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        parser.showHelp(2);
    const std::optional<QString> left = readText(files[0]);
    const std::optional<QString> right = readText(files[1]);
    if (!left || !right)
        return 2;

    Loger log;
    QTemporaryDir temp;
    // The shipped settings, with an empty user file of the demo's own.
    QFile userFile(temp.filePath("varnel.ini"));
    userFile.open(QIODevice::WriteOnly);
    userFile.close();
    Config config(log);
    config.init(FileSys::getFixConfigFile(), userFile.fileName(), FileSys::getReleaseInfoFile());
    CompareController controller(CompareController::productEnv(config, temp.path(), log), log);
    TerminalViewController compareFont;

    QWidget window;
    window.setWindowTitle(QStringLiteral("comparedemo: %1 | %2").arg(files[0], files[1]));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new CompareViews(compareFont, controller, true, {}, &window));
    window.resize(1000, 600);
    window.show();

    const QString shot = parser.value("shot");
    bool reported = false;
    QObject::connect(&controller, &CompareController::changed, &app, [&] {
        if (controller.status() != CompareStatus::compared || reported)
            return;
        reported = true;
        if (controller.lastCompareFailed()) {
            std::fprintf(stderr, "compare failed\n");
            app.exit(1);
            return;
        }
        const CompareSummary summary = controller.getCompareSummary();
        std::printf("%lld rows: %d changes (%d unchanged, %d added, %d removed, %d modified)\n",
                    static_cast<long long>(controller.rows().size()), controller.getChangeCount(),
                    summary.noChangedCount, summary.addedCount, summary.removedCount, summary.modifiedCount);
        if (shot.isEmpty())
            return;
        // After the views have fitted the terminals to their space and painted.
        QTimer::singleShot(200, &app, [&] {
            if (!window.grab().save(shot)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(shot));
                app.exit(1);
                return;
            }
            std::printf("%s %dx%d\n", qPrintable(shot), window.width(), window.height());
            app.quit();
        });
    });
    QCoro::Task<> compare = controller.doCompare(*left, *right);
    return app.exec();
}
