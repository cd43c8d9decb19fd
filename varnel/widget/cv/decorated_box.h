#pragma once

#include <QWidget>

#include "varnel/widget/cv/box_decoration.h"

// A child inside a painted box with padding; the widget reaches beyond the box by its shadow.
class DecoratedBox : public QWidget {
public:
    DecoratedBox(BoxDecoration decoration, QMargins padding, QWidget* child, QWidget* parent = nullptr);

    const BoxDecoration& decoration() const { return m_decoration; }
    // The box itself, without its shadow.
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoxDecoration m_decoration;
};
