#pragma once

#include <functional>

#include <QList>
#include <QMenu>

#include "varnel/view/home/home_menu_item.h"

// One drop-down menu of the bar: it asks its builder for its items each time it opens, so labels
// and enabled flags follow the state of that moment.
class HomeMenu : public QMenu {
public:
    using Builder = std::function<QList<HomeMenuItem>()>;
    using OnSelected = std::function<void(int id)>;

    HomeMenu(const QString& title, Builder builder, OnSelected onSelected, QWidget* parent = nullptr);

    // Makes the entries from the builder's items; opening the menu does it too.
    void rebuild();

private:
    Builder m_builder;
    OnSelected m_onSelected;
};
