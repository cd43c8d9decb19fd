#pragma once

#include <QSizeF>
#include <QString>

// The metrics of one character cell in logical pixels.
struct CellSize {
    double charWidth = 0;
    double charHeight = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double letterSpacing = 0;
    double lineSpacing = 0;

    // A cell that nothing fits into: a font that measured nothing.
    bool isEmpty() const { return cellWidth <= 0 || cellHeight <= 0; }
    bool operator==(const CellSize&) const = default;

    // The cell of a font whose 10,000 "x" lay out to the given size.
    static CellSize fromSample(QSizeF sampleSize);
};

// "CellSize" and the map of the six values.
QString toString(const CellSize& size);

// Measures the cell of the font with its fallback list; see terminalFont for the family and size.
CellSize measureCellSize(const QString& fontFamily, int fontWeight, double fontSize);
