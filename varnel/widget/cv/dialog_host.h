#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "varnel/widget/cv/dialog_entry.h"

// The dialogs of one window, as a stack of entries over everything else in it. A window gets its
// host with its first dialog; the host keeps its entries the size of the window.
class DialogHost : public QObject {
    Q_OBJECT
public:
    // The host of the window that holds the context widget.
    static DialogHost& of(QWidget* context);

    // Opens an entry above the others; its content is set by the caller.
    DialogEntry* push(DialogEntry::Options options);

    // The open entries, bottom to top.
    QList<DialogEntry*> entries() const;
    DialogEntry* top() const;
    bool isEmpty() const { return entries().isEmpty(); }

Q_SIGNALS:
    // An entry opened or closed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DialogHost(QWidget* window);

    QWidget* m_window;
    QList<QPointer<DialogEntry>> m_entries; // closed ones too, until they are gone
};
