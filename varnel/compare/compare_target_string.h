#pragma once

#include <optional>

#include <QStringView>

#include "pentrel/buffer/buffer_line.h"
#include "pentrel/buffer/cell_attr.h"
#include "pentrel/terminal/charset.h"
#include "varnel/compare/diff_result.h"

// One shown row of a compare: the cells of its left and right line, and its kind (none in the
// plain view, where nothing was compared).
struct CompareTargetString {
    BufferLine leftLine;
    BufferLine rightLine;
    Charset charset;
    std::optional<DiffType> type = DiffType::same;

    // One cell per code point, in the attributes of the kind. A wide character is followed by a
    // filler of width 0, as in the terminal buffer, so that the next character lands in the
    // column after both halves.
    void addStringLeft(QStringView text, DiffType kind);
    void addStringRight(QStringView text, DiffType kind);

    // The highlight background for changed characters, the defaults for every other kind.
    static CellAttr buildCellAttr(DiffType kind);

private:
    void addString(BufferLine& line, QStringView text, DiffType kind) const;
};
