/*
 * Shares a single frameless window among the callers that want a tooltip. showFor records the
 * owner, sizes the window to the text and places it by the anchor before showing it. hideFor
 * compares its argument with that record, so a late hide from an earlier owner leaves the newer
 * text up.
 */
#include "varnel/widget/cv/tooltip_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kGapBelowAnchor = 4;

} // namespace

TooltipWindow& TooltipWindow::instance()
{
    // Lives until the process ends, like the toolkit's own tooltip.
    static TooltipWindow* const window = new TooltipWindow();
    return *window;
}

TooltipWindow::TooltipWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_label(new QLabel())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("cvTooltip"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(false);
    WidgetSpec::normalTooltipTextStyle().applyTo(m_label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DecoratedBox(WidgetSpec::normalTooltipDecoration(), QMargins(8, 4, 8, 4), m_label));
}

void TooltipWindow::showFor(const QObject* owner, const QWidget* anchor, const QString& text, const QRect& area)
{
    m_owner = owner;
    m_label->setText(text);
    // Must follow setText and come before the placing, which reads width() and height().
    adjustSize();
    const QRect under = area.isNull() ? anchor->rect() : area;
    // QRect::bottom() is the last row inside, hence the + 1: for rows 0 to 29 the tooltip starts
    // at 34, leaving four rows free.
    const QPoint below = anchor->mapToGlobal(QPoint(under.center().x(), under.bottom() + 1 + kGapBelowAnchor));
    QPoint topLeft(below.x() - width() / 2, below.y());
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Without room below, the tooltip goes above the area with the same gap.
        if (topLeft.y() + height() > area.bottom())
            topLeft.setY(anchor->mapToGlobal(under.topLeft()).y() - height() - kGapBelowAnchor);
        // qBound needs an upper limit no smaller than the lower one; for a tooltip wider than the
        // screen, qMax makes both the left edge.
        topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - width())));
    }
    move(topLeft);
    show();
    raise();
}

void TooltipWindow::hideFor(const QObject* owner)
{
    if (m_owner != owner)
        return;
    m_owner = nullptr;
    hide();
}

bool TooltipWindow::endsTooltip(QEvent::Type type)
{
    return type == QEvent::Leave || type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::Hide;
}

QString TooltipWindow::text() const
{
    return m_label->text();
}
