#pragma once

#include <QList>
#include <QString>

// The kind of one aligned row.
enum class DiffType { same, added, removed, changed };

// "DiffType." followed by the member name.
QString diffTypeName(DiffType type);

// One character-level difference of a changed row: op -1 is text only in the left line, 0 text in
// both, 1 text only in the right line.
struct CharDiffItem {
    int op = 0;
    QString text;

    bool operator==(const CharDiffItem&) const = default;
};

// One row: at most one line of each side, without its terminator.
struct DiffLine {
    DiffType type = DiffType::same;
    QList<CharDiffItem> charDiffs; // only for changed rows
    QString leftText;
    QString rightText;
    // The character diff ran out of time: its items still rebuild both lines, but a shorter set
    // of changes may exist.
    bool charDiffApproximate = false;

    bool operator==(const DiffLine&) const = default;
};

// The rows of one compare, in order.
struct DiffResult {
    QList<DiffLine> lines;

    bool operator==(const DiffResult&) const = default;
};
