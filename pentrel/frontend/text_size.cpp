/*
 * Measures a text line by line, splitting at newlines, and takes the widest advance and the summed
 * line heights.
 */
#include "pentrel/frontend/text_size.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QList>

QSizeF textSize(const QString& text, const QFont& font, int maxLines)
{
    const QFontMetricsF metrics(font);
    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (maxLines > 0 && lines.size() > maxLines)
        lines.resize(maxLines);
    double width = 0;
    for (QStringView line : lines)
        width = std::max(width, metrics.horizontalAdvance(line.toString()));
    // An empty text still splits into one empty line, so it gets width 0 and the height of one
    // line.
    return {width, metrics.height() * lines.size()};
}
