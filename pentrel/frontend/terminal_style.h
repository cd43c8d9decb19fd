#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The families tried, in order, for characters the chosen family lacks.
const QStringList& fontFallbackList();

// The default text style of a terminal view; the family, weight and size that are measured and
// painted come from the view's controller.
struct TerminalStyle {
    QStringList fontFamily = fontFallbackList();
    double fontSize = 14;
    double fontWidthScaleFactor = 1;
    double fontHeightScaleFactor = 1.1;
};

inline constexpr double defaultFontSize = 14;

// The installed monospaced family an empty family stands for: the system's fixed font, or the
// first fixed-pitch family when that is not one.
const QString& defaultFixedFamily();

// The font of the cells: the family (defaultFixedFamily() when empty) with the fallback list,
// the weight, and the size in pixels (the default 14 when not above 0).
QFont terminalFont(const QString& family, int weight, double size);

// The next of the weights 100..900 above the given one; 900 stays 900.
int nextHeavierWeight(int weight);

// The weight bold text is painted with: the next heavier weight, or 700 and up when the font has
// no face for it that differs from the normal one (the common monospace fonts have only regular
// and bold faces, and bold would not show).
int boldWeight(const QString& family, int weight, double size);
