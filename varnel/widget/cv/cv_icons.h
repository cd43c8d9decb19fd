#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The kit's SVG icons ("assets/images/<name>.svg" of the package), drawn at a size and, for the
// one-colour ones, in the colour the control asks for.
class CvIcons {
public:
    static QString path(const QString& name);
    // The size the icon's file gives.
    static QSize naturalSize(const QString& name);
    // An invalid tint keeps the icon's own colours.
    static QPixmap pixmap(const QString& name, QSize size, const QColor& tint = {});
    static QIcon icon(const QString& name, QSize size, const QColor& tint = {});
};
