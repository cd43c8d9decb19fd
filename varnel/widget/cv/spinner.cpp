/*
 * Paints an open ring whose start angle a timer advances, one repaint per tick. When animations
 * are off at construction the timer never starts and the arc stands still.
 */
#include "varnel/widget/cv/spinner.h"

#include <QPainter>

#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kStepMs = 16;
constexpr int kStepDegrees = 6;
constexpr int kArcDegrees = 270;

} // namespace

Spinner::Spinner(int size, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cvSpinner"));
    setFixedSize(size, size);
    if (Animations::enabled()) {
        connect(&m_turn, &QTimer::timeout, this, [this] {
            // 360 / 6 = 60 ticks of 16 ms make a turn in about 0.96 s.
            m_angle = (m_angle + kStepDegrees) % 360;
            update();
        });
        m_turn.start(kStepMs);
    }
}

void Spinner::paintEvent(QPaintEvent*)
{
    const qreal stroke = qMax(2.0, width() / 25.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(WidgetSpec::primaryColor(), stroke, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, counter-clockwise; the minus makes it turn clockwise.
    painter.drawArc(ring, -m_angle * 16, kArcDegrees * 16);
}
