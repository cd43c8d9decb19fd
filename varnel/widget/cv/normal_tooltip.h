#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

class QWidget;

// A tooltip of the kit's own on one control: shown in the tooltip window after the mouse has
// rested on the control for the wait. It does not use the toolkit's tooltip event, so what hides
// the theme's tooltips leaves it alone.
class NormalTooltip : public QObject {
    // Known by its type among the control's other children (a layout, say).
    Q_OBJECT
public:
    // Gives the control its tooltip, or new text and wait for the one it has.
    static NormalTooltip* attach(QWidget* control, const QString& message, std::chrono::milliseconds wait);
    // The tooltip of a control, or null.
    static NormalTooltip* of(const QWidget* control);

    ~NormalTooltip() override;

    const QString& message() const { return m_message; }
    std::chrono::milliseconds wait() const { return m_wait; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NormalTooltip(QWidget* control);
    void show();
    void cancel();

    QWidget* m_control;
    QString m_message;
    std::chrono::milliseconds m_wait{0};
    QTimer m_timer;
};
