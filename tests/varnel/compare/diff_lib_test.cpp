/*
 * Tests the comparison of two texts into rows: the helpers that split text and turn marker lines
 * into rows, and compare() with its two back ends, a shared library and a diff executable. The
 * fixture builds a DiffLib per compare and waits for its task; failure() runs the same path and
 * returns the text of the DiffError. Which back end runs depends on whether a diff is in place
 * when compare() is called, so the order of asset calls and compares matters. Several tests also
 * check that no line files stay behind in the temp directory.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/varnel/compare/compare_assets.h"
#include "varnel/compare/diff_error.h"
#include "varnel/compare/diff_lib.h"

namespace {

using Items = QList<CharDiffItem>;

// Builds an expected row. Same, added and removed rows leave the items empty; a changed row lists
// them with op -1 for text on the left only, 0 for text on both sides and 1 for text on the right
// only.
DiffLine row(DiffType type, const QString& left, const QString& right, Items items = {})
{
    DiffLine line;
    line.type = type;
    line.leftText = left;
    line.rightText = right;
    line.charDiffs = std::move(items);
    return line;
}

class DiffLibTest : public ::testing::Test {
protected:
    DiffResult compare(const QString& left, const QString& right)
    {
        // The task works on this local DiffLib, so it must be finished before the function
        // returns; handing the task itself to the caller would leave it with a dead object.
        DiffLib lib(left, right, m_temp.path(), m_log.log());
        return awaitTask(lib.compare());
    }

    // The error of a compare that must fail; none when it gave rows.
    std::optional<QString> failure(const QString& left, const QString& right)
    {
        // Only DiffError counts as an expected failure. Another exception type passes through and
        // GoogleTest reports it as a failed test.
        try {
            compare(left, right);
        } catch (const DiffError& e) {
            return QString::fromUtf8(e.what());
        }
        return std::nullopt;
    }

    // Hidden files are listed too, so a leftover with a leading dot would also be noticed.
    QStringList tempFiles() const { return QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden); }

    CompareAssets m_assets;
    TempDir m_temp;
    CapturedLog m_log;
};

TEST(DiffResultTest, TypeNames)
{
    EXPECT_EQ(diffTypeName(DiffType::same), "DiffType.same");
    EXPECT_EQ(diffTypeName(DiffType::added), "DiffType.added");
    EXPECT_EQ(diffTypeName(DiffType::removed), "DiffType.removed");
    EXPECT_EQ(diffTypeName(DiffType::changed), "DiffType.changed");
}

TEST_F(DiffLibTest, SplitToLines)
{
    // Empty text is one empty line, not zero lines, which is why comparing two empty texts gives
    // one row.
    EXPECT_EQ(DiffLib::splitToLines(""), QStringList{""});
    EXPECT_EQ(DiffLib::splitToLines("a"), QStringList{"a"});
    EXPECT_EQ(DiffLib::splitToLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(DiffLib::splitToLines("a\n"), (QStringList{"a", ""}));
    // A lone \r followed by \r\n makes two breaks and so three empty lines; treating each
    // character as a break would give four.
    EXPECT_EQ(DiffLib::splitToLines("\r\r\n"), (QStringList{"", "", ""}));
    // Here only \n ends a line. The \r stays in the first line, unlike in splitToLines.
    EXPECT_EQ(DiffLib::splitDiffResult("\t\r\n   |\t\n"), (QStringList{"\t\r", "   |\t", ""}));
}

TEST_F(DiffLibTest, ParseDiffResult)
{
    // The output is written by hand, so no back end runs. In the case with mixed markers, "<|" and
    // "(" take a and b from the left as removed, ">/" and ")" take p and q from the right as
    // added, and the backslash pairs c with r as changed. No marker line is left for d and s, so
    // they get no row.
    const struct {
        QString output;
        QString left;
        QString right;
        QList<DiffLine> rows;
    } cases[] = {
        {"", "", "", {row(DiffType::same, "", "")}},
        {"\t\n   |\t\n", "a\r\nb", "a\r\nc",
         {row(DiffType::same, "a", "a"), row(DiffType::changed, "b", "c", {{-1, "b"}, {1, "c"}})}},
        // "<" takes a left line only; the right line goes to the next row that takes one.
        {"   <\n\t\n", "x\r\ny", "y", {row(DiffType::removed, "x", ""), row(DiffType::same, "y", "y")}},
        {"   >\t\n   >\t\n", "", "a\r\nb", {row(DiffType::added, "", "a"), row(DiffType::added, "", "b")}},
        // Markers of several sets: the first kind that matches.
        {"  <|\n  >/\n  (\n  )\n  \\\n", "a\r\nb\r\nc\r\nd", "p\r\nq\r\nr\r\ns",
         {row(DiffType::removed, "a", ""), row(DiffType::added, "", "p"), row(DiffType::removed, "b", ""),
          row(DiffType::added, "", "q"), row(DiffType::changed, "c", "r", {{-1, "c"}, {1, "r"}})}},
        // Lines after both sides are used up add no row.
        {"\t\n\t\n   |\t\n\n", "a", "a", {row(DiffType::same, "a", "a")}},
        // Lines left over at the end of the output get none.
        {"\t\n", "a\r\nb", "a\r\nb", {row(DiffType::same, "a", "a")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiffLib::parseDiffResult(c.output, c.left, c.right).lines, c.rows) << c.output.toStdString();
}

TEST_F(DiffLibTest, CharDiffsPastTheCompareBudgetAreCappedAndMarked)
{
    // Every reading of this clock is 3 s after the last: each row starts past both budgets.
    auto now = std::chrono::steady_clock::time_point();
    // The lambda holds now by reference and returns it after the step, so even the first reading
    // is already 3 s past the epoch.
    const CharDiff::Clock clock = [&now] { return now += std::chrono::seconds(3); };
    QString longLeft, longRight;
    // Steps of 7 and 11 through the alphabet give a, h, o, v against a, l, w, h. The two strings
    // agree only where 4 * i is a multiple of 26, at every 13th position, so the long row is
    // costly to compare in full.
    for (int i = 0; i < 600; ++i) {
        longLeft += QChar('a' + (i * 7) % 26);
        longRight += QChar('a' + (i * 11) % 26);
    }
    const DiffResult result = DiffLib::parseDiffResult("   |\t\n   |\t\n", "abc\r\n" + longLeft, "abd\r\n" + longRight, clock);
    ASSERT_EQ(result.lines.size(), 2);
    // The short row is still exact with the late clock: "ab" is common, c is removed and d is
    // added. Only the long row carries the mark.
    EXPECT_FALSE(result.lines[0].charDiffApproximate);
    EXPECT_EQ(result.lines[0].charDiffs, (Items{{0, "ab"}, {-1, "c"}, {1, "d"}}));
    EXPECT_TRUE(result.lines[1].charDiffApproximate);
    QString left, right;
    // Joining the items with op -1 and 0 must give the left text back, and those with 0 and 1 the
    // right text. A capped diff may be coarser, but it may not lose or reorder characters.
    for (const CharDiffItem& item : result.lines[1].charDiffs) {
        left += item.op <= 0 ? item.text : QString();
        right += item.op >= 0 ? item.text : QString();
    }
    EXPECT_EQ(left, longLeft);
    EXPECT_EQ(right, longRight);
}

TEST_F(DiffLibTest, BothBackEndsGiveTheSameRows)
{
    QString block, moved;
    // One case has this block before "middle" on the left and after it on the right. A diff could
    // keep either the block or that single line in place, and both back ends must settle on the
    // same choice.
    for (int i = 0; i < 40; ++i)
        block += QString("block line %1\r\n").arg(i);
    // types is empty where only the agreement of the back ends counts. Where a, b, c stand against
    // x, y, the first two lines pair up as changed and the third is removed. The two mathematical
    // letters are surrogate pairs in UTF-16 that differ only in their second half, which puts the
    // character diff to the test.
    const struct {
        QString left;
        QString right;
        std::optional<QList<DiffType>> types;
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\nc", QList<DiffType>{DiffType::same, DiffType::same, DiffType::added}},
        {"a\r\nb\r\nc", "a\r\nb\r\nc", QList<DiffType>{DiffType::same, DiffType::same, DiffType::same}},
        {"", "x\r\ny", QList<DiffType>{DiffType::added, DiffType::added}},
        {"x\r\ny", "", QList<DiffType>{DiffType::removed, DiffType::removed}},
        {"", "", QList<DiffType>{DiffType::same}},
        {"p\r\na\r\nb\r\nc\r\nq", "p\r\nx\r\ny\r\nq",
         QList<DiffType>{DiffType::same, DiffType::changed, DiffType::changed, DiffType::removed, DiffType::same}},
        {"head\r\n" + block + "middle\r\ntail", "head\r\nmiddle\r\n" + block + "tail", std::nullopt},
        {"Grüße 𝐀 表\r\nzwei", "Grüße 𝐁 表\r\nzwei\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // The library is used only while no diff is in place, and the previous round left one
        // linked, so it has to be removed before each library compare.
        m_assets.removeDiff();
        const DiffResult library = compare(c.left, c.right);
        m_assets.linkDiff();
        const DiffResult executable = compare(c.left, c.right);
        EXPECT_EQ(library, executable) << c.left.toStdString() << " / " << c.right.toStdString();
        if (c.types) {
            QList<DiffType> types;
            for (const DiffLine& line : library.lines)
                types.append(line.type);
            EXPECT_EQ(types, *c.types) << c.left.toStdString() << " / " << c.right.toStdString();
        }
    }
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(DiffLibTest, ExecutableReadsOwnerOnlyLineFilesThatAreGoneAfterwards)
{
    // The script's notes go to a directory of their own; in m_temp they would count as leftover
    // files.
    const TempDir seen;
    m_assets.writeDiffScript(QString("stat -c %a \"$5\" \"$6\" > '%1/modes'\ncat \"$5\" > '%1/left'\ncat \"$6\" > '%1/right'\n"
                                     "exec /usr/bin/diff \"$@\"\n")
                                 .arg(seen.path())
                                 .toUtf8());
    const DiffResult result = compare("a\r\nb", "");
    EXPECT_EQ(result.lines, (QList<DiffLine>{row(DiffType::removed, "a", ""), row(DiffType::removed, "b", "")}));
    EXPECT_EQ(TempDir::read(seen.file("modes")), "600\n600\n");
    // The \r\n of the input arrives as \n, and the last line is ended as well. An empty text
    // becomes an empty file rather than one blank line, so both left lines come out as removed and
    // none as changed.
    EXPECT_EQ(TempDir::read(seen.file("left")), "a\nb\n");
    EXPECT_EQ(TempDir::read(seen.file("right")), "");
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(DiffLibTest, FailuresAreErrorsNeverRows)
{
    // error is a part of the expected message, and logged is the number of new "cvCompare fail, "
    // records: one when the library or its export cannot be found, none for the other failures.
    const struct {
        const char* name;
        std::function<void(const CompareAssets&)> setUp;
        QString error;
        int logged;
    } cases[] = {
        {"library status 0", [](const CompareAssets& a) { a.linkLibrary(CompareAssets::status0Library()); },
         "Compare reported failure", 0},
        {"export missing", [](const CompareAssets& a) { a.linkLibrary(CompareAssets::noExportLibrary()); },
         "Compare not found", 1},
        {"library missing", [](const CompareAssets& a) { a.linkLibrary({}); }, "libQuorrel.so", 1},
        {"diff exits with 2", [](const CompareAssets& a) { a.writeDiffScript("echo 'diff: cannot read' >&2\nexit 2\n"); },
         "diff ended with 2: diff: cannot read", 0},
        {"diff crashes", [](const CompareAssets& a) { a.writeDiffScript("kill -SEGV $$\n"); }, "diff crashed", 0},
        {"diff not executable", [](const CompareAssets& a) { a.writeDiffScript("exit 0\n", false); }, "cannot start diff", 0},
        {"diff link dangles", [](const CompareAssets& a) { a.linkDiff("/nonexistent/diff"); }, "cannot start diff", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CompareAssets assets;
        c.setUp(assets);
        // The log lives through all cases, so only the difference from this count belongs to the
        // current one.
        const int loggedBefore = m_log.count("cvCompare fail, ");
        const std::optional<QString> error = failure("a\r\nb", "a\r\nc");
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(c.error)) << error->toStdString();
        EXPECT_EQ(m_log.count("cvCompare fail, ") - loggedBefore, c.logged);
        EXPECT_TRUE(tempFiles().isEmpty());
    }
}

TEST_F(DiffLibTest, TextWithNulIsRefused)
{
    // The NUL is added as a QChar because a \0 inside the literal would end the C string there and
    // leave just "a".
    const QString withNul = QString("a") + QChar(0) + "b";
    EXPECT_TRUE(failure(withNul, "a"));
    // The first check ran without a diff and so through the library; this one goes through the
    // executable, with the NUL on the other side.
    m_assets.linkDiff();
    EXPECT_TRUE(failure("a", withNul));
}

TEST_F(DiffLibTest, DiffPutInPlaceBetweenTwoComparesIsUsedAtTheNext)
{
    EXPECT_FALSE(DiffLib::useDiffExe());
    EXPECT_EQ(compare("a", "a").lines, QList<DiffLine>{row(DiffType::same, "a", "a")});
    // A stand-in that calls every pair changed tells which back end ran.
    m_assets.writeDiffScript("printf '   |\\t\\n'\nexit 1\n");
    EXPECT_EQ(DiffLib::diffExePath(), m_assets.diffPath());
    // The script's single "|" line turns two equal texts into a changed row whose only item is
    // common text. Exit status 1 is how diff reports differences, so it is no failure.
    EXPECT_EQ(compare("a", "a").lines, QList<DiffLine>{row(DiffType::changed, "a", "a", {{0, "a"}})});
}

TEST_F(DiffLibTest, LibraryComparesInFlightTogetherKeepTheirOwnRows)
{
    // The tasks hold raw pointers into libs and results, so both are declared first and outlive
    // them. results has its full size from the start, as growing would move its elements; libs may
    // grow because each DiffLib stays at its own heap address.
    std::vector<std::unique_ptr<DiffLib>> libs;
    std::vector<std::optional<DiffResult>> results(8);
    std::vector<QCoro::Task<>> tasks;
    for (int i = 0; i < 8; ++i) {
        QString left, right;
        // Pair i differs in line i alone, so rows that reached the wrong compare show up as a
        // change at the wrong place.
        for (int line = 0; line < 3000; ++line) {
            left += QString("line %1\r\n").arg(line);
            right += line == i ? QString("changed %1\r\n").arg(i) : QString("line %1\r\n").arg(line);
        }
        libs.push_back(std::make_unique<DiffLib>(left, right, m_temp.path(), m_log.log()));
        // The pointers are parameters, not captures: a coroutine copies its parameters into its
        // frame, while captures would die with the temporary lambda at the end of this statement.
        tasks.push_back([](DiffLib* lib, std::optional<DiffResult>* out) -> QCoro::Task<> {
            DiffResult result = co_await lib->compare();
            *out = std::move(result);
        }(libs.back().get(), &results[static_cast<size_t>(i)]));
    }
    // A QCoro task starts running when it is created, so all eight compares are under way before
    // the first wait.
    for (QCoro::Task<>& task : tasks)
        awaitTask(std::move(task));
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(results[static_cast<size_t>(i)]);
        const QList<DiffLine>& lines = results[static_cast<size_t>(i)]->lines;
        // The final \r\n of the 3000 lines opens one more, empty line on both sides, which gives
        // row 3001.
        ASSERT_EQ(lines.size(), 3001);
        for (int line = 0; line < 3001; ++line)
            EXPECT_EQ(lines[line].type, line == i ? DiffType::changed : DiffType::same) << i << " " << line;
        EXPECT_EQ(lines[i].rightText, QString("changed %1").arg(i));
    }
}

} // namespace
