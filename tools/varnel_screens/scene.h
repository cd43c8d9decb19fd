#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

// One named picture: real widgets built in a real state and photographed.
struct Scene {
    QString name;
    std::function<QImage()> render;
};

// A window of the tool's size with a plain page in it, so that what lies over the page shows.
std::unique_ptr<QWidget> sceneWindow(QSize size = {900, 600});
// Lets the window lay out and paint, then photographs it with the menus open over it.
QImage shoot(QWidget* window);

// The scenes of each area; the tool lists them all.
QList<Scene> kitScenes();
QList<Scene> controlScenes();
QList<Scene> compareScenes();
QList<Scene> scheduleScenes();
QList<Scene> recordScenes();
QList<Scene> homeScenes();
QList<Scene> settingsScenes();
QList<Scene> connectionScenes();
QList<Scene> connectionDialogScenes();
QList<Scene> automationScenes();
