/*
 * Shows a text box that fades in, stays and fades out over its parent window, without taking mouse
 * events. The constructor starts the fade-out timer and watches the window for resizes,
 * showEvent() begins the fade-in, and both fades run through fadeTo() on one opacity effect.
 * Fading out only makes the toast invisible; remove() is what hides and deletes it.
 */
#include "varnel/widget/cv/toast_view.h"

#include <chrono>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

using namespace std::chrono_literals;

// 4500 ms plus the 500 ms fade makes 5000, the moment at which ToastNotification removes the
// toast.
constexpr auto kFadeOutAfter = 4500ms;
constexpr auto kFade = 500ms;

BoxDecoration toastDecoration()
{
    BoxDecoration box;
    box.color = WidgetSpec::primaryColor();
    box.radius = 6;
    box.shadow = BoxShadow{QColor(0, 0, 0, 66), 30, 5};
    return box;
}

} // namespace

ToastView::ToastView(QWidget* window, const QString& text)
    : QWidget(window)
    , m_label(new QLabel(text))
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("cvToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("cvToastText"));
    m_label->setTextFormat(Qt::PlainText);
    TextStyle::of(14, Qt::white).applyTo(m_label);
    m_box = new DecoratedBox(toastDecoration(), QMargins(15, 10, 15, 10), m_label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    // Fully transparent at first, so the first frame does not flash the toast before it fades in.
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);
    m_fadeOut.setSingleShot(true);
    connect(&m_fadeOut, &QTimer::timeout, this, [this] { fadeTo(false); });
    m_fadeOut.start(Timings::scaled(kFadeOutAfter));
    window->installEventFilter(this);
    place();
}

QString ToastView::text() const
{
    return m_label->text();
}

qreal ToastView::opacity() const
{
    return m_opacity->opacity();
}

QRect ToastView::boxGeometry() const
{
    // Adds the box's place in the toast and the toast's place in the window, which gives window
    // coordinates.
    return m_box->boxRect().translated(m_box->pos() + pos());
}

void ToastView::remove()
{
    m_fadeOut.stop();
    hide();
    // Deletion waits for the event loop, so remove() may be called while one of the toast's own
    // events is being handled.
    deleteLater();
}

bool ToastView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event is only observed; returning true would keep the resize from the window itself.
    return false;
}

void ToastView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Fades in from the frame after the first one that shows it.
    QTimer::singleShot(0, this, [this] {
        // An inactive timer means the toast was removed or its fade-out has begun, and then it
        // must not fade in again.
        if (!m_visibleFlag && m_fadeOut.isActive())
            fadeTo(true);
    });
}

void ToastView::place()
{
    const QWidget* window = parentWidget();
    const QSize size = sizeHint();
    const int shadow = toastDecoration().shadowMargins().bottom();
    // Centred across: a 300 px toast in an 800 px window starts at x = 250. Adding the shadow's
    // lower margin moves the toast down, so the bottom gap is measured to the box and not to the
    // end of its shadow.
    move((window->width() - size.width()) / 2, window->height() - bottomGap - size.height() + shadow);
    resize(size);
}

void ToastView::fadeTo(bool visible)
{
    m_visibleFlag = visible;
    const qreal target = visible ? 1.0 : 0.0;
    const auto duration = Animations::duration(kFade);
    // With no duration the end state is set at once and no animation object is made.
    if (duration.count() == 0) {
        m_opacity->setOpacity(target);
        return;
    }
    auto* animation = new QPropertyAnimation(m_opacity, "opacity", this);
    animation->setDuration(int(duration.count()));
    // No start value is set, so the fade begins at whatever opacity the effect has now.
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
