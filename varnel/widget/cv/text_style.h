#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// A text's font and colour. Sizes are pixels: the design's text sizes are logical pixels.
struct TextStyle {
    QFont font;
    QColor color;

    // The application's font family at that size, weight and colour.
    static TextStyle of(int pixelSize, QColor color = Qt::black, int weight = QFont::Normal);

    // Gives the widget this font and draws its text in this colour.
    void applyTo(QWidget* widget) const;
};
