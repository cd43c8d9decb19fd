/*
 * Finds an icon's SVG by name and renders it into a transparent pixmap, tinted on request.
 */
#include "varnel/widget/cv/cv_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

QString CvIcons::path(const QString& name)
{
    return QStringLiteral(":/assets/images/") + name + QStringLiteral(".svg");
}

QSize CvIcons::naturalSize(const QString& name)
{
    return QSvgRenderer(path(name)).defaultSize();
}

QPixmap CvIcons::pixmap(const QString& name, QSize size, const QColor& tint)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Size 16 x 16 at ratio 2 gives 32 x 32 real pixels, while the painter below still works in 16
    // x 16 coordinates.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path(name));
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    if (tint.isValid()) {
        // SourceIn keeps the drawn icon's alpha and replaces its colour, so soft edges stay soft.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), tint);
    }
    return pixmap;
}

QIcon CvIcons::icon(const QString& name, QSize size, const QColor& tint)
{
    return QIcon(pixmap(name, size, tint));
}
