#pragma once

#include <QMainWindow>

// The root view: the main window of the client.
class VarnelApp : public QMainWindow {
public:
    explicit VarnelApp(QWidget* parent = nullptr);
};
