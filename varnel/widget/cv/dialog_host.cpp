/*
 * Keeps one stack of dialog entries per top-level window, in a host object that hangs on the
 * window as a direct child. Entries stay in the list after they close and are skipped when it is
 * read, so the last open one is the top.
 */
#include "varnel/widget/cv/dialog_host.h"

#include <QEvent>
#include <QWidget>

DialogHost& DialogHost::of(QWidget* context)
{
    Q_ASSERT(context);
    QWidget* window = context->window();
    // Only direct children are searched, so the host of a window nested inside this one is never
    // taken for its own.
    if (auto* host = window->findChild<DialogHost*>(QString(), Qt::FindDirectChildrenOnly))
        return *host;
    return *new DialogHost(window);
}

DialogHost::DialogHost(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

DialogEntry* DialogHost::push(DialogEntry::Options options)
{
    // Entries deleted since the last push have turned null in the list.
    m_entries.removeAll(nullptr);
    auto* entry = new DialogEntry(m_window, options);
    m_entries.append(entry);
    connect(entry, &DialogEntry::closed, this, &DialogHost::changed);
    Q_EMIT changed();
    return entry;
}

QList<DialogEntry*> DialogHost::entries() const
{
    QList<DialogEntry*> open;
    for (const auto& entry : m_entries) {
        if (entry && entry->isOpen())
            open.append(entry);
    }
    return open;
}

DialogEntry* DialogHost::top() const
{
    const QList<DialogEntry*> open = entries();
    return open.isEmpty() ? nullptr : open.last();
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        for (const auto& entry : m_entries) {
            if (entry)
                entry->setGeometry(m_window->rect());
        }
    }
    return false;
}
