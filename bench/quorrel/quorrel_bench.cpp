// The line diff side by side with GNU diff, in one run: on generated 100,000-line pairs (scattered
// edits, a moved block, all different) the library's Compare in process, quorrel_cli as a process,
// and GNU diff as a process with `-E -y -W 8` and with its normal output; then DiffLib::compare end
// to end (worker hops, parse, character diffs) on 4,096 lines a side with 10 % changed rows, and
// the compare controller's rows built from that result. Prints the median of each and the ratios
// against the targets.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "fixture_gen.h"
#include "quorrel.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/compare/diff_lib.h"
#include "varnel/util/loger.h"

namespace {

constexpr int warmups = 2;
// An odd number of runs gives a true middle value: after sorting, index 7 has seven times on
// either side.
constexpr int runs = 15;

// Runs the work 17 times, the first two untimed so that caches are warm. The median keeps a single
// slow run on a busy machine from moving the figure. What the work leaves behind is that of its
// last run.
double medianMs(const std::function<void()>& work)
{
    for (int i = 0; i < warmups; ++i)
        work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void runProcess(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Output goes to the null device, so neither a pipe nor this process's reading of it slows the
    // program being timed.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // diff exits with 1 when the files differ, which is the normal case here; above 1 means
    // trouble. waitForFinished also returns false when the program could not be started, so a
    // missing program ends the bench too.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
}

void writeFile(const QString& path, const std::string& text)
{
    QFile file(path);
    // A short write counts as a failure as well, since timings on a truncated file would mean
    // nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Compare returns 0 on failure. The rows it hands back belong to the caller and are released with
// free(), as part of the timed work.
void compareInProcess(const std::string& left, const std::string& right)
{
    char* rows = nullptr;
    if (Compare(left.c_str(), right.c_str(), &rows) == 0) {
        std::fprintf(stderr, "Compare failed\n");
        std::exit(1);
    }
    std::free(rows);
}

// The controller's prepared form: lines joined by "\r\n", no final terminator.
QString prepared(const std::vector<std::string>& lines)
{
    QStringList joined;
    for (const std::string& line : lines)
        joined.append(QString::fromStdString(line));
    return joined.join("\r\n");
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qputenv("VARNEL_ASSETS_DIR", QUORREL_BENCH_ASSETS_DIR);
    QTemporaryDir dir;
    const quorrel_fixtures::FixtureSet set = quorrel_fixtures::makeFixtures(1, 100000, 1000, 5000);
    const std::string base = quorrel_fixtures::joinLines(set.base);
    const QString basePath = dir.filePath("base.txt");
    writeFile(basePath, base);
    // The library compares texts; one final "\n" less makes their lines the files' lines.
    const std::string baseText = base.substr(0, base.size() - 1);

    // Gathers the verdicts of the later sections, so that a missed target shows in the exit code
    // without stopping the remaining measurements.
    bool allMet = true;
    std::printf("%-22s %10s %12s %10s %10s %14s %16s\n", "case (100,000 lines)", "Compare", "quorrel_cli", "diff -y", "diff",
                "Compare/diff", "cli/diff -y");
    // Pointers spare copying vectors of 100,000 lines; set must outlive this table.
    const std::pair<const char*, const std::vector<std::string>*> cases[] = {
        {"a: scattered edits", &set.scattered}, {"b: moved block", &set.moved}, {"c: all different", &set.different}};
    for (const auto& [name, lines] : cases) {
        const std::string other = quorrel_fixtures::joinLines(*lines);
        // The first letter of the case names the file: a.txt, b.txt and c.txt.
        const QString otherPath = dir.filePath(QString(name).left(1) + ".txt");
        writeFile(otherPath, other);
        const std::string otherText = other.substr(0, other.size() - 1);
        // Compare gets texts already in memory, while the three process timings below include
        // starting the program and reading both files.
        const double inProcess = medianMs([&] { compareInProcess(baseText, otherText); });
        const double cli = medianMs([&] { runProcess(QUORREL_CLI_PATH, {basePath, otherPath}); });
        const double sideBySide = medianMs([&] { runProcess("diff", {"-E", "-y", "-W", "8", basePath, otherPath}); });
        const double normal = medianMs([&] { runProcess("diff", {basePath, otherPath}); });
        // The library is held against diff's normal output and the command-line tool against the
        // side-by-side one. A ratio of 1.00 or less meets the target: 80 ms against 100 ms prints
        // 0.80.
        allMet = allMet && inProcess <= normal && cli <= sideBySide;
        std::printf("%-22s %8.1fms %10.1fms %8.1fms %8.1fms %8.2f (%s) %9.2f (%s)\n", name, inProcess, cli, sideBySide, normal,
                    inProcess / normal, verdict(inProcess <= normal), cli / sideBySide, verdict(cli <= sideBySide));
    }

    const std::vector<std::string> small(set.base.begin(), set.base.begin() + 4096);
    const QString left = prepared(small);
    // 410 of 4,096 lines is 10 %.
    const QString right = prepared(quorrel_fixtures::withChangedLines(2, small, 410));
    Loger log;
    // Declared outside the timed lambda, because the result of the last run feeds the count and
    // the controller below.
    DiffResult result;
    const double endToEnd = medianMs([&] {
        // Each run builds its own DiffLib, so nothing kept in the object carries over and its
        // construction is timed too.
        DiffLib lib(left, right, dir.path(), log);
        result = QCoro::waitFor(lib.compare());
    });
    // Counts the rows the diff itself marked as changed, so the printed number is what was found
    // and not what was asked for.
    const int changed = static_cast<int>(std::count_if(result.lines.begin(), result.lines.end(),
                                                       [](const DiffLine& line) { return line.type == DiffType::changed; }));
    const bool endToEndMet = endToEnd <= 50.0;
    allMet = allMet && endToEndMet;
    std::printf("\nDiffLib::compare, 4,096 lines a side, %d changed rows (%s back end): %.1f ms, %.2f of the 50 ms target (%s)\n",
                changed, DiffLib::useDiffExe() ? "executable" : "library", endToEnd, endToEnd / 50.0, verdict(endToEndMet));

    CompareController controller({[] { return 4096; }, [] { return 4; }, {}}, log);
    const double rebuild = medianMs([&] { controller.rebuildDiffView(result); });
    // Speed alone does not pass: there must also be one row for each line of the result. As the
    // same controller is rebuilt 17 times, rows that piled up would fail this check.
    const bool rebuildMet = rebuild <= 50.0 && controller.rows().size() == result.lines.size();
    allMet = allMet && rebuildMet;
    std::printf("CompareController::rebuildDiffView, %lld rows, %d changed: %.1f ms, %.2f of the 50 ms target (%s)\n",
                static_cast<long long>(controller.rows().size()), changed, rebuild, rebuild / 50.0, verdict(rebuildMet));
    // A non-zero exit code lets a script notice a missed target without reading the table.
    return allMet ? 0 : 1;
}
