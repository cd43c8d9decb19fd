// Paint time per frame of a full 120 x 40 terminal screen into an image, as the view paints it:
// plain text, text coloured word by word, and a screen of distinct truecolour cells.
//
//   QT_QPA_PLATFORM=offscreen pentrel_paint_bench

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "pentrel/frontend/cell_size.h"
#include "pentrel/frontend/terminal_painter.h"
#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/terminal_view_metrics.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "pentrel/terminal/terminal.h"

namespace {

constexpr int columns = 120;
constexpr int rows = 40;

enum class Screen { plain, coloured, truecolour };

// Builds one screen of exactly 40 rows from a short list of words. The word counter runs on across
// rows, so that rows do not all start with the same word.
QString screenText(Screen kind)
{
    QString text;
    const QString words[] = {"interface", "GigabitEthernet1/0/1", "up", "down", "10.0.0.1", "255.255.255.0", "vlan"};
    int n = 0;
    for (int row = 0; row < rows; ++row) {
        int column = 0;
        while (column < columns - 1) {
            QString word = words[n++ % 7];
            // Fits the last word to the row: at column 110 a word of 20 characters is cut to 9,
            // and with its space the row ends at 120. A row is therefore 119 or 120 cells long.
            if (column + word.size() + 1 >= columns)
                word = word.left(columns - column - 1);
            // The counter has already moved on, so the first word has n = 1 and gets colour 32 at
            // normal weight; the third gets 34 in bold.
            if (kind == Screen::coloured)
                text += QStringLiteral("\x1b[%1;%2m").arg(31 + n % 7).arg(n % 3 == 0 ? 1 : 22);
            if (kind == Screen::truecolour) {
                // Each character carries its own colour sequence. The colour comes from the word's
                // number, its starting column and the row, so the first word is 7;0;0.
                for (QChar c : word)
                    text += QStringLiteral("\x1b[38;2;%1;%2;%3m").arg(n * 7 % 256).arg(column * 2 % 256).arg(row * 6 % 256) + c;
            } else {
                text += word;
            }
            text += u' ';
            column += word.size() + 1;
        }
        // The last row gets no line break, which would scroll the first row off the screen.
        text += row + 1 < rows ? QStringLiteral("\x1b[0m\r\n") : QStringLiteral("\x1b[0m");
    }
    return text;
}

// Draws the same screen repeatedly. A cold run empties the layout cache before each frame with the
// clock paused; a warm run empties it once, so its first frame fills the cache and later ones can
// reuse it.
void paintFrame(benchmark::State& state, Screen kind, bool cold)
{
    Terminal terminal([](int) {}, TerminalOptions{std::nullopt, 4096, {}, {}, {}});
    terminal.resize(columns, rows);
    terminal.write(screenText(kind));
    TerminalViewController controller;
    controller.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    const CellSize cell = measureCellSize(controller.fontFamily(), controller.fontWeight(), controller.fontSize());
    const double gutter = TerminalViewMetrics::gutterWidth(true, terminal.getLastVisibleLine(), cell.cellWidth);
    const TerminalPainter painter(terminal, controller,
                                  {true, cell, true, gutter, boldWeight(controller.fontFamily(), 400, 14)});
    // The sizes are fractional and the cast cuts them, so one pixel is added: a gutter of 21.4 and
    // cells of 8.4 give 1029.4, hence a width of 1030. The premultiplied format is the one Qt's
    // raster engine handles fastest.
    QImage image(static_cast<int>(gutter + columns * cell.cellWidth) + 1, static_cast<int>(rows * cell.cellHeight) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    // The cache outlives this function, so entries of an earlier benchmark must go first.
    textLayoutCacheV2().clear();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            textLayoutCacheV2().clear();
            state.ResumeTiming();
        }
        // A new painter for each frame puts its setup and its end inside the measured time.
        QPainter p(&image);
        p.fillRect(image.rect(), QColor::fromRgba(terminal.theme().background));
        painter.paint(p);
    }
    state.counters["cells"] = columns * rows;
    // Read after the last frame, so for a cold run it is what a single frame puts in the cache.
    state.counters["cached"] = static_cast<double>(textLayoutCacheV2().length());
}

// Measures only the working out of the paint operations, with no image or painter involved. The
// cell size and gutter are constants, so no font has to be measured for them.
void decideFrame(benchmark::State& state)
{
    Terminal terminal([](int) {}, TerminalOptions{std::nullopt, 4096, {}, {}, {}});
    terminal.resize(columns, rows);
    terminal.write(screenText(Screen::coloured));
    TerminalViewController controller;
    CellSize cell = CellSize::fromSample(QSizeF(84000, 16));
    const TerminalPainter painter(terminal, controller, {true, cell, true, 21.4, 700});
    for (auto _ : state)
        benchmark::DoNotOptimize(painter.paintOps());
}

void measureCell(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(measureCellSize(QStringLiteral("DejaVu Sans Mono"), 400, 14));
}

} // namespace

BENCHMARK_CAPTURE(paintFrame, plain_warm, Screen::plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrame, coloured_warm, Screen::coloured, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrame, truecolour_warm, Screen::truecolour, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrame, coloured_cold, Screen::coloured, true)->Unit(benchmark::kMillisecond);
BENCHMARK(decideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(measureCell)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Must come before the application object, which loads the platform plugin as it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts can be measured and text painted only once this object exists.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
