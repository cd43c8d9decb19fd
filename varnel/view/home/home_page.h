#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/home/home_services.h"

class HomeLoginState;
class HomeMenuBar;
class MainWindow;
class QKeyEvent;

// The one page of the main window: the menu row, the toolbar and the session tabs in a column.
// It starts the first login, guards the closing of the window and handles the window's shortcuts.
class HomePage : public QWidget {
public:
    HomePage(const HomeServices& services, MainWindow* window);

    HomeMenuBar* menuBar() const { return m_menuBar; }
    HomeLoginState* loginState() const { return m_loginState; }

    QWidget* buildMenuBar();
    QWidget* buildToolBar();
    QWidget* buildTabView();

    // The window's shortcuts; keys that a control inside the page took never arrive.
    void onEnterKey(const QKeyEvent& event);
    void onListenConnectionMgr();
    void addCloseWindowCallback(MainWindow* window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Off while the login page or a dialog lies over the page.
    bool shortcutsOn() const;
    void selectTab(int step);
    QCoro::Task<> openFirstLogin();
    QCoro::Task<bool> onCloseRequested();

    HomeServices m_services;
    HomeMenuBar* m_menuBar = nullptr;
    HomeLoginState* m_loginState = nullptr;
    bool m_started = false;
};
