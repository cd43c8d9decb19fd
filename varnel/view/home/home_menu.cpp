/*
 * Fills a drop-down menu from a builder callback just before it is shown. Each entry passes its
 * numeric id to a single selection callback, so the menu itself knows nothing about what its
 * entries do.
 */
#include "varnel/view/home/home_menu.h"

#include <QAction>

#include "varnel/widget/cv/cv_icons.h"

namespace {

constexpr int kIconSize = 18;

} // namespace

HomeMenu::HomeMenu(const QString& title, Builder builder, OnSelected onSelected, QWidget* parent)
    : QMenu(title, parent)
    , m_builder(std::move(builder))
    , m_onSelected(std::move(onSelected))
{
    connect(this, &QMenu::aboutToShow, this, &HomeMenu::rebuild);
}

void HomeMenu::rebuild()
{
    // Removes the entries of the last opening; without it they would pile up.
    clear();
    bool tooltips = false;
    for (const HomeMenuItem& item : m_builder()) {
        if (item.isSeparator) {
            addSeparator();
            continue;
        }
        // The tab puts the shortcut label at the right; the action gets no key of its own.
        const QString label = item.shortcut ? item.text + '\t' + item.shortcutText() : item.text;
        QAction* action = addAction(label);
        if (!item.icon.isEmpty())
            action->setIcon(CvIcons::icon(item.icon, {kIconSize, kIconSize}));
        action->setEnabled(item.enabled);
        action->setData(item.id);
        if (!item.tooltip.isEmpty()) {
            action->setToolTip(item.tooltip);
            tooltips = true;
        }
        // Copied because item is gone by the time the entry is chosen.
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { m_onSelected(id); });
    }
    // Decided afresh on each rebuild: off unless at least one item brought a tooltip.
    setToolTipsVisible(tooltips);
}
