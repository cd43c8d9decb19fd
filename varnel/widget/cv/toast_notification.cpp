/*
 * Keeps at most one toast alive: show() removes the old view, creates a new one on the context's
 * top-level window and restarts the shared removal timer.
 */
#include "varnel/widget/cv/toast_notification.h"

#include <chrono>

#include <QWidget>

#include "varnel/widget/cv/kit_text.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/toast_view.h"

namespace {

constexpr std::chrono::milliseconds kLife{5000};

} // namespace

ToastNotification::ToastNotification()
{
    // One timer for whichever toast is shown: a replaced toast's removal can never fire.
    m_removal.setSingleShot(true);
    connect(&m_removal, &QTimer::timeout, this, &ToastNotification::remove);
}

void ToastNotification::show(QWidget* context, const QString& text)
{
    remove();
    auto* view = new ToastView(context->window(), KitText::ellipses(text, maxLength));
    view->show();
    view->raise();
    // The window is the view's parent and may delete it early; the guarded pointer then turns
    // null, and both current() and remove() allow for that.
    m_entry = view;
    m_shown = true;
    m_removal.start(Timings::scaled(kLife));
}

ToastView* ToastNotification::current() const
{
    return m_shown ? m_entry.data() : nullptr;
}

void ToastNotification::remove()
{
    if (m_entry && m_shown)
        m_entry->remove();
    m_shown = false;
}
