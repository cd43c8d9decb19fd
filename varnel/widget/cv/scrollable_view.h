#pragma once

#include <QWidget>

#include "varnel/widget/cv/scroll_thumbs.h"

class CustomizedScrollView;
class QScrollBar;

// A content of a fixed size that scrolls both ways, with two thin draggable thumbs drawn over it
// in place of the standard scroll bars. Its scroll positions are its own and survive every
// refresh of its page.
class ScrollableView : public QWidget {
public:
    explicit ScrollableView(QWidget* content, QWidget* parent = nullptr);

    const ScrollThumbs& thumbs() const { return m_thumbs; }
    QScrollBar* horizontalPosition() const;
    QScrollBar* verticalPosition() const;
    QWidget* horizontalThumb() const { return m_hThumb; }
    QWidget* verticalThumb() const { return m_vThumb; }

    // Moves a thumb by a drag of this many pixels.
    void dragThumb(Qt::Orientation axis, qreal delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    CustomizedScrollView* m_outer;
    CustomizedScrollView* m_inner;
    QWidget* m_hThumb;
    QWidget* m_vThumb;
    ScrollThumbs m_thumbs;
};
