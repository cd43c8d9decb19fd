// Throughput of the terminal model on generated device output at 120x40 with a 4096-line
// scroll-back, fed bytes and decoded as the session decodes them; the same bytes through the
// reference terminal's screen layer in the same run, with the ratio; the latency of each 4 KiB
// write of a 50 MB output; and the heap that cells and scroll-back lines take, measured.
#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/pentrel/bench_inputs.h"
#include "bench/vterm_reference/vterm_reference.h"
#include "pentrel/terminal/terminal.h"
#include "pentrel/utli/utf8_decoder.h"

namespace {

constexpr int columns = 120;
constexpr int rows = 40;
constexpr int scrollback = 4096;
constexpr int inputBytes = 4 << 20;
constexpr qsizetype referenceChunk = 4096;

using Clock = std::chrono::steady_clock;

struct Fixture {
    std::unique_ptr<Terminal> terminal;
    Utf8Decoder decoder;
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

    void write(QByteArrayView bytes) { terminal->write(decoder.decode(bytes)); }
};

void writeChunks(Fixture& fixture, const QByteArray& bytes, qsizetype chunk)
{
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        fixture.write(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
}

void writeChunks(VtermReference& reference, const QByteArray& bytes, qsizetype chunk)
{
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        reference.write(bytes.constData() + at, static_cast<std::size_t>(std::min(chunk, bytes.size() - at)));
}

const QByteArray& input(int kind)
{
    static const QByteArray inputs[] = {
        bench_inputs::plainText(inputBytes).toUtf8(),  bench_inputs::sgrHeavy(inputBytes).toUtf8(),
        bench_inputs::fullScreen(inputBytes).toUtf8(), bench_inputs::wideText(inputBytes).toUtf8(),
        bench_inputs::adversarial(inputBytes).toUtf8(),
    };
    return inputs[kind];
}

enum Kind { plain, sgr, redraw, wide, adversarial };

// Our rate for one kind of output at the chunk size of the second argument.
void BM_Write(benchmark::State& state)
{
    const QByteArray& bytes = input(static_cast<int>(state.range(0)));
    const qsizetype chunk = state.range(1);
    Fixture fixture;
    for (auto _ : state)
        writeChunks(fixture, bytes, chunk);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["lines"] = fixture.terminal->buffer().lines().size();
}

// Both terminals on the same bytes in 4 KiB chunks, in turns, so that the load of a shared
// machine falls on both alike.
void BM_VsReference(benchmark::State& state)
{
    const QByteArray& bytes = input(static_cast<int>(state.range(0)));
    Fixture fixture;
    // The same number of lines as ours: its screen and a scroll-back that makes up the limit.
    VtermReference reference(rows, columns, scrollback - rows);
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state) {
        const auto start = Clock::now();
        writeChunks(fixture, bytes, referenceChunk);
        const auto middle = Clock::now();
        writeChunks(reference, bytes, referenceChunk);
        const auto end = Clock::now();
        ours += middle - start;
        theirs += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const double megabytes = static_cast<double>(state.iterations()) * bytes.size() / 1e6;
    const double oursRate = megabytes / std::chrono::duration<double>(ours).count();
    const double theirRate = megabytes / std::chrono::duration<double>(theirs).count();
    state.counters["ours_MB/s"] = oursRate;
    state.counters["reference_MB/s"] = theirRate;
    state.counters["ratio"] = oursRate / theirRate;
}

// A 50 MB "show tech-support": the time of the whole output and of the slowest 4 KiB write,
// which is what the window waits for between two frames.
void BM_Show50MB(benchmark::State& state)
{
    static const QByteArray bytes = bench_inputs::plainText(50 << 20).toUtf8();
    std::vector<double> micros;
    for (auto _ : state) {
        Fixture fixture;
        micros.clear();
        for (qsizetype at = 0; at < bytes.size(); at += 4096) {
            const auto start = Clock::now();
            fixture.write(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(4096, bytes.size() - at)));
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["p50_write_us"] = micros[micros.size() / 2];
    state.counters["p99_write_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_write_us"] = micros.back();
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The heap the terminal holds for its lines, measured: device lines written whole, or one and
// seven bytes at a time (the argument; 0 = whole lines). The screen is filled first, then the
// scroll-back, so that the scroll-back lines are measured apart from the screen.
void BM_Memory(benchmark::State& state)
{
    const qsizetype piece = state.range(0);
    const QList<QByteArray> lines = input(plain).split('\n');
    auto feed = [&](Fixture& fixture, int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const QByteArray line = lines[i] + '\n';
            writeChunks(fixture, line, piece > 0 ? piece : line.size());
        }
    };
    double perCell = 0;
    double perLine = 0;
    double lineToCells = 0;
    double lineToText = 0;
    for (auto _ : state) {
        const std::size_t empty = heapInUse();
        Fixture fixture;
        feed(fixture, 0, rows);
        const std::size_t screen = heapInUse();
        feed(fixture, rows, scrollback);
        const std::size_t full = heapInUse();

        const LineList& list = fixture.terminal->buffer().lines();
        std::size_t cells = 0;
        std::size_t scrollbackCells = 0;
        for (int i = 0; i < list.size(); ++i) {
            cells += list[i].length();
            if (i < list.size() - rows)
                scrollbackCells += list[i].length();
        }
        std::size_t text = 0;
        for (int i = rows; i < rows + scrollback; ++i)
            text += lines[i].size() + 1;
        const int scrollbackLines = list.size() - rows;
        perCell = static_cast<double>(full - empty) / cells;
        perLine = static_cast<double>(full - screen) / scrollbackLines;
        lineToCells = static_cast<double>(full - screen) / (scrollbackCells * sizeof(Cell));
        lineToText = static_cast<double>(full - screen) / text;
    }
    state.counters["heap_per_cell"] = perCell;
    state.counters["heap_per_sb_line"] = perLine;
    state.counters["sb_line/cells"] = lineToCells;
    state.counters["sb_line/utf8"] = lineToText;
}

} // namespace

BENCHMARK(BM_Write)
    ->ArgNames({"kind", "chunk"})
    ->ArgsProduct({{plain, sgr}, {1, 16, 256, 4096, 65536}})
    ->Args({redraw, 4096})
    ->Args({wide, 4096})
    ->Args({adversarial, 1})
    ->Args({adversarial, 4096})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VsReference)
    ->ArgName("kind")
    ->Arg(plain)
    ->Arg(sgr)
    ->Arg(redraw)
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Show50MB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory)->ArgName("piece")->Arg(0)->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kMillisecond);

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
