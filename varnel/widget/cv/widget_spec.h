#pragma once

#include <QColor>
#include <QMargins>
#include <QSize>

#include "varnel/widget/cv/box_decoration.h"
#include "varnel/widget/cv/text_style.h"

class QAbstractButton;
class QWidget;

// The kit's palette, text styles, boxes and button styles: each colour is written once here.
// Each call makes a new value.
class WidgetSpec {
public:
    static QColor primaryColor();
    static QColor borderColor();
    static QColor dividerColor();
    static QColor listHoverBackcolor();
    static QColor listSelectionBackcolor();
    // Zebra rows: odd rows grey, even rows (the first one too) white.
    static QColor listItemBackcolor(int row);
    static QColor listTitleBackcolor();
    // The vertical lines between the titles of a list or table header.
    static QColor listTitleDividerColor();
    // A list row's background: selected over hovered over the zebra colour.
    static QColor listRowBackcolor(int row, bool selected, bool hovered);
    static QColor menuItemHovercolor();
    static QColor checkBoxColor();
    static QColor checkBoxBorderColor();

    static TextStyle listItemTextStyle();
    static TextStyle normalTooltipTextStyle();

    static int normalBorderRadius();
    static BoxDecoration normalTooltipDecoration();
    static BoxDecoration borderDecoration(int radius = 4);
    // White and raised above the page with a shadow, as floating lists are.
    static BoxDecoration raisedDecoration(int radius = 0);
    static QMargins normalPopupMenuItemPadding();
    static QSize buttonMiniSize();

    // Button styles. The theme's style sheet draws them; each of these marks the button with its
    // style and gives it back.
    static QAbstractButton* defaultButtonStyle(QAbstractButton* button);
    static QAbstractButton* nonDefaultButtonStyle(QAbstractButton* button);
    static QAbstractButton* normalMenuItemButtonStyle(QAbstractButton* button);
    static QAbstractButton* normalIconButtonStyle(QAbstractButton* button);
    static QAbstractButton* normalTextButtonStyle(QAbstractButton* button);
    static QAbstractButton* textButtonStyle(QAbstractButton* button);

    // The property that the style sheet selects the kit's styles by.
    static const char* styleProperty();
    // Marks a widget with one of the sheet's styles and has the style drawn again.
    static void setStyleName(QWidget* widget, const char* name);

    // The child with a tooltip of its own box and text style, shown after the mouse has rested on
    // it for the wait; it still shows under removeChildTooltip.
    static QWidget* normalTooltip(QWidget* child, const QString& message, int waitMilliseconds = 1000);
    // The child without the theme's own tooltips (those of buttons and menus) anywhere inside it.
    static QWidget* removeChildTooltip(QWidget* child);
};
