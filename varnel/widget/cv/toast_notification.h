#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class ToastView;

// Shows one short text at a time near the bottom of a window for five seconds. A new toast
// replaces the shown one at once and gets its own full five seconds.
class ToastNotification : public QObject {
public:
    ToastNotification();

    // Shows the text over the context's window; returns at once.
    void show(QWidget* context, const QString& text);

    // The toast on screen, or null.
    ToastView* current() const;

    static constexpr qsizetype maxLength = 64;

private:
    void remove();

    QPointer<ToastView> m_entry;
    bool m_shown = false;
    QTimer m_removal;
};
