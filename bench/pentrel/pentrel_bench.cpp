// Throughput of Terminal::write on generated device output at 120x40 with a 4096-line scroll-back,
// the latency of each 4 KiB write of a 50 MB output, and the memory per cell and per line.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/pentrel/bench_inputs.h"
#include "pentrel/terminal/terminal.h"

namespace {

constexpr int columns = 120;
constexpr int rows = 40;
constexpr int scrollback = 4096;
constexpr int inputBytes = 4 << 20;

struct Fixture {
    std::unique_ptr<Terminal> terminal;
    long notifications = 0;

    Fixture()
    {
        TerminalOptions options;
        options.maxLines = scrollback;
        terminal = std::make_unique<Terminal>([](int) {}, options);
        terminal->resize(columns, rows);
        // As the view does: a listener that only notes a repaint is due.
        terminal->addListener(this, [this] { ++notifications; });
    }
};

void writeChunks(Terminal& terminal, const QString& text, qsizetype chunk)
{
    const QStringView view(text);
    for (qsizetype at = 0; at < view.size(); at += chunk)
        terminal.write(view.mid(at, chunk));
}

void runWrite(benchmark::State& state, const QString& text)
{
    Fixture fixture;
    const qsizetype chunk = state.range(0);
    const int64_t bytes = bench_inputs::utf8Size(text);
    for (auto _ : state)
        writeChunks(*fixture.terminal, text, chunk);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["lines"] = fixture.terminal->buffer().lines().size();
}

void BM_PlainText(benchmark::State& state)
{
    static const QString text = bench_inputs::plainText(inputBytes);
    runWrite(state, text);
}

void BM_SgrHeavy(benchmark::State& state)
{
    static const QString text = bench_inputs::sgrHeavy(inputBytes);
    runWrite(state, text);
}

void BM_FullScreen(benchmark::State& state)
{
    static const QString text = bench_inputs::fullScreen(inputBytes);
    runWrite(state, text);
}

void BM_WideText(benchmark::State& state)
{
    static const QString text = bench_inputs::wideText(inputBytes);
    runWrite(state, text);
}

void BM_Adversarial(benchmark::State& state)
{
    static const QString text = bench_inputs::adversarial(inputBytes);
    runWrite(state, text);
}

// A 50 MB "show tech-support": the time of the whole output and of the slowest 4 KiB write,
// which is what the window waits for between two frames.
void BM_Show50MB(benchmark::State& state)
{
    static const QString text = bench_inputs::plainText(50 << 20);
    const QStringView view(text);
    std::vector<double> micros;
    for (auto _ : state) {
        Fixture fixture;
        micros.clear();
        for (qsizetype at = 0; at < view.size(); at += 4096) {
            const auto start = std::chrono::steady_clock::now();
            fixture.terminal->write(view.mid(at, 4096));
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bench_inputs::utf8Size(text));
    state.counters["p50_write_us"] = micros[micros.size() / 2];
    state.counters["p99_write_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_write_us"] = micros.back();
}

// Memory of a full scroll-back: the cell itself and a 120-column line with its share of the list.
void BM_Memory(benchmark::State& state)
{
    const QString text = bench_inputs::plainText(4 << 20);
    std::size_t used = 0;
    int lines = 0;
    for (auto _ : state) {
        Fixture fixture;
        QString full;
        for (int i = 0; i < scrollback + rows; ++i)
            full += QString(columns, QLatin1Char('x')) + QStringLiteral("\r\n");
        fixture.terminal->write(full);
        used = fixture.terminal->buffer().lines().memoryUsed();
        lines = fixture.terminal->buffer().lines().size();
    }
    state.counters["bytes_per_cell"] = sizeof(Cell);
    state.counters["bytes_per_line"] = static_cast<double>(used) / lines;
    state.counters["lines"] = lines;
}

} // namespace

BENCHMARK(BM_PlainText)->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SgrHeavy)->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreen)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideText)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adversarial)->Arg(1)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Show50MB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
