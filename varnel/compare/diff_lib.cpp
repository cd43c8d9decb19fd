/*
 * Compares two texts row by row, with the diff executable if the bin folder has one, otherwise
 * through DiffFfi. From either output only the marker of each row is used; parseDiffResult takes
 * the line texts from the inputs, advancing through both in step with the markers. Changed rows
 * also get a character diff under a time limit. Parsing runs on a worker, and approximate rows are
 * logged after it returns.
 */
#include "varnel/compare/diff_lib.h"

#include <algorithm>

#include <QCoro/QCoroProcess>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include "varnel/compare/compare_worker.h"
#include "varnel/compare/diff_error.h"
#include "varnel/compare/diff_ffi.h"
#include "varnel/util/child_process.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

using namespace std::chrono_literals;

// rowBudget limits the character diff of one changed row, compareBudget those of a whole parse
// together.
constexpr auto rowBudget = 1s;
constexpr auto compareBudget = 2s;
constexpr qsizetype stderrShown = 200;

bool containsAny(const QString& line, const QString& markers)
{
    return std::any_of(markers.begin(), markers.end(), [&line](QChar marker) { return line.contains(marker); });
}

// A marker counts wherever it stands in the row, and the first group that matches wins: "<" gives
// removed, "|" changed, a row without markers same.
DiffType kindOf(const QString& outputLine)
{
    if (containsAny(outputLine, DiffLib::removedFlagPatten))
        return DiffType::removed;
    if (containsAny(outputLine, DiffLib::addedFlagPatten))
        return DiffType::added;
    if (containsAny(outputLine, DiffLib::changedFlagPatten))
        return DiffType::changed;
    return DiffType::same;
}

// The executable sees exactly the parser's lines, each ended by "\n": written whole, a last line
// without terminator would differ from the same line with one and show as changed.
QString diffInput(const QString& text)
{
    // Without this an empty text would become "\n", a file with one blank line. "a\r\nb" becomes
    // "a\nb\n".
    if (text.isEmpty())
        return {};
    return DiffLib::splitToLines(text).join('\n') + '\n';
}

// The executable's input files hold device output: gone when the compare ends, however it ends.
struct TempFiles {
    QStringList paths;
    ~TempFiles()
    {
        for (const QString& path : paths)
            QFile::remove(path);
    }
};

} // namespace

// Each character of these strings is a marker of its own; they are not searched for as a sequence.
const QString DiffLib::removedFlagPatten = "<(";
const QString DiffLib::addedFlagPatten = ">)";
const QString DiffLib::changedFlagPatten = "|\\/";

DiffLib::DiffLib(QString leftText, QString rightText, QString tempDir, Loger& log)
    : m_leftText(std::move(leftText))
    , m_rightText(std::move(rightText))
    , m_tempDir(FileSys::withSlash(tempDir))
    , m_log(log)
{
}

QString DiffLib::diffExePath()
{
    const QFileInfo diff(FileSys::getBinDir() + "diff");
    // A link whose target is missing does not exist() but still counts here, so the compare fails
    // at the start of diff and does not turn to the library.
    return diff.exists() || diff.isSymLink() ? diff.filePath() : QString();
}

bool DiffLib::useDiffExe()
{
    return !diffExePath().isEmpty();
}

// The members are read again after each await, so this object must live until the task is done.
QCoro::Task<DiffResult> DiffLib::compare()
{
    // Neither back end can compare a NUL: the library would stop at it, the executable call the
    // texts binary.
    if (m_leftText.contains(QChar(0)) || m_rightText.contains(QChar(0)))
        throw DiffError("text holds a NUL character");
    QString output;
    if (useDiffExe()) {
        output = co_await executeDiff();
    } else {
        output = co_await DiffFfi::asyncCompare(m_leftText, m_rightText, m_log);
    }
    // The job captures copies because it runs on another thread and must not reach into this
    // object.
    std::function<DiffResult()> parse = [output, left = m_leftText, right = m_rightText] { return parseDiffResult(output, left, right); };
    QCoro::Task<DiffResult> worker = runInWorker(std::move(parse));
    const DiffResult result = co_await std::move(worker);
    for (qsizetype row = 0; row < result.lines.size(); ++row) {
        if (result.lines[row].charDiffApproximate)
            m_log.debug(Logs::main, "char diff approximate, row " + QString::number(row));
    }
    co_return result;
}

QCoro::Task<QString> DiffLib::saveTempFile(QString text)
{
    const QString path = m_tempDir + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QFile file(path);
    // NewOnly refuses a file that already exists, and the permissions apply from creation, so only
    // the owner can read the device output.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw DiffError("cannot write temp file: " + file.errorString());
    const QByteArray bytes = text.toUtf8();
    // flush() brings out a write error, such as a full disk, while it can still be reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is saved first because remove() resets the file's error. The file is removed
        // here since its path has not reached TempFiles yet.
        const QString error = file.errorString();
        file.remove();
        throw DiffError("cannot write temp file: " + error);
    }
    co_return path;
}

QCoro::Task<QString> DiffLib::executeDiff()
{
    const QString program = diffExePath();
    TempFiles files;
    const QString leftFile = co_await saveTempFile(diffInput(m_leftText));
    // Listed at once, so the left file is also removed when writing the right one throws.
    files.paths.append(leftFile);
    const QString rightFile = co_await saveTempFile(diffInput(m_rightText));
    files.paths.append(rightFile);

    // Declared after files and so destroyed before them: the process is gone when its inputs are
    // removed.
    QProcess process;
    guardChildProcess(process);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(program);
    // The narrow width leaves the markers without line text beside them, which kindOf could take
    // for markers.
    process.setArguments({"-E", "-y", "-W", "8", leftFile, rightFile});
    process.start(QIODevice::ReadOnly);
    // Only the exec is waited for here; a program that cannot start is known at once.
    if (!process.waitForStarted())
        throw DiffError("cannot start diff: " + process.errorString());
    auto running = qCoro(process);
    co_await running.waitForFinished(-1);
    const QString errors = QString::fromUtf8(process.readAllStandardError()).left(stderrShown);
    // diff ends with 0 for equal and 1 for different inputs; anything else is trouble.
    if (process.exitStatus() == QProcess::CrashExit)
        throw DiffError("diff crashed: " + errors);
    if (process.exitCode() >= 2)
        throw DiffError("diff ended with " + QString::number(process.exitCode()) + ": " + errors);
    co_return QString::fromUtf8(process.readAllStandardOutput());
}

// Left "a\nb" and right "a\nc\nd" with the rows "", "|", ">" give same a/a, changed b/c, and added
// d with no left text.
DiffResult DiffLib::parseDiffResult(const QString& output, const QString& leftText, const QString& rightText,
                                    const CharDiff::Clock& clock)
{
    // Empty output, as for two empty texts, still splits into one piece and so gives one same row.
    QStringList outputLines = splitDiffResult(output);
    // The piece after the output's final "\n" is no row, even while lines remain on one side.
    if (output.endsWith('\n'))
        outputLines.removeLast();
    const QStringList leftLines = splitToLines(leftText);
    const QStringList rightLines = splitToLines(rightText);
    const CharDiff::TimePoint compareEnd = clock() + compareBudget;
    DiffResult result;
    qsizetype left = 0;
    qsizetype right = 0;
    for (const QString& outputLine : outputLines) {
        DiffLine row;
        row.type = kindOf(outputLine);
        if (row.type != DiffType::added && left < leftLines.size())
            row.leftText = leftLines[left++];
        if (row.type != DiffType::removed && right < rightLines.size())
            row.rightText = rightLines[right++];
        if (row.type == DiffType::changed) {
            // A row that starts 1.6 s into the parse gets the remaining 0.4 s, not its full
            // second.
            const CharDiff::Deadline deadline(clock, std::min(clock() + rowBudget, compareEnd));
            CharDiff::Result chars = CharDiff::diff(row.leftText, row.rightText, deadline);
            row.charDiffs = std::move(chars.items);
            row.charDiffApproximate = chars.approximate;
        }
        result.lines.append(std::move(row));
        if (left >= leftLines.size() && right >= rightLines.size())
            break;
    }
    return result;
}

QStringList DiffLib::splitToLines(const QString& text)
{
    QString joined = text;
    // "\r\n" must go first; replacing "\r" before it would turn one line end into two.
    joined.replace("\r\n", "\n").replace('\r', '\n');
    return joined.split('\n');
}

QStringList DiffLib::splitDiffResult(const QString& output)
{
    // Empty pieces are kept: a row without a marker still stands for a pair of equal lines.
    return output.split('\n');
}
