#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

struct MessageBoxOptions {
    QString icon{}; // a kit icon name; empty for none
    bool showCancel = true;
    bool yesno = false;
};

// Ready-made boxes for code without a page of its own: they appear over the main window through
// the context its home page registers; before there is one they show nothing and answer false.
class MessageBox {
public:
    static void setHomeContext(QWidget* context);
    static QWidget* homeContext();

    // Buttons, left to right: "Cancel" (with showCancel and without yesno), then "No" and "Yes",
    // or "OK"; all but "Cancel" primary. Cancel, No and the close button give false.
    static QCoro::Task<bool> show(QString text, QString title, MessageBoxOptions options = {});

    static QCoro::Task<bool> info(QString text);
    static QCoro::Task<bool> warn(QString text, QString title = QStringLiteral("Warning"));
    static QCoro::Task<bool> error(QString text);
    static QCoro::Task<bool> confirm(QString text);
    static QCoro::Task<bool> notify();

private:
    static QPointer<QWidget> s_homeContext;
};
