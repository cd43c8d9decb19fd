// Shows a terminal view fed with a byte stream, with line numbers, a selection and the focused
// cursor, and saves a screenshot of its window.
//
//   pentrel_shot [--input FILE] [--output FILE.png] [--size COLUMNSxROWS] [--font FAMILY]

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/frontend/terminal_view.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/terminal/terminal.h"
#include "tools/pentrel_shot/device_output.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"input", "Byte stream to show (default: sample device output).", "file"});
    parser.addOption({"output", "Screenshot to write.", "png", "pentrel_shot.png"});
    parser.addOption({"size", "Terminal size.", "COLUMNSxROWS", "100x30"});
    parser.addOption({"font", "Font family.", "family", "DejaVu Sans Mono"});
    parser.process(application);

    QByteArray stream = deviceOutput();
    if (parser.isSet("input")) {
        QFile file(parser.value("input"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        stream = file.readAll();
    }
    const QStringList size = parser.value("size").split(u'x');
    const int columns = size.value(0).toInt() > 0 ? size.value(0).toInt() : 100;
    const int rows = size.value(1).toInt() > 0 ? size.value(1).toInt() : 30;

    Terminal terminal([](int) {}, TerminalOptions{std::nullopt, 4096, {}, {}, {}});
    TerminalViewController controller;
    controller.setFontFamily(parser.value("font"));
    TerminalScrollController scroll;
    TerminalView view(controller, {}, scroll, terminal);
    const CellSize& cell = view.cellSize();
    view.resize(static_cast<int>((columns + 6) * cell.cellWidth) + 12, static_cast<int>(rows * cell.cellHeight) + 2);
    view.setWindowTitle(QStringLiteral("pentrel_shot"));
    view.show();

    // The stream goes in once the view has laid out and sized the terminal.
    QTimer::singleShot(300, [&] {
        view.activateWindow();
        view.setFocus();
        terminal.write(QString::fromUtf8(stream));
        // A selection over part of the third and fourth lines shown.
        const int first = terminal.getFirstVisibleLine();
        terminal.selection().init({10, first + 3});
        terminal.selection().update({28, first + 4});
        terminal.refresh();
        QTimer::singleShot(300, [&] {
            QPixmap shot = view.screen()->grabWindow(view.winId());
            if (shot.isNull())
                shot = view.grab();
            const QString output = parser.value("output");
            if (!shot.save(output)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
                application.exit(1);
                return;
            }
            std::printf("%s %dx%d, terminal %dx%d\n", qPrintable(output), shot.width(), shot.height(),
                        terminal.viewWidth(), terminal.viewHeight());
            application.quit();
        });
    });
    return application.exec();
}
