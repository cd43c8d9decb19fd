#pragma once

#include <functional>

class QMenu;
class QPushButton;

// A flat text button with the drop-down icon after its text and a menu that the filler fills each
// time it opens; pressing it again closes the menu. Menu entries carry no tooltips.
QPushButton* dropDownButton(const char* objectName, std::function<void()> fill, QMenu*& menu);
