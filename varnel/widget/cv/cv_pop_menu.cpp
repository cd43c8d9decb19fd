/*
 * Builds a QMenu from the collected items and turns its signals into one awaitable result. A
 * chosen action stores its index and a closing menu stores "none", both in the same one-shot;
 * runChosen() waits for it, runs the item's action and passes the index on. The index must
 * therefore be set before the "none".
 */
#include "varnel/widget/cv/cv_pop_menu.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "varnel/widget/cv/one_shot.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

using Choice = std::optional<int>;

// A row control in the menu: highlighted under the mouse and chosen by a click, as text items are.
class MenuRow : public QWidget {
public:
    MenuRow(QWidget* row, QAction* action, QMenu* menu)
        : m_action(action)
        , m_menu(menu)
    {
        setMinimumHeight(CVPopMenu::itemHeight);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(WidgetSpec::normalPopupMenuItemPadding());
        layout->addWidget(row);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (underMouse() && isEnabled()) {
            QPainter painter(this);
            painter.fillRect(rect(), WidgetSpec::menuItemHovercolor());
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Accepting keeps the release from going on to the menu underneath.
        event->accept();
        // A press dragged off the row and released outside chooses nothing.
        if (!isEnabled() || !rect().contains(event->position().toPoint()))
            return;
        // Triggering comes first: it sets the index before close() makes the menu report that it
        // hides.
        m_action->trigger();
        m_menu->close();
    }

private:
    QAction* m_action;
    QMenu* m_menu;
};

// Both parameters are taken by value and live in the coroutine's frame, so the CVPopMenu may be
// gone while the menu is still open.
QCoro::Task<Choice> runChosen(OneShot<Choice> chosen, QList<CVMenuItem> items)
{
    const Choice index = co_await chosen;
    if (index && items.at(*index).onTap)
        items.at(*index).onTap();
    co_return index;
}

} // namespace

void CVPopMenu::addMenu(const QString& text, std::function<void()> onTap)
{
    m_items.append(CVMenuItem{text, nullptr, std::move(onTap)});
}

void CVPopMenu::addWidgetItem(QWidget* row, std::function<void()> onTap)
{
    m_items.append(CVMenuItem{QString(), row, std::move(onTap)});
}

void CVPopMenu::addItems(const QList<CVMenuItem>& items)
{
    m_items.append(items);
}

QCoro::Task<Choice> CVPopMenu::popUpItems(QWidget* context, QPoint globalPos, QList<CVMenuItem> items)
{
    if (items.isEmpty())
        co_return std::nullopt;
    CVPopMenu menu;
    menu.addItems(items);
    // popUp() is no coroutine itself: the menu is already open when it returns the task.
    auto choosing = menu.popUp(context, globalPos);
    co_return co_await std::move(choosing);
}

QCoro::Task<Choice> CVPopMenu::popUp(QWidget* context, QPoint globalPos)
{
    auto* menu = new QMenu(context);
    menu->setObjectName(QStringLiteral("cvPopMenu"));
    WidgetSpec::setStyleName(menu, "popMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const OneShot<Choice> chosen;
    for (int i = 0; i < m_items.size(); ++i) {
        const CVMenuItem& item = m_items.at(i);
        QAction* action = nullptr;
        if (item.row) {
            auto* rowAction = new QWidgetAction(menu);
            // The action owns its default widget and the menu owns the action, so the caller's row
            // is deleted with this menu and can't serve in another.
            rowAction->setDefaultWidget(new MenuRow(item.row, rowAction, menu));
            menu->addAction(rowAction);
            action = rowAction;
        } else {
            action = menu->addAction(item.text);
        }
        action->setEnabled(bool(item.onTap));
        QObject::connect(action, &QAction::triggered, menu, [chosen, i] { chosen.set(i); });
    }
    // The menu hides before it reports the item chosen, so "no choice" waits a turn of the loop.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [chosen] {
        // Queued on the application rather than on the menu, which deletes itself on closing and
        // would take the pending call with it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [chosen] { chosen.set(std::nullopt); },
                                  Qt::QueuedConnection);
    });
    // Covers a menu destroyed without hiding first, for instance along with its parent, so that
    // the waiting task still ends.
    QObject::connect(menu, &QObject::destroyed, [chosen] { chosen.set(std::nullopt); });
    menu->popup(globalPos);
    return runChosen(chosen, m_items);
}
