#pragma once

#include <cstddef>

#include <QFont>
#include <QStaticText>
#include <QString>

#include "pentrel/utli/lru_map.h"

// Laid-out texts of the painters, at most 1,024, the least recently used dropped first. An entry
// is known by its exact text and font (everything that changes the layout), so two cells share a
// layout only when they would be laid out alike; the colour is given when painting.
// A font with its identity, worked out once rather than for every cell painted.
struct LayoutFont {
    explicit LayoutFont(const QFont& f) : font(f), key(f.key()) {}

    QFont font;
    QString key;
};

class TextLayoutCacheV2 {
public:
    static constexpr std::size_t capacity = 1024;

    TextLayoutCacheV2() : m_entries(capacity) {}

    const QStaticText& getOrPerformLayout(const QString& text, const LayoutFont& font);
    const QStaticText& performAndCacheLayout(const QString& text, const LayoutFont& font);
    void clear() { m_entries.clear(); }
    std::size_t length() const { return m_entries.size(); }

private:
    struct Key {
        QString text;
        QString font;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return qHash(key.text) ^ (qHash(key.font) * 31); }
    };

    LruMap<Key, QStaticText, KeyHash> m_entries;
};

// The cache that every terminal view shares.
TextLayoutCacheV2& textLayoutCacheV2();
