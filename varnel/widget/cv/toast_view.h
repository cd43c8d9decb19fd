#pragma once

#include <QTimer>
#include <QWidget>

class DecoratedBox;
class QGraphicsOpacityEffect;
class QLabel;

// The toast's box over the window: the text, already cut, in white on the primary colour,
// centred near the bottom. It fades in after its first frame and out after 4.5 seconds.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(QWidget* window, const QString& text);

    QString text() const;
    // False while fading out or not yet shown.
    bool visibleFlag() const { return m_visibleFlag; }
    qreal opacity() const;
    // The coloured box, in the window's coordinates.
    QRect boxGeometry() const;

    // Takes the toast off the window at once; its timer can no longer fire.
    void remove();

    static constexpr int bottomGap = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();
    void fadeTo(bool visible);

    DecoratedBox* m_box;
    QLabel* m_label;
    QGraphicsOpacityEffect* m_opacity;
    QTimer m_fadeOut;
    bool m_visibleFlag = false;
};
