/*
 * Turns a menu item's optional shortcut into platform-independent text for display.
 */
#include "varnel/view/home/home_menu_item.h"

QString HomeMenuItem::shortcutText() const
{
    return shortcut ? shortcut->toString(QKeySequence::PortableText) : QString();
}
