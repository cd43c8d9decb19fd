#pragma once

#include <QScrollArea>

#include "varnel/widget/cv/customized_scroll_behavior.h"

// A scroll view of one content along one axis, with the given bar behaviour; across the axis the
// content takes the view's room.
class CustomizedScrollView : public QScrollArea {
public:
    CustomizedScrollView(QWidget* content, Qt::Orientation axis, CustomizedScrollBehavior behavior,
                         QWidget* parent = nullptr);

    Qt::Orientation axis() const { return m_axis; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    Qt::Orientation m_axis;
};
