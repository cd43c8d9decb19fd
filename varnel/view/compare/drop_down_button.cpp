#include "varnel/view/compare/drop_down_button.h"

#include <QMenu>
#include <QPushButton>

#include "varnel/widget/cv/cv_icons.h"

namespace {

constexpr int kIconSize = 16;

} // namespace

QPushButton* dropDownButton(const char* objectName, std::function<void()> fill, QMenu*& menu)
{
    auto* button = new QPushButton();
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFlat(true);
    // Our own icon stands for the menu; the style's indicator would show a second one.
    button->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; width: 0px; }"));
    button->setIcon(CvIcons::icon(QStringLiteral("expand_more"), {kIconSize, kIconSize}));
    // The direction puts the icon after the text; the menu reads left to right again.
    button->setLayoutDirection(Qt::RightToLeft);
    menu = new QMenu(button);
    menu->setLayoutDirection(Qt::LeftToRight);
    menu->setToolTipsVisible(false);
    QObject::connect(menu, &QMenu::aboutToShow, button, std::move(fill));
    button->setMenu(menu);
    return button;
}
