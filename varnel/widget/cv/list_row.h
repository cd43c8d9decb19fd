#pragma once

#include <functional>

#include <QWidget>

#include "varnel/widget/cv/click_sorter.h"
#include "varnel/widget/cv/pointer_details.h"

// One row of a short list made of controls: the content on the zebra colour of its index, the
// hover colour under the mouse and the selection colour when selected. A click, a double click and
// the release of the secondary button report the row's index.
class ListRow : public QWidget {
public:
    struct Actions {
        std::function<void(int index)> onTap{};
        // With it, a click acts only once no double click has followed.
        std::function<void(int index)> onDoubleTap{};
        std::function<void(const PointerDetails& details, int index)> onRightTap{};
    };

    ListRow(int index, bool selected, QWidget* content, Actions actions, QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    QColor background() const;

    static constexpr int rowHeight = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_index;
    bool m_selected;
    Actions m_actions;
    ClickSorter m_clicks;
    bool m_hovered = false;
};
