#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QMainWindow>

class ConnectionMgr;

// The root view: the main window of the client, with the open sessions as its tabs.
class VarnelApp : public QMainWindow {
public:
    using Quit = std::function<QCoro::Task<>()>;

    // onQuit ends the sessions and the login before the window closes.
    VarnelApp(ConnectionMgr& connections, Quit onQuit, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> confirmAndQuit();

    ConnectionMgr& m_connections;
    Quit m_onQuit;
    bool m_closing = false;
    bool m_quitting = false;
};
