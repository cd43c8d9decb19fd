/*
 * Watches one control's events through an event filter and shows its message after a delay.
 * Entering starts a single-shot timer; an event that ends tooltips stops it and hides the shared
 * window. The object is the control's child, so it is deleted with it.
 */
#include "varnel/widget/cv/normal_tooltip.h"

#include <QEvent>
#include <QWidget>

#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/tooltip_window.h"

NormalTooltip* NormalTooltip::attach(QWidget* control, const QString& message, std::chrono::milliseconds wait)
{
    NormalTooltip* tooltip = of(control);
    if (!tooltip)
        tooltip = new NormalTooltip(control);
    tooltip->m_message = message;
    tooltip->m_wait = wait;
    return tooltip;
}

NormalTooltip* NormalTooltip::of(const QWidget* control)
{
    // Direct children only, or the tooltip of a widget inside the control would be taken for its
    // own.
    return control->findChild<NormalTooltip*>(QString(), Qt::FindDirectChildrenOnly);
}

NormalTooltip::NormalTooltip(QWidget* control)
    : QObject(control)
    , m_control(control)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NormalTooltip::show);
    control->installEventFilter(this);
}

NormalTooltip::~NormalTooltip()
{
    TooltipWindow::instance().hideFor(this);
}

bool NormalTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control)
        return false;
    if (event->type() == QEvent::Enter)
        m_timer.start(Timings::scaled(m_wait));
    else if (TooltipWindow::endsTooltip(event->type()))
        cancel();
    // False lets the control handle the event as usual.
    return false;
}

void NormalTooltip::show()
{
    // The control may have been hidden, or the text emptied, during the wait.
    if (m_control->isVisible() && !m_message.isEmpty())
        TooltipWindow::instance().showFor(this, m_control, m_message);
}

void NormalTooltip::cancel()
{
    m_timer.stop();
    TooltipWindow::instance().hideFor(this);
}
