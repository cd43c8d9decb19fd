#pragma once

#include <chrono>

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

class QAbstractItemView;

// The tooltips of an item view's cells: the text a cell gives for tooltipRole, shown in the kit's
// tooltip window once the mouse has rested on the cell for the wait. The toolkit's own tooltip
// role stays unused, so the theme's tooltips never show over a cell.
class ItemTooltip : public QObject {
public:
    ItemTooltip(QAbstractItemView* view, std::chrono::milliseconds wait);
    ~ItemTooltip() override;

    static constexpr int tooltipRole = Qt::UserRole + 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hover(const QModelIndex& index);
    void show();
    void cancel();

    QAbstractItemView* m_view;
    std::chrono::milliseconds m_wait;
    QPersistentModelIndex m_index;
    QTimer m_timer;
};
