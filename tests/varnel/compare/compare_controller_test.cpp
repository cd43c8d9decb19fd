/*
 * Drives CompareController from raw texts to the rows, colours, selection and scroll position it
 * ends up with. The fixture wraps the diff back end, so a compare can run the real library, answer
 * with a canned result, or wait on a promise that the test ends itself. Held promises let the
 * tests finish compares out of order, fail them late or destroy the controller first. Helpers turn
 * rows and terminal cells into short strings, so one list comparison covers kind, text and
 * highlighting on both sides.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/compare_rows.h"
#include "tests/support/temp_dir.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/compare/compare_theme.h"
#include "varnel/compare/diff_error.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/config.h"

namespace {

const QString kShippedFix = QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini");

// Turns a future into the task type the back end must return. The future is taken by value, so the
// coroutine frame keeps it across the suspension, and an exception stored in it comes out of the
// co_await to whoever awaits the task.
QCoro::Task<DiffResult> awaitFuture(QFuture<DiffResult> future)
{
    DiffResult result = co_await future;
    co_return result;
}

// The cells of a line as text: highlighted runs in brackets, any other background as "?", the
// filler after a wide character left out.
QString render(const BufferLine& bufferLine)
{
    QString out;
    bool open = false;
    for (const Cell& cell : bufferLine.cells()) {
        if (cell.width() == 0 && cell.hasCodePoint() && cell.codePoint() == 0)
            continue;
        const CellColor bg = cell.attr().bgColor;
        const bool highlighted = bg == CellColor::fixed(CompareTheme::bgColorModifyed);
        // A background that is neither none nor the changed-character colour puts a "?" into the
        // text, so a wrong colour fails the string comparison instead of passing unseen.
        if (!bg.isNone() && !highlighted)
            out += u'?';
        // A bracket is written only where the highlight state flips, so neighbouring highlighted
        // cells share one pair: a plain "ab" and a highlighted "c" give "ab[c]". A run that
        // reaches the end of the line is closed after the loop.
        if (highlighted != open) {
            out += highlighted ? u'[' : u']';
            open = highlighted;
        }
        const char32_t codePoint = cell.codePoint();
        out += QString::fromUcs4(&codePoint, 1);
    }
    if (open)
        out += u']';
    return out;
}

QString kindName(const std::optional<DiffType>& type)
{
    // Cuts nine characters, the length of "DiffType.", which leaves the bare kind name that the
    // expected rows begin with. A row without a kind, as in the plain view, reads "plain".
    return type ? diffTypeName(*type).mid(9) : QStringLiteral("plain");
}

// A scroll bar stand-in in rows, as the views keep it.
class RowBar : public CompareScrollController::Client {
public:
    explicit RowBar(CompareController& controller) : m_controller(controller) {}
    // The furthest top row that still fills the view: 100 rows in a view of 10 give 90. Fewer rows
    // than the view holds give 0 rather than a negative extent.
    double maxScrollExtent() const override { return std::max(0, m_controller.height() - m_controller.viewHeight()); }
    // Feeds the jump back into the controller as a real view would when its bar moves; without
    // this the controller could ask for a jump and the terminals would stay where they were.
    void jumpTo(double offset) override
    {
        jumps.push_back(offset);
        m_controller.setScrollOffsetFromTop(static_cast<int>(std::lround(offset)));
    }
    std::vector<double> jumps;

private:
    CompareController& m_controller;
};

// A controller over the client's real settings and the real line diff (libQuorrel.so), unless a
// test holds its compares: those wait until the test ends them, in any order.
class CompareControllerTest : public ::testing::Test {
protected:
    CompareControllerTest()
    {
        m_config.init(kShippedFix, m_dir.write("conf/varnel.ini", ""), m_dir.file("release.json"));
        CompareController::Env env = CompareController::productEnv(m_config, m_dir.path(), m_log.log());
        // The product back end has to be saved before env.compare is overwritten, because
        // backEnd() forwards to it. The replacement captures the fixture, which owns the
        // controller.
        m_realBackEnd = env.compare;
        env.compare = [this](QString left, QString right) { return backEnd(std::move(left), std::move(right)); };
        controller = std::make_unique<CompareController>(std::move(env), m_log.log());
    }

    // Replaces the whole user settings file, so keys from an earlier call do not linger; an empty
    // argument leaves a bare [compare] section and the values fall back to the defaults.
    void settings(const QByteArray& compareSection)
    {
        m_dir.write("conf/varnel.ini", "[compare]\n" + compareSection);
        m_config.reload();
    }

    // Records the call, then picks one of three routes. A hold wins over a canned result, and the
    // real back end runs when neither is set. Since `held` grows only on the hold route while
    // `calls` grows on each one, the same compare can have different indexes in the two lists.
    QCoro::Task<DiffResult> backEnd(QString left, QString right)
    {
        calls.push_back({left, right});
        if (!hold && !canned)
            return m_realBackEnd(std::move(left), std::move(right));
        // QPromise cannot be copied, so it is shared: `held` keeps it alive until the test ends
        // it, possibly after the controller is gone.
        auto promise = std::make_shared<QPromise<DiffResult>>();
        promise->start();
        QFuture<DiffResult> future = promise->future();
        if (hold) {
            held.push_back(promise);
        } else {
            promise->addResult(*canned);
            promise->finish();
        }
        return awaitFuture(future);
    }

    // The awaiting coroutine goes on once the promise is finished, not when the result is added,
    // so the result must be in place first.
    static void release(const std::shared_ptr<QPromise<DiffResult>>& promise, const DiffResult& result)
    {
        promise->addResult(result);
        promise->finish();
    }

    // Ends a held compare with a DiffError, which travels through the future into the controller's
    // coroutine. No result is added, so the exception is all the awaiting side gets.
    static void fail(const std::shared_ptr<QPromise<DiffResult>>& promise, const QString& error)
    {
        promise->setException(std::make_exception_ptr(DiffError(error)));
        promise->finish();
    }

    void compare(const QString& left, const QString& right) { awaitTask(controller->doCompare(left, right)); }

    // Each shown row: its kind, then the left and right cells.
    QStringList shown()
    {
        QStringList rows;
        for (int i = 0; i < controller->rows().size(); ++i) {
            rows << kindName(controller->rows()[i].type) + " " + render(controller->terminalLeft().buffer().lines()[i])
                        + "|" + render(controller->terminalRight().buffer().lines()[i]);
        }
        return rows;
    }

    // Maps each shown row to its line in the full result, which makes gaps left by the filters
    // visible as missing numbers.
    std::vector<int> realLines()
    {
        std::vector<int> lines;
        for (int i = 0; i < controller->rows().size(); ++i)
            lines.push_back(controller->getRealLine(i));
        return lines;
    }

    TempDir m_dir;
    CapturedLog m_log;
    Config m_config{m_log.log()};
    CompareController::DiffBackEnd m_realBackEnd;
    bool hold = false;
    std::optional<DiffResult> canned;
    std::vector<std::shared_ptr<QPromise<DiffResult>>> held;
    std::vector<std::pair<QString, QString>> calls;
    // Declared last so that it is destroyed first, while the log, the settings and the back end it
    // refers to still exist.
    std::unique_ptr<CompareController> controller;
};

// Joins without a trailing break, so the text has exactly `count` lines, numbered from 0.
QString lines(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << "line " + QString::number(i);
    return list.join("\n");
}

} // namespace

TEST(CompareNamesTest, TextForms)
{
    EXPECT_EQ(compareStatusName(CompareStatus::init), "CompareStatus.init");
    EXPECT_EQ(compareStatusName(CompareStatus::compareing), "CompareStatus.compareing");
    EXPECT_EQ(compareStatusName(CompareStatus::compared), "CompareStatus.compared");
    EXPECT_EQ(compareViewSideName(CompareViewSide::Left), "CompareViewSide.Left");
    EXPECT_EQ(compareViewSideName(CompareViewSide::Right), "CompareViewSide.Right");
}

TEST_F(CompareControllerTest, TransformInputReadsTheSettingsAtEveryCall)
{
    // Each case gives settings, input and prepared text. A tab becomes a fixed number of spaces,
    // not a jump to a tab stop: a space and a tab before "y" give five spaces at the default width
    // of 4. Trailing blanks go, line breaks become CR LF and one final break is dropped, so "\n\n"
    // leaves a single break. A row limit of 0 or less still keeps one row.
    const struct {
        QByteArray settings;
        std::optional<QString> text;
        std::optional<QString> prepared;
    } cases[] = {
        {"", std::nullopt, std::nullopt},
        {"", "", ""},
        {"", "\n", ""},
        {"", "\n\n", "\r\n"},
        {"", "a\r\n\tb  \r\nc\n", "a\r\n    b\r\nc"},
        {"", "a\rb\r\n\r\nc\r", "a\r\nb\r\n\r\nc"},
        {"", "x \t\t\r\n \ty\t", "x\r\n     y"},
        {"spaces_of_tab=2\n", "\tx", "  x"},
        {"spaces_of_tab=0\n", "\tx\t", "x"},
        // A NUL would stop or upset either diff back end; the terminal shows nothing for it.
        {"", QString("a") + QChar(0) + "b", "ab"},
        {"maxrow=2\n", "a\nb\nc", "a\r\nb"},
        {"maxrow=0\n", "a\nb\nc", "a"},
        {"maxrow=-3\n", "a\nb\nc", "a"},
        {"maxrow=0\n", "", ""},
    };
    for (const auto& c : cases) {
        settings(c.settings);
        EXPECT_EQ(controller->transformInput(c.text), c.prepared) << c.settings.constData() << c.text.value_or("none").toStdString();
    }

    settings("");
    const std::optional<QString> capped = controller->transformInput(lines(5000));
    ASSERT_TRUE(capped);
    const QStringList kept = capped->split("\r\n");
    EXPECT_EQ(kept.size(), 4096);
    EXPECT_EQ(kept.last(), "line 4095");
}

TEST_F(CompareControllerTest, RowsKindsColoursAndChangedCharacters)
{
    // The summary lists same, added, removed and changed rows, then the status: "x y z" against "x
    // z" gives {2, 0, 1, 0}. Two adjacent changed rows count as two changes, as the interface case
    // shows, so the count goes by row there and not by block.
    const struct {
        QString left;
        QString right;
        QStringList rows;
        int changes;
        CompareSummary summary;
    } cases[] = {
        {"abc", "abd", {"changed ab[c]|ab[d]"}, 1, {0, 0, 0, 1, CompareStatus::compared}},
        {"a\r\nb", "a\r\nb\r\nc", {"same a|a", "same b|b", "added |c"}, 1, {2, 1, 0, 0, CompareStatus::compared}},
        {"x\ny\nz", "x\nz", {"same x|x", "removed y|", "same z|z"}, 1, {2, 0, 1, 0, CompareStatus::compared}},
        {"interface Gi0/1\n shutdown", "interface Gi0/2\n no shutdown",
         {"changed interface Gi0/[1]|interface Gi0/[2]", "changed  shutdown| [no ]shutdown"}, 2,
         {0, 0, 0, 2, CompareStatus::compared}},
        {"𝐀x", "𝐁x", {"changed [𝐀]x|[𝐁]x"}, 1, {0, 0, 0, 1, CompareStatus::compared}},
        {"表a", "表b", {"changed 表[a]|表[b]"}, 1, {0, 0, 0, 1, CompareStatus::compared}},
        {"same\nsame", "same\nsame", {"same same|same", "same same|same"}, 0, {2, 0, 0, 0, CompareStatus::compared}},
        // An empty side counts no change, whatever the rows show.
        {"", "a\nb\nc", {"added |a", "added |b", "added |c"}, 0, {0, 3, 0, 0, CompareStatus::compared}},
    };
    for (const auto& c : cases) {
        compare(c.left, c.right);
        EXPECT_EQ(shown(), c.rows) << c.left.toStdString();
        EXPECT_EQ(controller->getChangeCount(), c.changes) << c.left.toStdString();
        EXPECT_EQ(controller->getCompareSummary(), c.summary) << c.left.toStdString();
        for (int i = 0; i < controller->rows().size(); ++i) {
            const std::optional<DiffType> type = controller->rows()[i].type;
            const std::optional<TerminalColor> expected
                = type == DiffType::changed ? std::optional<TerminalColor>(CompareTheme::bgRowColorModifyed)
                : type == DiffType::added   ? std::optional<TerminalColor>(CompareTheme::bgRowColorAdded)
                : type == DiffType::removed ? std::optional<TerminalColor>(CompareTheme::bgRowColorRemoved)
                                            : std::nullopt;
            EXPECT_EQ(controller->getLineBgColor(i), expected) << c.left.toStdString() << " row " << i;
        }
        // The positions just outside the rows, one before the first and one after the last, must
        // give no colour rather than index out of range.
        EXPECT_EQ(controller->getLineBgColor(-1), std::nullopt);
        EXPECT_EQ(controller->getLineBgColor(controller->rows().size()), std::nullopt);
    }
    // The log is shared by the whole loop, so equality with the number of cases means that each
    // compare rebuilt the view exactly once.
    EXPECT_EQ(m_log.count("begain rebuild compare view:"), static_cast<int>(std::size(cases)));
}

TEST_F(CompareControllerTest, WideCharactersAreFollowedByAFillerThatCopiesSkip)
{
    // Five cells come from four characters: the wide one takes two, while the one outside the
    // basic plane is a surrogate pair in the QString but a single cell here.
    compare("表x𝐀y", "表x𝐀y");
    const std::vector<Cell>& cells = controller->terminalLeft().buffer().lines()[0].cells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].codePoint(), U'表');
    EXPECT_EQ(cells[0].width(), 2);
    // The filler is the terminal buffer's: width 0, code point 0.
    EXPECT_EQ(cells[1].width(), 0);
    EXPECT_EQ(cells[1].codePoint(), 0u);
    EXPECT_EQ(cells[2].codePoint(), U'x');
    EXPECT_EQ(cells[3].codePoint(), U'𝐀');
    EXPECT_EQ(cells[3].width(), 1);
    EXPECT_EQ(cells[4].codePoint(), U'y');
    EXPECT_EQ(controller->maxRowWidth(), 5);

    PentrelHelper left(controller->terminalLeft());
    // The selection spans cells 0 to 4, filler included, yet the copied text must not gain a
    // character for it.
    left.selectText({0, 0}, {4, 0});
    EXPECT_EQ(left.getSelectionText(), "表x𝐀y");

    // The plain view counts cells too, so a wide line can be scrolled to its end.
    controller->setCompareText("表表表", "ab");
    // Three wide characters take 3 * 2 = 6 cells, more than the 2 of the right side; counting
    // characters would give 3.
    EXPECT_EQ(controller->maxRowWidth(), 6);
}

TEST_F(CompareControllerTest, PlainViewShowsTheTextsWithoutKinds)
{
    QSignalSpy changes(controller.get(), &CompareController::changed);
    controller->setCompareText("a\nb\tc", std::nullopt);
    EXPECT_EQ(shown(), (QStringList{"plain a|", "plain b    c|"}));
    // A missing side keeps the text it had, so the left rows stay while the right side gains its
    // "x".
    controller->setCompareText(std::nullopt, "x");
    EXPECT_EQ(shown(), (QStringList{"plain a|x", "plain b    c|"}));
    EXPECT_EQ(controller->leftText(), "a\r\nb    c");
    EXPECT_EQ(controller->status(), CompareStatus::init);
    EXPECT_FALSE(controller->diffResult());
    EXPECT_EQ(controller->getLineBgColor(0), std::nullopt);
    EXPECT_EQ(realLines(), (std::vector<int>{0, 1}));
    EXPECT_EQ(controller->getChangeCount(), 0);
    EXPECT_EQ(controller->getCompareSummary(), (CompareSummary{0, 0, 0, 0, CompareStatus::init}));
    // The count starts at 1 and each of the two setCompareText calls raises it by one and emits
    // one changed signal.
    EXPECT_EQ(controller->generation(), 3);
    EXPECT_EQ(changes.size(), 2);
    // Navigation needs a result.
    controller->gotoNextDiff();
    EXPECT_FALSE(controller->getSelectLine());

    // A compare of what was set, then new texts: the result is gone.
    awaitTask(controller->doCompare());
    // The back end receives the prepared texts, with the tab expanded and CR LF breaks, not the
    // strings first passed in.
    EXPECT_EQ(calls.back(), (std::pair<QString, QString>("a\r\nb    c", "x")));
    EXPECT_EQ(controller->rows().size(), 2);
    EXPECT_TRUE(controller->diffResult());
    controller->setCompareText("q", "q");
    EXPECT_FALSE(controller->diffResult());
    EXPECT_EQ(shown(), QStringList{"plain q|q"});
}

TEST_F(CompareControllerTest, ACompareOvertakenByANewerOneIsDropped)
{
    hold = true;
    QCoro::Task<> first = controller->doCompare("a", "b");
    EXPECT_EQ(controller->status(), CompareStatus::compareing);
    // Passing no left text reuses the "a" of the compare still in flight, so the back end sees "a"
    // and "c".
    QCoro::Task<> second = controller->doCompare(std::nullopt, "c");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(calls[1], (std::pair<QString, QString>("a", "c")));

    // The newer compare ends first and its two rows are shown. The older one then delivers a
    // single row, which must not replace them.
    release(held[1], resultOf({DiffType::same, DiffType::added}));
    awaitTask(std::move(second));
    EXPECT_EQ(controller->status(), CompareStatus::compared);
    EXPECT_EQ(controller->rows().size(), 2);

    release(held[0], resultOf({DiffType::changed}));
    awaitTask(std::move(first));
    EXPECT_EQ(controller->rows().size(), 2);
    EXPECT_EQ(controller->diffResult()->lines.size(), 2);
    EXPECT_EQ(controller->status(), CompareStatus::compared);
    // The generation goes from 1 to 3 over the two compares. The single rebuild belongs to 3, and
    // the last count shows that the dropped result did not start another.
    EXPECT_EQ(m_log.count("begain rebuild compare view:3 -- 3"), 1);
    EXPECT_EQ(m_log.count("end rebuild compare view:3 -- 3 --2 -- 2"), 1);
    EXPECT_EQ(m_log.count("begain rebuild compare view:"), 1);
}

TEST_F(CompareControllerTest, NewTextsDropTheCompareInFlight)
{
    hold = true;
    QCoro::Task<> pending = controller->doCompare("a", "b");
    // Setting texts returns the status to init at once and makes the pending compare stale, so its
    // result may bring back neither a compared status nor row kinds.
    controller->setCompareText("p\nq", "p");
    EXPECT_EQ(controller->status(), CompareStatus::init);
    release(held[0], resultOf({DiffType::changed}));
    awaitTask(std::move(pending));
    EXPECT_EQ(controller->status(), CompareStatus::init);
    EXPECT_FALSE(controller->diffResult());
    EXPECT_EQ(shown(), (QStringList{"plain p|p", "plain q|"}));
}

TEST_F(CompareControllerTest, ControllerGoneBeforeItsCompareEnds)
{
    hold = true;
    QCoro::Task<> pending = controller->doCompare("a", "b");
    // The coroutine is still suspended when its controller goes. Resuming it with a result must
    // then end the task without touching the controller's members; the second half repeats this
    // with an exception.
    controller.reset();
    release(held[0], resultOf({DiffType::changed}));
    awaitTask(std::move(pending));

    hold = false;
    controller = std::make_unique<CompareController>(
        CompareController::Env{[] { return 4096; }, [] { return 4; },
                               [this](QString left, QString right) { return backEnd(left, right); }},
        m_log.log());
    hold = true;
    QCoro::Task<> failing = controller->doCompare("a", "b");
    controller.reset();
    // Index 1, because the promise of the first half is still in `held`.
    fail(held[1], "late");
    awaitTask(std::move(failing));
}

TEST_F(CompareControllerTest, AFailedCompareKeepsTheRowsAndSaysItFailed)
{
    compare("abc", "abd");
    // A copy, so that the later check compares against the earlier result and not against whatever
    // the controller holds by then.
    const DiffResult before = *controller->diffResult();

    hold = true;
    QCoro::Task<> failing = controller->doCompare("x", "y");
    // Index 0 although this is the second compare: the first went to the real back end and left no
    // promise.
    fail(held[0], "cannot start diff");
    awaitTask(std::move(failing));
    EXPECT_TRUE(m_log.contains("[ERROR]"));
    EXPECT_EQ(m_log.count("compare throw excetion:cannot start diff"), 1);
    EXPECT_EQ(controller->status(), CompareStatus::compared);
    EXPECT_TRUE(controller->lastCompareFailed());
    EXPECT_EQ(*controller->diffResult(), before);
    EXPECT_EQ(shown(), QStringList{"changed ab[c]|ab[d]"});

    // Cleared as the next compare starts; a failure of a compare that was overtaken changes nothing.
    QCoro::Task<> stale = controller->doCompare("a", "b");
    EXPECT_FALSE(controller->lastCompareFailed());
    QCoro::Task<> newest = controller->doCompare("a", "c");
    // The overtaken failure is still logged, but the status must stay compareing because the
    // newest compare has not ended.
    fail(held[1], "stale");
    awaitTask(std::move(stale));
    EXPECT_EQ(m_log.count("compare throw excetion:stale"), 1);
    EXPECT_EQ(controller->status(), CompareStatus::compareing);
    EXPECT_FALSE(controller->lastCompareFailed());
    release(held[2], resultOf({DiffType::changed, DiffType::same}));
    awaitTask(std::move(newest));
    EXPECT_EQ(controller->status(), CompareStatus::compared);
    EXPECT_FALSE(controller->lastCompareFailed());
    EXPECT_EQ(controller->rows().size(), 2);

    // The real line diff refuses nothing the controller prepares: a NUL never reaches it.
    hold = false;
    compare(QString("a") + QChar(0), "a");
    EXPECT_FALSE(controller->lastCompareFailed());
    EXPECT_EQ(shown(), QStringList{"same a|a"});
}

TEST_F(CompareControllerTest, FiltersHideTheirKindAndKeepLineNumbers)
{
    // With a canned result the texts "l" and "r" do not matter: the nine rows come from these
    // kinds, with changed at 2, added at 6 and removed at 7.
    canned = resultOf({DiffType::same, DiffType::same, DiffType::changed, DiffType::same, DiffType::same, DiffType::same,
                       DiffType::added, DiffType::removed, DiffType::same});
    compare("l", "r");
    EXPECT_EQ(realLines(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    const struct {
        void (CompareController::*setter)(bool);
        std::vector<int> lines;
    } cases[] = {
        {&CompareController::setShowNoChanged, {2, 6, 7}},
        {&CompareController::setShowAdded, {0, 1, 2, 3, 4, 5, 7, 8}},
        {&CompareController::setShowRemoved, {0, 1, 2, 3, 4, 5, 6, 8}},
        {&CompareController::setShowModifyed, {0, 1, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        QSignalSpy changes(controller.get(), &CompareController::changed);
        (controller.get()->*c.setter)(false);
        EXPECT_EQ(realLines(), c.lines);
        EXPECT_EQ(controller->terminalLeft().buffer().lines().size(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(controller->terminalRight().buffer().lines().size(), static_cast<int>(c.lines.size()));
        // The same value again changes nothing.
        (controller.get()->*c.setter)(false);
        // One signal after two calls with the same value: the first hid the rows, the second found
        // nothing to do. The spy is made anew for each case, so earlier switches are not counted.
        EXPECT_EQ(changes.size(), 1);
        // The counts are of the whole result.
        EXPECT_EQ(controller->getChangeCount(), 3);
        (controller.get()->*c.setter)(true);
        EXPECT_EQ(controller->rows().size(), 9);
    }

    // Navigation steps over the rows shown; a new compare shows every kind again.
    controller->setShowNoChanged(false);
    controller->gotoNextDiff();
    EXPECT_EQ(controller->getSelectLine(), 0);
    EXPECT_EQ(controller->getRealLine(0), 2);
    compare("l", "r");
    EXPECT_TRUE(controller->displayOption().showNoChanged);
    EXPECT_EQ(controller->rows().size(), 9);
    EXPECT_FALSE(controller->getSelectLine());
}

TEST_F(CompareControllerTest, NextAndPreviousDifferenceAtBothEnds)
{
    std::vector<DiffType> kinds(100, DiffType::same);
    kinds[3] = DiffType::changed;
    kinds[50] = DiffType::added;
    kinds[97] = DiffType::removed;
    canned = resultOf(kinds);
    compare("l", "r");
    // The bar gives the controller something to scroll. It is attached before the views get their
    // 10 rows, and onResize then lets the controller take up the new height.
    RowBar bar(*controller);
    controller->vScrollController().attach(&bar);
    controller->terminalLeft().resize(40, 10);
    controller->terminalRight().resize(40, 10);
    controller->onResize();

    const auto selected = [&](Terminal& terminal) -> std::optional<std::pair<Position, Position>> {
        const Selection& selection = terminal.selection();
        if (!selection.isComplete())
            return std::nullopt;
        return std::pair(*selection.start, *selection.end);
    };
    // Both sides must have the same top row, so each step also checks that they scroll together.
    const auto firstShown = [&] {
        EXPECT_EQ(controller->terminalLeft().getFirstVisibleLine(), controller->terminalRight().getFirstVisibleLine());
        return controller->terminalLeft().getFirstVisibleLine();
    };

    // The steps build on each other, each starting from the selection and top row left by the one
    // before. A row out of view is brought to the middle: row 50 in a view of 10 gives 50 - 5 =
    // 45. Row 97 would give 92, but 100 rows allow at most 90, and going back to row 3 would give
    // -2, which becomes 0.
    const struct {
        void (CompareController::*step)();
        bool clearFirst;
        int row;
        int top;
    } steps[] = {
        {&CompareController::gotoNextDiff, false, 3, 0},   // from no selection; already in view
        {&CompareController::gotoNextDiff, false, 50, 45}, // scrolled to the middle
        {&CompareController::gotoNextDiff, false, 97, 90}, // as far as the rows go
        {&CompareController::gotoNextDiff, false, 97, 90}, // the last: nothing changes
        {&CompareController::gotoPreDiff, true, 97, 90},   // from no selection: the last
        {&CompareController::gotoPreDiff, false, 50, 45},
        {&CompareController::gotoPreDiff, false, 3, 0},
        {&CompareController::gotoPreDiff, false, 3, 0},    // the first: nothing changes
    };
    for (const auto& s : steps) {
        // Both selections are cleared so that stepping back starts with nothing selected, which
        // must lead to the last difference.
        if (s.clearFirst) {
            controller->terminalLeft().selection().clear();
            controller->terminalRight().selection().clear();
        }
        (controller.get()->*s.step)();
        EXPECT_EQ(controller->getSelectLine(), s.row);
        // The whole row, on both sides; an empty side still marks its first cell.
        const int leftEnd = std::max(0, controller->terminalLeft().buffer().lines()[s.row].length() - 1);
        EXPECT_EQ(selected(controller->terminalLeft()), std::pair(Position{0, s.row}, Position{leftEnd, s.row}));
        const int rightEnd = std::max(0, controller->terminalRight().buffer().lines()[s.row].length() - 1);
        EXPECT_EQ(selected(controller->terminalRight()), std::pair(Position{0, s.row}, Position{rightEnd, s.row}));
        EXPECT_EQ(firstShown(), s.top) << s.row;
    }
    // The bar is a local and goes before the controller does, so it has to be detached while it
    // still exists.
    controller->vScrollController().detach(&bar);
}

TEST_F(CompareControllerTest, ScrollingWithoutABarAndWithAnUnmeasuredOne)
{
    canned = resultOf(std::vector<DiffType>(60, DiffType::changed));
    compare("l", "r");
    controller->gotoNextDiff();
    controller->selectLine(controller->terminalLeft(), 40);
    // No view attached: the selection moves, the rows shown do not.
    controller->ensureVisible(40);
    EXPECT_EQ(controller->terminalLeft().getFirstVisibleLine(), 0);

    // NaN stands for a view whose extent is not known yet. Comparisons with NaN are false, so a
    // plain range check would not reliably stop the scroll; no jump may be requested.
    class NanBar : public CompareScrollController::Client {
    public:
        double maxScrollExtent() const override { return std::numeric_limits<double>::quiet_NaN(); }
        void jumpTo(double) override { ++jumps; }
        int jumps = 0;
    } nan;
    controller->vScrollController().attach(&nan);
    controller->scrollToLine(40);
    EXPECT_EQ(nan.jumps, 0);
    controller->vScrollController().detach(&nan);

    // Row and column offsets: both sides alike, a negative column counts as 0.
    controller->setScrollOffsetFromTop(30);
    EXPECT_EQ(controller->terminalLeft().getFirstVisibleLine(), 30);
    EXPECT_EQ(controller->terminalRight().getFirstVisibleLine(), 30);
    // With 60 rows and a view of 20 the furthest top row is 40, so the offset of 30 is still valid
    // and the resize must leave it alone.
    controller->terminalLeft().resize(40, 20);
    controller->terminalRight().resize(40, 20);
    controller->onResize();
    EXPECT_EQ(controller->terminalLeft().getFirstVisibleLine(), 30);
    controller->setLeftOffset(-4);
    EXPECT_EQ(controller->leftOffset(), 0);
    controller->setLeftOffset(7);
    EXPECT_EQ(controller->leftOffset(), 7);
    controller->resetScroll();
    EXPECT_EQ(controller->terminalLeft().getFirstVisibleLine(), 0);
    EXPECT_EQ(controller->scrollOffsetFromTop(), 0);
    controller->resetView();
    EXPECT_EQ(controller->height(), 0);
    EXPECT_EQ(controller->leftOffset(), 0);
    EXPECT_FALSE(controller->getSelectLine());
}
