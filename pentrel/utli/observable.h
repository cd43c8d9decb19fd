#pragma once

#include <functional>
#include <vector>

// Listener callbacks without arguments, called in the order they were added. A listener is known
// by its owner, so adding one twice for the same owner holds it once.
class Observable {
public:
    using Listener = std::function<void()>;

    void addListener(const void* owner, Listener listener);
    void removeListener(const void* owner);
    void notifyListeners();
    bool hasListeners() const { return !m_listeners.empty(); }

private:
    struct Entry {
        const void* owner;
        Listener listener;
    };

    std::vector<Entry> m_listeners;
    int m_notifying = 0;
    bool m_removed = false;
};
