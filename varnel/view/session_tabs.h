#pragma once

#include <QTabWidget>

class ConnectionMgr;

// The open sessions as tabs, one terminal view each, in the list's order; the selected tab follows
// the list's selector both ways.
class SessionTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit SessionTabs(ConnectionMgr& connections, QWidget* parent = nullptr);

private:
    void sync();
    void rename();

    ConnectionMgr& m_connections;
};
