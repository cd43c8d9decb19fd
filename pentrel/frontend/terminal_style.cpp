/*
 * Chooses the fonts of the terminal. terminalFont builds the font for a family, weight and size;
 * the bold search builds two of them and compares the faces found, so it judges the same fonts
 * that are painted.
 */
#include "pentrel/frontend/terminal_style.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QFontInfo>

const QStringList& fontFallbackList()
{
    static const QStringList families = {
        "Monaco",          "Droid Sans Mono",     "Noto Sans Mono",        "Roboto Mono",
        "Consolas",        "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC", "Noto Sans Mono CJK KR",
        "Noto Sans Mono CJK JP", "Noto Sans Mono CJK HK", "Noto Color Emoji", "Noto Sans Symbols",
        "Roboto",          "Ubuntu",              "Cantarell",             "DejaVu Sans",
        "Liberation Sans", "Arial",               "Droid Sans Fallback",   "Cascadia Mono",
        "Arial Unicode MS", "sans-serif",         "monospace",
    };
    return families;
}

const QString& defaultFixedFamily()
{
    // The system's fixed font is named by an alias ("monospace") that matching against a list of
    // families skips, so the family it stands for is taken, or else any fixed-pitch family.
    static const QString family = [] {
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's font is tried first, then the others in the order the database lists them.
        QStringList candidates{system.family()};
        for (const QString& name : QFontDatabase::families()) {
            if (QFontDatabase::isFixedPitch(name) && !QFontDatabase::isPrivateFamily(name))
                candidates << name;
        }
        for (const QString& name : candidates) {
            const QString resolved = QFontInfo(QFont(name)).family();
            if (QFontDatabase::families().contains(resolved) && QFontDatabase::isFixedPitch(resolved))
                return resolved;
        }
        // Nothing resolved to an installed fixed-pitch family, so the system's name is used as it
        // is.
        return system.family();
    }();
    return family;
}

QFont terminalFont(const QString& family, int weight, double size)
{
    const QString chosen = family.isEmpty() ? defaultFixedFamily() : family;
    QFont font;
    // Order decides: the fallbacks serve only characters that the chosen family lacks.
    font.setFamilies(QStringList{chosen} + fontFallbackList());
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    // Whole pixels, at least 1: 13.5 becomes 14, and 0.3 becomes 1 instead of 0, which QFont
    // rejects.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size > 0 ? size : defaultFontSize))));
    // Kerning would shift characters depending on their neighbours, off the grid.
    font.setKerning(false);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

int nextHeavierWeight(int weight)
{
    // 400 and 450 both give 500.
    return std::min(900, (std::clamp(weight, 100, 900) / 100 + 1) * 100);
}

int boldWeight(const QString& family, int weight, double size)
{
    const int next = nextHeavierWeight(weight);
    const QFontInfo normal(terminalFont(family, weight, size));
    const QFontInfo heavier(terminalFont(family, next, size));
    // QFontInfo reports the weight asked for; the face's style name tells which face was found.
    if (heavier.styleName() != normal.styleName() || (normal.styleName().isEmpty() && heavier.weight() != normal.weight()))
        return next;
    // For 400 without a face of its own at 500 this gives 700; for 700 it stays at 800.
    return std::max(next, 700);
}
