#pragma once

#include <QObject>

// The keyboard state of a search drop-down's list, shared by the drop-down and its rows: the
// keyboard-selected row and how many rows can be chosen. No wrap-around: Down on the last row and
// Up on the first do nothing, and Up never goes back to none.
class SearchDropdownModel : public QObject {
    Q_OBJECT
public:
    // What the last notification was about.
    enum Action { nothing = 0, moved = 1, entered = 2 };

    using QObject::QObject;

    int index() const { return m_index; }
    int count() const { return m_count; }
    int action() const { return m_action; }

    void setIndex(int index);
    void selectNext();
    void selectPrevois();
    // Notifies also with no row selected.
    void enterSelection();
    // No row selected, without a notification.
    void resetIndex();
    // Written by the list at every redraw.
    void setCount(int count);

Q_SIGNALS:
    void changed();

private:
    int m_index = -1;
    int m_count = 0;
    int m_action = nothing;
};
