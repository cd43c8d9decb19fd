/*
 * Builds diff results and lines by hand, so tests of rows need no diff run.
 */
#include "tests/support/compare_rows.h"

#include "varnel/compare/diff_error.h"

namespace {

QCoro::Task<DiffResult> refuse(QString, QString)
{
    // The co_return below is never reached but makes this a coroutine, so the error is kept in the
    // task and thrown where it is awaited.
    throw DiffError("this test builds its rows itself");
    co_return DiffResult();
}

} // namespace

CompareController::Env unusedBackEnd()
{
    return {[] { return 4096; }, [] { return 4; }, refuse};
}

DiffResult resultOf(const std::vector<DiffType>& kinds)
{
    DiffResult result;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        DiffLine line;
        line.type = kinds[i];
        // Kinds {removed, changed} give "l0" with no right text, then "l1" and "r1".
        if (kinds[i] != DiffType::added)
            line.leftText = "l" + QString::number(i);
        if (kinds[i] != DiffType::removed)
            line.rightText = "r" + QString::number(i);
        if (kinds[i] == DiffType::changed)
            line.charDiffs = {{-1, line.leftText}, {1, line.rightText}};
        result.lines.append(line);
    }
    return result;
}

DiffLine changedLine(const QList<CharDiffItem>& items)
{
    DiffLine line;
    line.type = DiffType::changed;
    line.charDiffs = items;
    for (const CharDiffItem& item : items) {
        // Op 0 goes to both sides: (0, "a"), (-1, "b"), (1, "c") rebuild "ab" and "ac".
        if (item.op <= 0)
            line.leftText += item.text;
        if (item.op >= 0)
            line.rightText += item.text;
    }
    return line;
}
