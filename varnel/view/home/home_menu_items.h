#pragma once

#include <QList>
#include <QString>

#include "varnel/view/home/home_menu_item.h"

// The six menus of the bar, numbered as their ids are.
enum class HomeMenuId { file = 1, edit, connect, networkSetting, view, help };

// What the menus show depends on, read when a menu opens.
struct MenuSnapshot {
    bool sessionSelected = false; // a session is open and selected
    bool sessionLive = false;     // the selected session is connected or connecting
    bool sessionLogOn = false;
    bool sessionLogHasPath = false;
    bool loggedIn = false;
    bool batchBarShown = false;
};

QString menuTitle(HomeMenuId menu);
// The menu's items for the state, in order; a plain function so the table can be tested.
QList<HomeMenuItem> buildItems(HomeMenuId menu, const MenuSnapshot& snapshot);
