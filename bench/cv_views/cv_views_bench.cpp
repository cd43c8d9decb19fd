// The kit's item views with many rows: how long the model takes to build, the first paint of the
// shown view, and a paint after scrolling a page, for a table of 10,000 rows and a tree of 5,000
// nodes (100 expanded groups of 49 devices).
//
//   QT_QPA_PLATFORM=offscreen cv_views_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/cv/themes.h"

namespace {

constexpr int kTableRows = 10000;
constexpr int kGroups = 100;
constexpr int kDevicesPerGroup = 49;

// The second string of each header is a key under which tableRows() stores a cell, so the two must
// be changed together.
const QList<TableHader> kHeaders = {{"Device", "name", 40}, {"Address", "address", 30}, {"Type", "type", 20}, {"Port", "port", 10}};

QList<TableRow> tableRows()
{
    QList<TableRow> rows;
    rows.reserve(kTableRows);
    for (int i = 0; i < kTableRows; ++i)
        rows.append({{"name", QString("core-sw-%1.example.net").arg(i)},
                     {"address", QString("10.%1.%2.1").arg(i / 256).arg(i % 256)},
                     {"type", "Switch"},
                     {"port", 22}});
    return rows;
}

// The keys follow the patterns group-G and dev-G-D, and BM_TreeNewSelection composes the same
// device keys to select by. With each group expanded, the devices count as shown rows too.
QList<CVNode> treeRoots()
{
    QList<CVNode> roots;
    for (int g = 0; g < kGroups; ++g) {
        QList<CVNode> devices;
        for (int d = 0; d < kDevicesPerGroup; ++d) {
            const QString key = QString("dev-%1-%2").arg(g).arg(d);
            devices.append({.key = key, .label = key + ".example.net"});
        }
        roots.append({.key = QString("group-%1").arg(g), .label = QString("Group %1").arg(g), .children = devices,
                      .expanded = true, .parent = true});
    }
    return roots;
}

// grab() renders the widget into a pixmap before it returns, so the cost of painting falls inside
// the timed call without an event loop. DoNotOptimize keeps the result in use.
void paint(QWidget* widget)
{
    benchmark::DoNotOptimize(widget->grab());
}

// Each step scrolls the shown view a page further (from the top again at the end) and paints it.
void scrollPages(benchmark::State& state, QAbstractScrollArea* area)
{
    QScrollBar* bar = area->verticalScrollBar();
    for (auto _ : state) {
        // The modulus wraps the position: with a maximum of 900 and a page of 200 the bar goes 0,
        // 200, up to 800, then 1000 % 900 = 100. The content must be taller than the view, since a
        // maximum of 0 can't be a divisor.
        bar->setValue((bar->value() + bar->pageStep()) % bar->maximum());
        // Only the viewport is painted, which leaves the headers and scroll bars out of the
        // figure.
        paint(area->viewport());
    }
}

// The rows are generated once, ahead of the loop. An iteration covers building the controller and
// the view, asking for the row count, and destroying both.
void BM_TableModelBuild(benchmark::State& state)
{
    const QList<TableRow> rows = tableRows();
    for (auto _ : state) {
        TableViewController controller(kHeaders, rows);
        TableView view(&controller);
        benchmark::DoNotOptimize(view.grid()->model()->rowCount());
    }
    state.counters["rows"] = kTableRows;
}

void BM_TableFirstPaint(benchmark::State& state)
{
    const QList<TableRow> rows = tableRows();
    for (auto _ : state) {
        state.PauseTiming();
        // The view holds a pointer to the controller, so the controller is declared first and
        // destroyed last.
        TableViewController controller(kHeaders, rows);
        TableView view(&controller);
        // A fixed size keeps the number of painted rows the same from run to run.
        view.resize(1000, 700);
        // Building is left out; the clock covers show(), the first paint and the destruction at
        // the end of the iteration.
        state.ResumeTiming();
        view.show();
        paint(&view);
    }
}

void BM_TableScrollPage(benchmark::State& state)
{
    TableViewController controller(kHeaders, tableRows());
    TableView view(&controller);
    view.resize(1000, 700);
    view.show();
    // Painted once ahead of the loop, so that one-time work of the first paint does not weigh on
    // the scroll steps.
    paint(&view);
    scrollPages(state, view.grid());
}

void BM_TreeModelBuild(benchmark::State& state)
{
    const QList<CVNode> roots = treeRoots();
    for (auto _ : state) {
        // The controller is made from the roots inside the loop, so its cost is part of the
        // figure. The two callbacks do nothing.
        CVTreeView view(TreeController(roots), [](const QString&, bool) {}, [](const QString&) {});
        benchmark::DoNotOptimize(view.tree()->model()->rowCount());
    }
    // Each group counts as a node beside its devices: 100 * 50 = 5,000.
    state.counters["nodes"] = kGroups * (kDevicesPerGroup + 1);
}

void BM_TreeFirstPaint(benchmark::State& state)
{
    const QList<CVNode> roots = treeRoots();
    for (auto _ : state) {
        state.PauseTiming();
        CVTreeView view(TreeController(roots), [](const QString&, bool) {}, [](const QString&) {});
        view.resize(600, 700);
        state.ResumeTiming();
        view.show();
        paint(&view);
    }
}

void BM_TreeScrollPage(benchmark::State& state)
{
    CVTreeView view(TreeController(treeRoots()), [](const QString&, bool) {}, [](const QString&) {});
    view.resize(600, 700);
    view.show();
    paint(&view);
    scrollPages(state, view.tree());
}

// A new selection is a new controller of the same shape: no reset, the same rows.
void BM_TreeNewSelection(benchmark::State& state)
{
    // Each new controller is derived from this one rather than from its predecessor, so the steps
    // stay alike however long the run is.
    const TreeController first(treeRoots());
    CVTreeView view(first, [](const QString&, bool) {}, [](const QString&) {});
    view.resize(600, 700);
    view.show();
    paint(&view);
    int n = 0;
    for (auto _ : state) {
        const int i = n++;
        // Step 149 selects dev-49-2. As 100 and 49 share no factor, the 4,900 devices each come up
        // once before one repeats. Nothing is painted here, so the figure is that of deriving and
        // setting the controller.
        view.setController(first.withSelectedKey(QString("dev-%1-%2").arg(i % kGroups).arg(i % kDevicesPerGroup)));
    }
}

BENCHMARK(BM_TableModelBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScrollPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeModelBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeScrollPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeNewSelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so the default must be in
    // place before that. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A named font keeps text measurements from depending on the desktop's default.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    Themes::lightTheme().install(app);
    Animations::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
