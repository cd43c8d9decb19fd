#pragma once

#include <QTimer>
#include <QWidget>

// A circular busy indicator: an arc in the primary colour that turns while animations run.
class Spinner : public QWidget {
public:
    explicit Spinner(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_turn;
    int m_angle = 0;
};
