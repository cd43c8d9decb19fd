/*
 * Derives the cell of a font from the layout of one long run of "x". Dividing a long run gives an
 * average width with its fraction, which a column position multiplies.
 */
#include "pentrel/frontend/cell_size.h"

#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/text_size.h"

namespace {

// A multiple of 10, since the sample is built from blocks of ten.
constexpr int sampleLength = 10000;
constexpr double lineHeight = 1.1;

} // namespace

CellSize CellSize::fromSample(QSizeF sampleSize)
{
    // A sample 84000 wide and 16 high gives a cell 8.4 wide and 17.6 high, with 1.6 of line
    // spacing.
    CellSize size;
    size.charWidth = sampleSize.width() / sampleLength;
    size.charHeight = sampleSize.height();
    size.cellWidth = size.charWidth;
    size.cellHeight = sampleSize.height() * lineHeight;
    size.letterSpacing = 0;
    size.lineSpacing = size.cellHeight - size.charHeight;
    return size;
}

QString toString(const CellSize& size)
{
    return QStringLiteral("CellSize{charWidth: %1, charHeight: %2, letterSpacing: %3, lineSpacing: %4, "
                          "cellWidth: %5, cellHeight: %6}")
        .arg(size.charWidth)
        .arg(size.charHeight)
        .arg(size.letterSpacing)
        .arg(size.lineSpacing)
        .arg(size.cellWidth)
        .arg(size.cellHeight);
}

CellSize measureCellSize(const QString& fontFamily, int fontWeight, double fontSize)
{
    const QString sample = QStringLiteral("xxxxxxxxxx").repeated(sampleLength / 10);
    return CellSize::fromSample(textSize(sample, terminalFont(fontFamily, fontWeight, fontSize)));
}
