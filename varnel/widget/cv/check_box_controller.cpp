/*
 * Holds the checked keys as a set, so checking a key twice equals checking it once, and stores the
 * callback without calling it.
 */
#include "varnel/widget/cv/check_box_controller.h"

CheckBoxController::CheckBoxController(Changed onChanged)
    : m_onChanged(std::move(onChanged))
{
}

bool CheckBoxController::isNodeSelected(const QString& key) const
{
    return m_checked.contains(key);
}

bool CheckBoxController::setNodeSelected(const QString& key, bool checked)
{
    const bool before = m_checked.contains(key);
    if (checked)
        m_checked.insert(key);
    else
        m_checked.remove(key);
    return before;
}
