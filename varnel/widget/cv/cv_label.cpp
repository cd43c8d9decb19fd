/*
 * Builds a plain-text label; a style or alignment left out keeps what QLabel has by default.
 */
#include "varnel/widget/cv/cv_label.h"

CVLabel::CVLabel(const QString& text, std::optional<TextStyle> style, std::optional<Qt::Alignment> alignment,
                 QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    if (style)
        style->applyTo(this);
    if (alignment)
        setAlignment(*alignment);
}
