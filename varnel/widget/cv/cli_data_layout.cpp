/*
 * Works out the size of a text shown beside a line number gutter, from its line count, its longest
 * line and one character size. The widths take each character to be as wide as the measured
 * average, which suits fixed-width fonts.
 */
#include "varnel/widget/cv/cli_data_layout.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QRegularExpression>

namespace {

constexpr int kSampleRepeats = 100;
constexpr qreal kLineHeightFactor = 0.95;
constexpr qreal kGutterLead = 10;
constexpr qreal kGutterTail = 4;
constexpr qreal kTextTail = 20;
constexpr qreal kBottomRoom = 30;

int digits(int n)
{
    int count = 1;
    for (; n >= 10; n /= 10)
        ++count;
    return count;
}

} // namespace

QStringList CliDataLayout::splitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The pair comes first in the pattern, so it counts as one break. "a\r\n\r\n" gives "a" and an
    // empty line, as just the last empty piece is dropped.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QSizeF CliDataLayout::charSize(const QFont& font)
{
    // Averaging over 2600 letters evens out rounding in the measured width.
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(kSampleRepeats);
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(sample) / qreal(sample.size()), metrics.height() * kLineHeightFactor};
}

qreal CliDataLayout::gutterWidth(int lines, qreal charWidth)
{
    // Room for two digits at least, so the gutter stays put from 9 to 10 lines; 120 lines at width
    // 8 give 10 + 24 + 4 = 38.
    return kGutterLead + std::max(2, digits(lines)) * charWidth + kGutterTail;
}

CliDataLayout CliDataLayout::compute(const QString& text, QSizeF charSize, QSizeF offered)
{
    CliDataLayout layout;
    const QStringList lines = splitLines(text);
    layout.lines = int(lines.size());
    for (const QString& line : lines)
        layout.longest = std::max(layout.longest, int(line.size()));
    QStringList numbers;
    for (int i = 1; i <= layout.lines; ++i)
        numbers.append(QString::number(i));
    layout.numbers = numbers.join(QStringLiteral(" \n"));
    layout.gutter = gutterWidth(layout.lines, charSize.width());
    const qreal width = layout.gutter + layout.longest * charSize.width() + kTextTail;
    const qreal height = layout.lines * charSize.height() + kBottomRoom;
    // Ten lines of height 19 need 220, but an offered height of 400 raises that to 399.
    layout.content = {std::max(width, offered.width()), std::max(height, offered.height() - 1)};
    return layout;
}
