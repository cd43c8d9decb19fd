#pragma once

#include <functional>

#include <QList>
#include <QWidget>

class QLabel;

// The standard frame of a dialog: a title bar in the primary colour with the title and a close
// button, the content in a vertically scrolling area, and a row of actions when there are any.
class DialogFrame : public QWidget {
public:
    DialogFrame(QWidget* content, const QString& title, const QList<QWidget*>& actions,
                std::function<void()> onPressedClose);

    QString title() const;
    // What the title bar's close button and Esc do: the given action, else close without a value.
    void pressClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_title;
    std::function<void()> m_onPressedClose;
};
