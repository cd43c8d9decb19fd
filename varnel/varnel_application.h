#pragma once

#include <QApplication>

// The toolkit's application with the hook for errors that escape an event handler: they are
// logged and the event loop goes on.
class VarnelApplication : public QApplication {
public:
    VarnelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
