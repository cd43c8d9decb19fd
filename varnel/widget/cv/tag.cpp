/*
 * Extends the chip with a tooltip and, for a manual tag that has a delete callback, a close button
 * that appears after a delay. Entering the chip sets a hover flag and starts a single-shot timer;
 * its timeout shows the button only if the flag still holds, and leaving clears the flag and hides
 * the button. Other tags have no button object at all, so reactsToHover() has to guard every path
 * that leads to setCloseButton().
 */
#include "varnel/widget/cv/tag.h"

#include <QToolButton>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/kit_text.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kCloseSize = 16;
constexpr int kCloseIcon = 12;

} // namespace

Tag::Tag(CVTagInfo tag, int maxLabelLength, std::function<void()> onDelete, QWidget* parent)
    : TagChip(KitText::ellipses(tag.name, maxLabelLength), parent)
    , m_tag(std::move(tag))
    , m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("cvTag"));
    WidgetSpec::normalTooltip(this, tooltipOf(m_tag));
    m_hoverTimer.setSingleShot(true);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
        if (m_hovering)
            setCloseButton(true);
    });
    if (reactsToHover()) {
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("cvTagClose"));
        m_close->setFixedSize(kCloseSize, kCloseSize);
        m_close->setIcon(CvIcons::icon(QStringLiteral("close"), {kCloseIcon, kCloseIcon}, Qt::black));
        m_close->setIconSize({kCloseIcon, kCloseIcon});
        m_close->setStyleSheet(QStringLiteral("QToolButton { background: #EF9A9A; border: none; border-radius: 8px; }"));
        m_close->hide();
        // The connection keeps its own copy of the callback, which is known to be non-empty here.
        connect(m_close, &QToolButton::clicked, this, [remove = m_onDelete] { remove(); });
    }
}

QString Tag::tooltipOf(const CVTagInfo& tag)
{
    return QStringList{QStringLiteral("Tag: ") + tag.name,
                       QStringLiteral("Type: ") + (tag.manual ? QStringLiteral("Manual Tag") : QStringLiteral("Automatic Tag")),
                       QStringLiteral("Description: ") + (tag.description.isEmpty() ? QStringLiteral("No Description") : tag.description),
                       QStringLiteral("Creator: ") + tag.creator, QStringLiteral("Create Time: ") + tag.createTime}
        .join(QLatin1Char('\n'));
}

bool Tag::reactsToHover() const
{
    return m_tag.manual && m_onDelete;
}

void Tag::enterEvent(QEnterEvent* event)
{
    TagChip::enterEvent(event);
    if (!reactsToHover())
        return;
    m_hovering = true;
    m_hoverTimer.start(Timings::scaled(std::chrono::milliseconds(closeAfterMs)));
}

void Tag::leaveEvent(QEvent* event)
{
    TagChip::leaveEvent(event);
    if (!reactsToHover())
        return;
    // The timer is left running: with the flag cleared its timeout does nothing, and entering
    // again restarts the full wait.
    m_hovering = false;
    if (m_closeButton)
        setCloseButton(false);
}

void Tag::resizeEvent(QResizeEvent* event)
{
    TagChip::resizeEvent(event);
    // Flush right and centred in height: on a 60 by 22 chip the 16 px button goes to (44, 3).
    if (m_close)
        m_close->move(width() - kCloseSize, (height() - kCloseSize) / 2);
}

void Tag::setCloseButton(bool shown)
{
    m_closeButton = shown;
    m_close->setVisible(shown);
    m_close->raise();
}
