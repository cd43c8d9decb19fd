#pragma once

#include <functional>

#include <QString>

class QWidget;

// One entry of a context menu: a text, or a row control in its place, and what choosing it does.
// An entry without an action is disabled.
struct CVMenuItem {
    QString text;
    QWidget* row = nullptr;
    std::function<void()> onTap;
};
