/*
 * Turns text into terminal cells, appended to what the line already holds, so that one line can be
 * built from pieces of different kinds. Both sides go through addString, which joins surrogates,
 * translates by the row's charset and measures the width.
 */
#include "varnel/compare/compare_target_string.h"

#include <QChar>

#include "pentrel/utli/unicode_v11.h"
#include "varnel/compare/compare_theme.h"

void CompareTargetString::addStringLeft(QStringView text, DiffType kind)
{
    addString(leftLine, text, kind);
}

void CompareTargetString::addStringRight(QStringView text, DiffType kind)
{
    addString(rightLine, text, kind);
}

CellAttr CompareTargetString::buildCellAttr(DiffType kind)
{
    CellAttr attr;
    if (kind == DiffType::changed)
        attr.bgColor = CellColor::fixed(CompareTheme::bgColorModifyed);
    return attr;
}

void CompareTargetString::addString(BufferLine& line, QStringView text, DiffType kind) const
{
    const Cell::Packed attr = Cell::pack(buildCellAttr(kind));
    std::vector<Cell>& cells = line.cells();
    cells.reserve(cells.size() + text.size());
    const bool identity = charset.isIdentity();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // A full pair uses two units for one code point: D83D DE00 becomes U+1F600. A lone
        // surrogate goes on as it is.
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!identity)
            codePoint = charset.translate(codePoint);
        const int width = UnicodeV11::wcwidth(codePoint);
        Cell cell;
        cell.set(codePoint, width, attr);
        cells.push_back(cell);
        if (width == 2) {
            // The filler carries the same attributes, so the highlight covers both columns of the
            // character.
            Cell filler;
            filler.set(0, 0, attr);
            cells.push_back(filler);
        }
    }
}
