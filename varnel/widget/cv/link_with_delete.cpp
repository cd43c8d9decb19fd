/*
 * Sets a link and an optional delete button side by side, and shows the button only while the
 * mouse is over the row.
 */
#include "varnel/widget/cv/link_with_delete.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/kit_text.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kDeleteIconSize = 22;
constexpr int kCutTooltipMs = 1000;

} // namespace

LinkWithDelete::LinkWithDelete(const QString& text, std::function<void()> onPressed, std::function<void()> onDelete,
                               QWidget* parent)
    : QWidget(parent)
{
    // Cut here and not through the link's own option, so that the result can be compared with the
    // full text: only a caption that lost something gets the tooltip.
    const QString caption = KitText::ellipses(text, maxLength);
    m_link = new Link(caption, {.onPressed = std::move(onPressed)});
    if (caption != text)
        WidgetSpec::normalTooltip(m_link, text, kCutTooltipMs);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_link);
    if (onDelete) {
        m_delete = new QToolButton();
        m_delete->setObjectName(QStringLiteral("cvLinkDelete"));
        m_delete->setIcon(CvIcons::icon(QStringLiteral("delete"), {kDeleteIconSize, kDeleteIconSize}, Qt::black));
        m_delete->setIconSize({kDeleteIconSize, kDeleteIconSize});
        WidgetSpec::normalIconButtonStyle(m_delete);
        // Hidden until the mouse first enters.
        m_delete->hide();
        connect(m_delete, &QToolButton::clicked, this, [remove = std::move(onDelete)] { remove(); });
        layout->addWidget(m_delete);
    }
    // Keeps the link and the button together at the left; the blank rest of the row counts for
    // hovering too.
    layout->addStretch(1);
}

void LinkWithDelete::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void LinkWithDelete::leaveEvent(QEvent*)
{
    // Moving from the row onto its link or button is no leave event for the row, so the button
    // stays up to be clicked.
    setHovered(false);
}

void LinkWithDelete::setHovered(bool hovered)
{
    m_hovered = hovered;
    // Without a delete action there is no button to show.
    if (m_delete)
        m_delete->setVisible(hovered);
}
