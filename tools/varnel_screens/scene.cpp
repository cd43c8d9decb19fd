/*
 * Supplies the page that scenes are built over and the function that photographs it. Both need a
 * running QApplication.
 */
#include "tools/varnel_screens/scene.h"

#include <QApplication>
#include <QPainter>
#include <QLabel>
#include <QVBoxLayout>

#include "varnel/widget/cv/widget_spec.h"

std::unique_ptr<QWidget> sceneWindow(QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(24, 20, 24, 20);
    auto* heading = new QLabel(QStringLiteral("Sessions"));
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    layout->addWidget(heading);
    for (int row = 0; row < 12; ++row) {
        auto* line = new QLabel(QStringLiteral("core-sw-%1    10.0.%1.1    SSH    connected").arg(row + 1));
        // Without this a label does not paint the Window colour set below.
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, WidgetSpec::listItemBackcolor(row));
        line->setPalette(palette);
        line->setContentsMargins(8, 6, 8, 6);
        layout->addWidget(line);
    }
    layout->addStretch(1);
    window->show();
    return window;
}

QImage shoot(QWidget* window)
{
    // Handling events can post new ones, such as a repaint after a layout, so one pass may not be
    // enough.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QImage image = window->grab().toImage();
    // Menus are windows of their own: each open one is drawn where it stands over the main one.
    QPainter painter(&image);
    // Popups outside the window's area are cut off by the image's edge.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->windowType() == Qt::Popup)
            painter.drawPixmap(window->mapFromGlobal(top->pos()), top->grab());
    }
    return image;
}
