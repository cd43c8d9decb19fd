#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>

#include "varnel/widget/cv/cv_menu_item.h"

class QMenu;
class QWidget;

// A context menu, filled and shown once per right click.
class CVPopMenu {
public:
    void addMenu(const QString& text, std::function<void()> onTap = {});
    void addWidgetItem(QWidget* row, std::function<void()> onTap);
    void addItems(const QList<CVMenuItem>& items);

    const QList<CVMenuItem>& items() const { return m_items; }

    // Shows the menu at the global position; completes with the index of the chosen item, after
    // its action has run with the menu closed, or none when the menu closed without a choice.
    QCoro::Task<std::optional<int>> popUp(QWidget* context, QPoint globalPos);
    // The same for a menu of these items; without items no menu opens.
    static QCoro::Task<std::optional<int>> popUpItems(QWidget* context, QPoint globalPos, QList<CVMenuItem> items);

    static constexpr int itemHeight = 30;

private:
    QList<CVMenuItem> m_items;
};
