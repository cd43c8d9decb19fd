#pragma once

#include <functional>

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;

// The painted row of session tabs: per tab a separator, the status icon, the elided name and, on
// the selected tab, the close cross. It reports clicks, the secondary button and drops of a
// dragged tab onto another; what they mean is its owner's.
class HomeTabStrip : public QWidget {
public:
    static constexpr int kHeight = 35;

    struct Tab {
        QString name;
        QString tooltip;
        bool live = false;
    };

    struct Actions {
        std::function<void(int index)> select;
        std::function<void(int index)> close;
        std::function<void(int index, QPoint globalPosition)> menu;
        std::function<void(int from, int to)> drop;
    };

    explicit HomeTabStrip(Actions actions, QWidget* parent = nullptr);

    // Lays the tabs out for the width the strip may take before it scrolls.
    void setTabs(const QList<Tab>& tabs, int selected, qreal availableWidth);
    int selected() const { return m_selected; }
    int dragged() const { return m_dragged; }
    int count() const { return static_cast<int>(m_tabs.size()); }
    // The tab's place in the strip; an empty rectangle for an index without a tab.
    QRect tabRect(int index) const;
    QRect closeRect(int index) const;

    // How wide a tab is: its name's width within its share of the strip, but never under the base
    // and ten.
    static int tabWidth(bool selected, qreal textWidth, qreal stripWidth, int count);
    // The width of a name in the tabs' text style.
    static qreal measureTextSize(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class TabWidget;
    friend class TabWidget;

    void layoutTabs();
    void onPress(int index, QMouseEvent* event);
    void onMove(int index, QMouseEvent* event);
    void onRelease(int index, QMouseEvent* event);
    int indexAt(int x) const;
    QPixmap dragImage(int index) const;

    Actions m_actions;
    QList<Tab> m_tabs;
    QList<TabWidget*> m_widgets;
    int m_selected = 0;
    qreal m_availableWidth = 0;
    int m_pressed = -1;
    QPoint m_pressAt;
    int m_grabOffset = 0;
    int m_dragged = -1;
    QLabel* m_dragImage;
};
