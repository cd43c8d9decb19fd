/*
 * Compares a side-by-side diff library and its command-line tool with GNU diff. The fixture loads
 * the library for each test and calls its Compare export, while gnuRows() writes the same lines to
 * files and runs the system's diff on them. Small and generated inputs must match GNU diff byte
 * for byte, and random ones must match its smallest edit count. The remaining tests need no GNU
 * diff: they check that rows account for the input lines, how failures are reported, and that
 * parallel calls stay apart.
 */
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "tests/support/temp_dir.h"

namespace {

using CompareExport = int8_t (*)(const char*, const char*, char**);

const char* const kLibrary = VARNEL_PACKAGE_DIR "/resources/assets/dll/linux/libQuorrel.so";
const QString kCli = QStringLiteral(VARNEL_BINARY_DIR "/tools/bin/quorrel_cli");
const QString kFixtures = QStringLiteral(VARNEL_BINARY_DIR "/tools/bin/quorrel_fixtures");

// The -1 stays when a program did not start, timed out or crashed, so it cannot be mistaken for a
// real exit code.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
};

ProcessRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // GNU diff measures columns by the locale; ours are always UTF-8's, whatever the caller's locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

// The lines the library compares, one per "\n", as GNU diff reads them from a file.
QByteArray linesFile(const std::string& text)
{
    // An empty text has no lines at all. Adding the "\n" below would turn it into one empty line.
    if (text.empty())
        return {};
    // "\r\n" has to be replaced first, or its "\r" would become a line end of its own and "a\r\nb"
    // would gain an empty line. With the "\n" added at the end, "a\nb\n" becomes "a\nb\n\n": the
    // lines a, b and an empty one.
    QByteArray lines = QByteArray::fromStdString(text).replace("\r\n", "\n").replace('\r', '\n');
    return lines + '\n';
}

class QuorrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test.
        m_library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_compare = reinterpret_cast<CompareExport>(dlsym(m_library, "Compare"));
        ASSERT_NE(m_compare, nullptr);
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a fatal failure in SetUp, so the handle may be null.
        if (m_library)
            dlclose(m_library);
    }

    std::optional<std::string> compare(const std::string& left, const std::string& right) const
    {
        char* out = nullptr;
        // 0 means failure, and out is then left unread. After a success the caller owns the buffer
        // and releases it with free().
        if (m_compare(left.c_str(), right.c_str(), &out) == 0)
            return std::nullopt;
        std::string rows(out);
        std::free(out);
        return rows;
    }

    // GNU diff's side-by-side rows for the same lines.
    std::string gnuRows(const std::string& left, const std::string& right, const QStringList& options = {"-E", "-y", "-W", "8"})
    {
        // diff exits with 0 for equal files, 1 for different ones and 2 for trouble. At width 8 no
        // line text fits, so a row is reduced to its mark: "\t" for a common line, "   |\t" for a
        // changed one.
        const ProcessRun diff = run("diff", options + QStringList{m_dir.write("l", linesFile(left)), m_dir.write("r", linesFile(right))});
        EXPECT_TRUE(diff.exitCode == 0 || diff.exitCode == 1) << diff.exitCode;
        return diff.out.toStdString();
    }

    TempDir m_dir;
    void* m_library = nullptr;
    CompareExport m_compare = nullptr;
};

TEST_F(QuorrelTest, RowsAreGnuSideBySideBytes)
{
    const struct {
        const char* left;
        const char* right;
    } cases[] = {
        {"", ""},
        {"", "a\nb"},
        {"a\nb", ""},
        {"a", "a"},
        {"a\r\nb", "a\r\nb\r\nc"},          // the last common line followed by more lines on one side
        {"a\rb\rc", "a\nb\r\nc"},           // lone "\r", "\r\n" and "\n" end lines alike
        {"a\nb\n", "a\nb"},                 // a final terminator leaves a last empty line
        {"x\ny\nz", "x\nq\nz"},
        {"p\na\nb\nc\nq", "p\nx\ny\nq"},    // 3 removed against 2 added: |, |, <
        {"p\na\nq", "p\nx\ny\nz\nq"},       // 1 removed against 3 added: |, >, >
        {"a\nb\nc\nd", "x\ny"},
        {"k\nl\nm\nn\no", "l\nk\nm\no\nn"},
        {"one\ntwo\nthree\nfour", "zero\none\nthree\nfive\nfour\nsix"},
        {"Grüße\n密码\n𝐀", "Grüße\n密码\n𝐁"},
    };
    for (const auto& c : cases) {
        const auto rows = compare(c.left, c.right);
        ASSERT_TRUE(rows) << c.left;
        EXPECT_EQ(*rows, gnuRows(c.left, c.right)) << "left: " << c.left << "\nright: " << c.right;
    }
}

TEST_F(QuorrelTest, EditDistanceIsMinimalOnRandomInputs)
{
    // A fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    const char* const alphabet[] = {"a", "b", "c", "d", "e"};
    for (int round = 0; round < 300; ++round) {
        std::string texts[2];
        for (std::string& text : texts) {
            // 0 to 30 lines from only five letters: lines repeat often, which leaves many possible
            // alignments to choose from.
            const int lines = static_cast<int>(random() % 31);
            for (int i = 0; i < lines; ++i)
                text += std::string(i ? "\n" : "") + alphabet[random() % 5];
        }
        const auto rows = compare(texts[0], texts[1]);
        ASSERT_TRUE(rows);
        int distance = 0;
        // A "|" row pairs a removed line with an added one and so counts as two edits. 3 removed
        // against 2 added gives |, |, <, which is 2 + 2 + 1 = 5.
        for (char c : *rows)
            distance += c == '<' || c == '>' ? 1 : c == '|' ? 2 : 0;
        int minimal = 0;
        // With these options diff prints its normal format, where each removed or added line
        // starts with "<" or ">". Lines such as "2c2" and "---" do not count.
        for (const QByteArray& line : QByteArray::fromStdString(gnuRows(texts[0], texts[1], {"--minimal"})).split('\n'))
            minimal += line.startsWith('<') || line.startsWith('>');
        EXPECT_EQ(distance, minimal) << "left:\n" << texts[0] << "\nright:\n" << texts[1];
    }
}

TEST_F(QuorrelTest, CappedDiffStillAccountsForEveryLine)
{
    // Two lines in random order, 20,000 a side: the cost passes the cap many times over.
    std::mt19937 random(7);
    std::vector<std::string> lines[2];
    std::string texts[2];
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 20000; ++i) {
            lines[side].push_back(random() % 2 ? "interface up" : "interface down");
            texts[side] += (i ? "\n" : "") + lines[side].back();
        }
    }
    const auto rows = compare(texts[0], texts[1]);
    ASSERT_TRUE(rows);
    size_t left = 0, right = 0;
    // Walks the rows one by one: each ends in "\n", and the next begins right after it.
    for (size_t at = 0; at < rows->size(); at = rows->find('\n', at) + 1) {
        const std::string row = rows->substr(at, rows->find('\n', at) - at);
        if (row == "\t") {
            // The bounds are checked before the lines are read, since too many rows would index
            // past the end.
            ASSERT_LT(left, lines[0].size());
            ASSERT_LT(right, lines[1].size());
            ASSERT_EQ(lines[0][left++], lines[1][right++]) << "a same row pairs different lines";
        } else if (row == "   |\t") {
            ++left, ++right;
        } else if (row == "   <") {
            ++left;
        } else {
            ASSERT_EQ(row, "   >\t");
            ++right;
        }
    }
    // With both sides used up, no line was lost or counted twice. The number of edits is not
    // checked, because a capped search need not find the smallest.
    EXPECT_EQ(left, lines[0].size());
    EXPECT_EQ(right, lines[1].size());
}

TEST_F(QuorrelTest, BadArgumentsFailWithoutTouchingTheCell)
{
    // An address that is only compared, not read: if out still holds it, the failed calls wrote
    // nothing there.
    char* sentinel = reinterpret_cast<char*>(0x1);
    char* out = sentinel;
    EXPECT_EQ(m_compare(nullptr, "a", &out), 0);
    EXPECT_EQ(m_compare("a", nullptr, &out), 0);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(m_compare("a", "b", nullptr), 0);

    // Two empty texts are a success with no rows, which the optional keeps apart from a failure.
    EXPECT_EQ(compare("", ""), std::string());
    EXPECT_EQ(compare("a", ""), std::string("   <\n"));
}

TEST_F(QuorrelTest, ConcurrentCallsKeepTheirOwnResults)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        std::string left, right;
        for (int line = 0; line < 2000; ++line) {
            left += "line " + std::to_string(line) + "\n";
            // Input i changes every line whose number divides by i + 2: 1000 of 2000 lines for i =
            // 0, 223 for i = 7. The expected rows differ between inputs, so a mixed-up result
            // shows.
            right += line % (i + 2) ? "line " + std::to_string(line) + "\n" : "changed " + std::to_string(i) + "\n";
        }
        inputs.emplace_back(left, right);
        expected.push_back(*compare(left, right));
    }
    std::vector<std::string> results(inputs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < inputs.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread writes only its own element and the vector is not resized meanwhile, so
            // no lock is needed.
            for (int repeat = 0; repeat < 5; ++repeat)
                results[i] = compare(inputs[i].first, inputs[i].second).value_or("failed");
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(results[i], expected[i]) << i;
}

TEST(QuorrelCliTest, GeneratedPairsMatchGnuSideBySide)
{
    TempDir dir;
    ASSERT_EQ(run(kFixtures, {dir.path(), "1"}).exitCode, 0);
    const QString base = dir.file("base.txt");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const QString other = dir.file(name);
        const ProcessRun ours = run(kCli, {base, other});
        const ProcessRun gnu = run("diff", {"-E", "-y", "-W", "8", base, other});
        ASSERT_EQ(ours.exitCode, 0) << name;
        // 1 confirms that the files differ, so the match below is not one of identical files. Our
        // tool exits with 0 for them all the same.
        ASSERT_EQ(gnu.exitCode, 1) << name;
        // Two empty outputs would be equal too; the row count rules that out.
        EXPECT_GT(ours.out.count('\n'), 99000) << name;
        // EXPECT_TRUE keeps a failure from printing both of these very long outputs.
        EXPECT_TRUE(ours.out == gnu.out) << name;
    }
}

TEST(QuorrelCliTest, OneFinalTerminatorOfAFileIsDropped)
{
    TempDir dir;
    // Third case: "a\n\n" loses one terminator and still has two lines, a and an empty one, while
    // "a\n" has just a. That gives one common row and one "<" row. Compare itself keeps the empty
    // last line; the tool drops the terminator before that.
    const struct {
        const char* left;
        const char* right;
        const char* rows;
    } cases[] = {
        {"a\nb", "a\nb\n", "\t\n\t\n"},
        {"a\r\nb\r\n", "a\nb\n", "\t\n\t\n"},
        {"a\n\n", "a\n", "\t\n   <\n"},
        {"", "x\n", "   >\t\n"},
    };
    for (const auto& c : cases) {
        const ProcessRun cli = run(kCli, {dir.write("l", c.left), dir.write("r", c.right)});
        EXPECT_EQ(cli.exitCode, 0);
        EXPECT_EQ(cli.out.toStdString(), c.rows) << c.left << " / " << c.right;
    }
    // "r" is left over from the loop, so only the first file is missing.
    EXPECT_EQ(run(kCli, {dir.file("missing"), dir.file("r")}).exitCode, 2);
}

} // namespace
