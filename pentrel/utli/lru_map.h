#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

// A map of at most `capacity` entries that drops the least recently used one to make room.
// Reading an entry with get() makes it the most recently used.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruMap {
public:
    explicit LruMap(std::size_t capacity) : m_capacity(capacity) {}

    Value* get(const Key& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it->second);
        return &it->second->second;
    }

    Value& put(const Key& key, Value value)
    {
        if (Value* existing = get(key)) {
            *existing = std::move(value);
            return *existing;
        }
        if (m_entries.size() >= m_capacity && !m_entries.empty()) {
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
        m_entries.emplace_front(key, std::move(value));
        m_index.emplace(key, m_entries.begin());
        return m_entries.front().second;
    }

    std::size_t size() const { return m_entries.size(); }
    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    std::size_t m_capacity;
    Entries m_entries;
    std::unordered_map<Key, typename Entries::iterator, Hash> m_index;
};
