#pragma once

#include <any>

#include <QPointer>

#include "varnel/widget/cv/dialog_entry.h"

// What a dialog's content closes its own entry with: a value of the dialog's result type, or none.
// Calls after the entry has closed do nothing.
template <typename T>
class DialogCloser {
public:
    explicit DialogCloser(DialogEntry* entry)
        : m_entry(entry)
    {
    }

    void operator()(T value) const
    {
        if (m_entry)
            m_entry->close(std::any(std::move(value)));
    }

    void cancel() const
    {
        if (m_entry)
            m_entry->dismiss();
    }

private:
    QPointer<DialogEntry> m_entry;
};
