#pragma once

#include <functional>

#include <QWidget>

class QCheckBox;
class QLabel;

struct TextCheckBoxOptions {
    // Between the box and the caption.
    QWidget* leading = nullptr;
    bool enabled = true;
    // The caption's first occurrence of this text, in any letter case, is drawn black on yellow.
    QString match{};
};

// A check box with a caption, and an optional control between them (a device icon, say); a click
// anywhere on the row changes the value. The value is the owner's at first and the control's own
// from then on.
class TextCheckBox : public QWidget {
public:
    TextCheckBox(const QString& caption, bool value, std::function<void(bool)> onChanged, TextCheckBoxOptions options = {},
                 QWidget* parent = nullptr);

    bool value() const { return m_value; }
    QCheckBox* box() const { return m_box; }
    QLabel* caption() const { return m_caption; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void change(bool value);

    QCheckBox* m_box;
    QLabel* m_caption;
    std::function<void(bool)> m_onChanged;
    bool m_value;
    bool m_pressed = false;
};
