#pragma once

#include <functional>

#include <QTimer>

// Tells a click from the first click of a double click where a double click means something else:
// the click then acts only once the double-click time has passed without a second one.
class ClickSorter {
public:
    explicit ClickSorter(bool waitsForDoubleClick);

    // The button went up after a press: act now, or once no double click has followed.
    void released(std::function<void()> click);
    // The second press of a double click: the first click never acts, nor does the release that follows.
    void doubleClicked(const std::function<void()>& doubleClick);

    bool isWaiting() const { return m_pending.isActive(); }

private:
    bool m_waits;
    bool m_inDoubleClick = false;
    QTimer m_pending;
    std::function<void()> m_click;
};
