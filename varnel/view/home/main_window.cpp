#include "varnel/view/home/main_window.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include "varnel/util/guarded_task.h"
#include "varnel/view/home/home_page.h"

MainWindow::MainWindow(const HomeServices& services, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Corvane Varnel"));
    m_page = new HomePage(services, this);
    setCentralWidget(m_page);
    resize(1280, 800);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_approved || !m_closeHook) {
        event->accept();
        return;
    }
    // The hook may ask and wait for the sessions and the logout; the window closes after it.
    event->ignore();
    if (m_asking)
        return;
    m_asking = true;
    spawnGuarded(askToClose());
}

QCoro::Task<> MainWindow::askToClose()
{
    const QPointer<MainWindow> self(this);
    auto asking = m_closeHook();
    const bool approved = co_await std::move(asking);
    if (!self)
        co_return;
    m_asking = false;
    if (!approved)
        co_return;
    m_approved = true;
    // The hook may have answered within the close request itself, which closes nothing again.
    QTimer::singleShot(0, this, [this] { close(); });
}
