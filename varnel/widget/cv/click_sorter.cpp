/*
 * Holds a click back in a single-shot timer that a second press stops; that press also sets a flag
 * which swallows the next release.
 */
#include "varnel/widget/cv/click_sorter.h"

#include <QApplication>

ClickSorter::ClickSorter(bool waitsForDoubleClick)
    : m_waits(waitsForDoubleClick)
{
    m_pending.setSingleShot(true);
    // m_click is emptied before the call, so a click stored during the call is kept.
    QObject::connect(&m_pending, &QTimer::timeout, &m_pending, [this] { std::exchange(m_click, {})(); });
}

void ClickSorter::released(std::function<void()> click)
{
    if (std::exchange(m_inDoubleClick, false))
        return;
    if (!m_waits) {
        click();
        return;
    }
    m_click = std::move(click);
    m_pending.start(QApplication::doubleClickInterval());
}

void ClickSorter::doubleClicked(const std::function<void()>& doubleClick)
{
    m_pending.stop();
    m_click = {};
    m_inDoubleClick = true;
    doubleClick();
}
