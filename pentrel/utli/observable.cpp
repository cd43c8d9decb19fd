#include "pentrel/utli/observable.h"

#include <algorithm>

void Observable::addListener(const void* owner, Listener listener)
{
    for (const Entry& e : m_listeners) {
        if (e.owner == owner && e.listener)
            return;
    }
    m_listeners.push_back({owner, std::move(listener)});
}

void Observable::removeListener(const void* owner)
{
    for (Entry& e : m_listeners) {
        if (e.owner == owner) {
            // Emptied, not erased: a notification may be walking the list right now.
            e.listener = nullptr;
            m_removed = true;
        }
    }
    if (m_notifying == 0 && m_removed) {
        std::erase_if(m_listeners, [](const Entry& e) { return !e.listener; });
        m_removed = false;
    }
}

void Observable::notifyListeners()
{
    ++m_notifying;
    // Listeners added while notifying are called from the next notification on.
    const std::size_t count = m_listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_listeners[i].listener) {
            Listener call = m_listeners[i].listener;
            call();
        }
    }
    --m_notifying;
    if (m_notifying == 0 && m_removed) {
        std::erase_if(m_listeners, [](const Entry& e) { return !e.listener; });
        m_removed = false;
    }
}
