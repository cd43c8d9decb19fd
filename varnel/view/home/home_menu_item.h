#pragma once

#include <optional>

#include <QKeySequence>
#include <QString>

// One entry of a menu of the menu bar, made anew each time the menu opens.
struct HomeMenuItem {
    QString icon{};  // the name of an "assets/images/" SVG; empty for none
    QString text{};  // shown exactly, trailing blanks included
    bool enabled = true;
    int id = 0;      // menu number × 10 + position in the menu; 0 for separators
    bool isSeparator = false;
    QString tooltip{};
    std::optional<QKeySequence> shortcut{}; // only shown: the window handles the keys

    static HomeMenuItem separator() { return {.isSeparator = true}; }
    // The label of the shortcut as the menu shows it, "" for none.
    QString shortcutText() const;
};
