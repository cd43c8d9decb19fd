/*
 * Looks up a text's layout by text and font key, and on a miss lays it out and stores it.
 */
#include "pentrel/frontend/text_layout_cache_v2.h"

#include <QTransform>

const QStaticText& TextLayoutCacheV2::getOrPerformLayout(const QString& text, const LayoutFont& font)
{
    if (const QStaticText* cached = m_entries.get(Key{text, font.key}))
        return *cached;
    return performAndCacheLayout(text, font);
}

const QStaticText& TextLayoutCacheV2::performAndCacheLayout(const QString& text, const LayoutFont& font)
{
    QStaticText layout(text);
    // The default format guesses, so terminal output such as "<b>" could be taken for markup and
    // vanish.
    layout.setTextFormat(Qt::PlainText);
    layout.setPerformanceHint(QStaticText::AggressiveCaching);
    // Does the layout work now rather than at the first paint.
    layout.prepare(QTransform(), font.font);
    return m_entries.put(Key{text, font.key}, std::move(layout));
}

TextLayoutCacheV2& textLayoutCacheV2()
{
    static TextLayoutCacheV2 cache;
    return cache;
}
