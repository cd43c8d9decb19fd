#pragma once

#include <vector>

#include <QRectF>
#include <QString>

#include "pentrel/theme/terminal_theme.h"

// One drawing step of a painted terminal: what the painter decided, as plain data that the
// QPainter back end draws and tests read.
struct PaintOp {
    enum class Kind { fillRect, strokeRect, text, lineNumber };

    Kind kind;
    // Texts are drawn with their top-left corner at rect's; their size is empty.
    QRectF rect;
    TerminalColor color;
    QString text;
    int weight = 400;
    bool italic = false;
    bool underline = false;

    static PaintOp rectangle(Kind kind, QRectF rect, TerminalColor color) { return {kind, rect, color, {}, 400, false, false}; }
};

using PaintOps = std::vector<PaintOp>;
