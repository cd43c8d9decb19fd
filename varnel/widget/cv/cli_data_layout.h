#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The arithmetic of the CLI data view: its lines, the line-number column and the size of the
// content, from the text, the size of one character and the room offered.
struct CliDataLayout {
    int lines = 0;
    // The longest line's length in characters, at least 1.
    int longest = 1;
    // "1 \n2 \n...n".
    QString numbers;
    qreal gutter = 0;
    QSizeF content;

    // Lines end at LF, CR LF or a lone CR; a break at the very end starts no further line.
    static QStringList splitLines(const QString& text);
    // The width of one character and the height of a line, from a fixed sample: the 26 capital
    // letters a hundred times.
    static QSizeF charSize(const QFont& font);
    static qreal gutterWidth(int lines, qreal charWidth);
    static CliDataLayout compute(const QString& text, QSizeF charSize, QSizeF offered);
};
