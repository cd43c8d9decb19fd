#pragma once

#include <QWidget>

// A titled frame around a group of fields: the title sits on the top border, which it interrupts.
class GroupBox : public QWidget {
public:
    GroupBox(const QString& title, QWidget* child, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

    // The frame starts this far below the top of the control.
    static constexpr int frameTop = 10;
    static constexpr int padding = 10;
    static constexpr int titleLeft = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
