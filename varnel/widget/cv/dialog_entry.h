#pragma once

#include <any>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "varnel/widget/cv/one_shot.h"


// One entry of a window's dialog stack: a layer over the whole window, dimmed, with its content
// centred on it (or filling it). Each entry closes only itself, once, with a value or without.
class DialogEntry : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QColor dim = QColor::fromRgba(0x33000000);
        bool closeByOutside = false;
        bool centred = true; // false: the content fills the window
        bool fade = true;
    };

    DialogEntry(QWidget* window, Options options);
    ~DialogEntry() override;

    // The entry's content; it becomes the entry's child.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    const Options& options() const { return m_options; }
    bool isOpen() const { return !m_result.isSet(); }

    void close(std::any value);
    void dismiss();

    // Completes when the entry has closed: with the value, or an empty one without.
    OneShot<std::any> result() const { return m_result; }

    // The entry that holds a widget, or null.
    static DialogEntry* containing(const QWidget* widget);

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeContent();
    void finish(std::any value);
    void fadeTo(qreal opacity, std::function<void()> then);

    Options m_options;
    QWidget* m_content = nullptr;
    OneShot<std::any> m_result;
    QPointer<QWidget> m_previousFocus;
};
