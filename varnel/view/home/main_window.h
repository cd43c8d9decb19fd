#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QMainWindow>

#include "varnel/view/home/home_services.h"

class HomePage;

// The client's one top-level window; its page is the home page, and every other screen lies over
// it. A request to close it waits for the page's close hook, which may keep it open.
class MainWindow : public QMainWindow {
public:
    // Answers a request to close: true closes the window.
    using CloseHook = std::function<QCoro::Task<bool>()>;

    explicit MainWindow(const HomeServices& services, QWidget* parent = nullptr);

    HomePage* homePage() const { return m_page; }
    void setCloseHook(CloseHook hook) { m_closeHook = std::move(hook); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> askToClose();

    HomePage* m_page;
    CloseHook m_closeHook;
    bool m_asking = false;
    bool m_approved = false;
};
