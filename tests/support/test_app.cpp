#include "tests/support/test_app.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "varnel/app.h"

void ensureTestApp()
{
    static QTemporaryDir* dataHome = nullptr;
    if (dataHome)
        return;
    dataHome = new QTemporaryDir();
    qputenv("XDG_DATA_HOME", dataHome->path().toLocal8Bit());
    app().create();
    QCoro::waitFor(app().init());
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
