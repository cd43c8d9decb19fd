/*
 * Builds a text style from the application's current font and puts it on a widget.
 */
#include "varnel/widget/cv/text_style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

TextStyle TextStyle::of(int pixelSize, QColor color, int weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return TextStyle{font, color};
}

void TextStyle::applyTo(QWidget* widget) const
{
    widget->setFont(font);
    QPalette palette = widget->palette();
    // Different widgets draw their text with different palette roles, so all three get the colour.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}
