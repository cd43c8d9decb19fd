#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// The laid-out width and height of a text without a width limit: its widest line and the height
// of its lines, of the first maxLines lines when maxLines is above 0.
QSizeF textSize(const QString& text, const QFont& font, int maxLines = 0);
