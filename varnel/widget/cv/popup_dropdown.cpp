/*
 * Draws a flat button with a caption and an arrow, and opens a menu of fixed entries under it. A
 * press goes to toggleMenu, which builds a new QMenu from m_items, and a triggered entry goes
 * through choose to the owner's callbacks. The caption stays as it is after a choice until
 * setCaption is called.
 */
#include "varnel/widget/cv/popup_dropdown.h"

#include <QMenu>
#include <QPainter>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/elided_label.h"

namespace {

const QMargins kPadding(4, 1, 4, 1);
constexpr int kIconSize = 16;

} // namespace

PopupDropdown::PopupDropdown(QStringList items, const QString& caption, PopupDropdownOptions options, QWidget* parent)
    : QAbstractButton(parent)
    , m_items(std::move(items))
    , m_options(std::move(options))
{
    setText(caption);
    setEnabled(m_options.enabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::pressed, this, &PopupDropdown::toggleMenu);
}

void PopupDropdown::setCaption(const QString& caption)
{
    setText(caption);
    updateGeometry();
}

void PopupDropdown::choose(int index)
{
    if (m_options.onIndex)
        m_options.onIndex(index);
    if (index >= 0 && index < m_items.size() && m_options.onSelected)
        m_options.onSelected(m_items.at(index));
}

// The menu deletes itself on close and m_menu is a QPointer, so it falls back to null by itself
// and each opening builds new actions.
void PopupDropdown::toggleMenu()
{
    if (m_menu && m_menu->isVisible()) {
        m_menu->close();
        return;
    }
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("cvDropdownMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The press on this button that closes the list must not open it again.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    for (int i = 0; i < m_items.size(); ++i)
        connect(m_menu->addAction(m_items.at(i)), &QAction::triggered, this, [this, i] { choose(i); });
    // bottomLeft() is still inside the button, on its last pixel row; one more pixel puts the menu
    // just below.
    m_menu->popup(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
}

QSize PopupDropdown::sizeHint() const
{
    // With a caption 60 px wide and a font 14 px high: 60 + 16 by max(14, 16), plus the padding,
    // gives 84 by 18.
    return QSize(ElidedLabel::widthOf(text(), font()) + kIconSize, qMax(fontMetrics().height(), kIconSize)).grownBy(kPadding);
}

void PopupDropdown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = isEnabled() ? QColor(Qt::black) : QColor(Qt::gray);
    const QRect area = rect().marginsRemoved(kPadding);
    const QRect caption = area.adjusted(0, 0, -kIconSize, 0);
    painter.setPen(colour);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, caption.width()));
    // QRect::right() is the last column of the caption, so the icon starts one further on.
    const QRect icon(caption.right() + 1, area.center().y() - kIconSize / 2, kIconSize, kIconSize);
    painter.drawPixmap(icon, CvIcons::pixmap(QStringLiteral("expand_more"), {kIconSize, kIconSize}, colour));
}
