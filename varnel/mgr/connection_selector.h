#pragma once

#include <QObject>

// The index of the selected session tab. It is not adjusted when tabs come, go or move; the tab
// view selects through it.
class ConnectionSelector : public QObject {
    Q_OBJECT
public:
    int index() const { return m_index; }
    // Notifies on every call, also when the index stays the same.
    void select(int index);

Q_SIGNALS:
    void changed();

private:
    int m_index = 0;
};
