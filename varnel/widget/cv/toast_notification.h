#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class ToastView;

// Shows one short text at a time near the bottom of a window for five seconds. A new toast
// replaces the shown one at once and gets its own full five seconds.
class ToastNotification : public QObject {
public:
    // How a text is cut to its first n characters followed by "...".
    using Ellipses = std::function<QString(const QString& text, qsizetype n)>;

    explicit ToastNotification(Ellipses ellipses);

    // Shows the text over the context's window; returns at once.
    void show(QWidget* context, const QString& text);

    // The toast on screen, or null.
    ToastView* current() const;

    static constexpr qsizetype maxLength = 64;

private:
    void remove();

    Ellipses m_ellipses;
    QPointer<ToastView> m_entry;
    bool m_shown = false;
    QTimer m_removal;
};
