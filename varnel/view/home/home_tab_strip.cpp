/*
 * Draws a row of session tabs and turns the mouse on them into select, close, menu and drop
 * actions. setTabs takes the list, the selection and the room, matches the number of child widgets
 * to it and lays them out; the widget at position i shows entry i. The child widgets paint
 * themselves from the strip's state and hand press, move and release back to it, where m_pressed
 * and m_dragged follow a drag. The strip does not reorder, remove or select tabs itself: it
 * reports through the actions and shows the outcome at the next setTabs.
 */
#include "varnel/view/home/home_tab_strip.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/text_style.h"

namespace {

// Colours are 0xAARRGGBB. QColor::fromRgba keeps the alpha byte, which the plain QRgb constructor
// ignores: kCrossHover has alpha 0x66, or 102 of 255, a red at 40 percent.
constexpr QRgb kBackground = 0xFF404040;
constexpr QRgb kSelectedBackground = 0xFF1E1E1E;
constexpr QRgb kSeparator = 0xFF1E1E1E;
constexpr QRgb kOtherName = 0xFF6C6C6C;
constexpr QRgb kLive = 0xFF2EB82E;
constexpr QRgb kDead = 0xFFE53935;
constexpr QRgb kCross = 0xFF9E9E9E;
constexpr QRgb kCrossHover = 0x66FF0000;
constexpr QRgb kDragBackground = 0x61000000;
// The width of a selected tab without its name: gap 8 + icon 16 + gap 4 + close button 26 + end 5
// = 59. Change it together with those parts, which paintEvent subtracts again to find the room for
// the name.
constexpr int kSelectedBase = 59;
constexpr int kOtherBase = 42;
constexpr int kIconGap = 8;
constexpr int kIconSize = 16;
constexpr int kNameGap = 4;
constexpr int kCloseSize = 26;
constexpr int kCloseTop = 3;
constexpr int kCrossSize = 18;
constexpr int kSelectedEnd = 5;
constexpr int kOtherEnd = 10;
constexpr int kDragGap = 10;
constexpr int kDragIconGap = 3;
constexpr int kNamePixels = 14;

// Measuring and painting share this font; a different one in either place would cut names that
// should fit or leave gaps.
QFont nameFont()
{
    return TextStyle::of(kNamePixels).font;
}

// A filled circle with a check mark when live, with a minus sign otherwise.
void paintStatus(QPainter& painter, const QRectF& box, bool live)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(live ? kLive : kDead));
    painter.drawEllipse(box);
    QPen mark(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    // The mark's points are fractions of the box, so it scales with the icon.
    const qreal x = box.left();
    const qreal y = box.top();
    const qreal s = box.width();
    if (live) {
        QPainterPath check;
        check.moveTo(x + s * 0.28, y + s * 0.52);
        check.lineTo(x + s * 0.44, y + s * 0.68);
        check.lineTo(x + s * 0.72, y + s * 0.36);
        painter.drawPath(check);
    } else {
        painter.drawLine(QPointF(x + s * 0.3, y + s / 2), QPointF(x + s * 0.7, y + s / 2));
    }
}

// The icon and the name from the left edge on, the name cut to the width it has.
void paintIconAndName(QPainter& painter, int left, int gap, int nameWidth, const HomeTabStrip::Tab& tab,
                      QColor nameColor)
{
    const int iconTop = (HomeTabStrip::kHeight - kIconSize) / 2;
    paintStatus(painter, QRectF(left, iconTop, kIconSize, kIconSize), tab.live);
    const QFont font = nameFont();
    painter.setFont(font);
    painter.setPen(nameColor);
    // A narrow tab can leave less than nothing for the name; the width then becomes 0 instead of
    // negative.
    const QRect nameBox(left + kIconSize + gap, 0, std::max(nameWidth, 0), HomeTabStrip::kHeight);
    const QString shown = QFontMetrics(font).elidedText(tab.name, Qt::ElideRight, nameBox.width());
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace

// One tab: painted by itself, so that the kit's tooltip can rest on it; its mouse goes to the strip.
class HomeTabStrip::TabWidget : public QWidget {
public:
    TabWidget(HomeTabStrip* strip, int index)
        : QWidget(strip)
        , m_strip(strip)
        , m_index(index)
    {
        // Without tracking, move events come only while a button is held, and the close button
        // could not light up under a resting hand.
        setMouseTracking(true);
    }

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!live())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int selected = m_strip->m_selected;
        const bool isSelected = m_index == selected;
        const Tab& tab = m_strip->m_tabs.at(m_index);
        if (isSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kSelectedBackground));
            painter.drawRoundedRect(rect(), 1, 1);
        }
        // Each tab draws the line at its own left edge, except the one right after the selected
        // tab. With tab 1 of 3 selected, tabs 0 and 1 draw it and tab 2 does not.
        if (m_index != selected + 1)
            painter.fillRect(QRect(0, 3, 1, height() - 3), QColor::fromRgba(kSeparator));
        // While a tab is dragged its place stays blank, as its icon and name travel with the drag
        // image.
        if (m_index == m_strip->m_dragged)
            return;
        // The separator lies in the gap before the icon.
        const int left = kIconGap;
        // What remains of the width goes to the name: a selected tab 159 pixels wide has 159 - 59
        // = 100 for it.
        const int fixed = left + kIconSize + kNameGap + (isSelected ? kCloseSize + kSelectedEnd : kOtherEnd);
        paintIconAndName(painter, left, kNameGap, width() - fixed, tab,
                         isSelected ? QColor(Qt::white) : QColor::fromRgba(kOtherName));
        if (isSelected)
            paintClose(painter);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (live())
            m_strip->onPress(m_index, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!live())
            return;
        const bool hover = closeBox().contains(event->position().toPoint());
        // Repaints only when the pointer crosses the button's edge, not on every move. Tabs that
        // are not selected have an empty close box, so they never count as hovered.
        if (hover != m_closeHover) {
            m_closeHover = hover;
            update();
        }
        m_strip->onMove(m_index, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (live())
            m_strip->onRelease(m_index, event);
    }
    void leaveEvent(QEvent*) override
    {
        // No move event follows once the pointer has left, so the highlight would otherwise stay
        // on.
        m_closeHover = false;
        update();
    }

private:
    // A tab taken off the strip lingers until it is deleted.
    bool live() const { return m_index < m_strip->count(); }
    // closeRect is in strip coordinates; subtracting the tab's position gives its own. For a tab
    // at x 100, a box at 228 becomes 128.
    QRect closeBox() const { return m_strip->closeRect(m_index).translated(-pos()); }

    void paintClose(QPainter& painter)
    {
        const QRect box = closeBox();
        if (m_closeHover) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kCrossHover));
            painter.drawEllipse(box);
        }
        // Half of the 18 pixel cross's half size: 4.5 to each side of the centre, so the strokes
        // span 9 pixels.
        const qreal arm = kCrossSize / 2.0 * 0.5;
        const QPointF centre = QRectF(box).center();
        painter.setPen(QPen(QColor::fromRgba(kCross), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }

    HomeTabStrip* m_strip;
    int m_index;
    bool m_closeHover = false;
};

HomeTabStrip::HomeTabStrip(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_dragImage(new QLabel(this))
{
    setObjectName(QStringLiteral("homeTabStrip"));
    setFixedHeight(kHeight);
    m_dragImage->setObjectName(QStringLiteral("homeTabDragImage"));
    // The image lies over the tabs and must not take their mouse events.
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->hide();
}

void HomeTabStrip::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(kBackground));
}

// A tab gets the width of its whole name, but at most an equal share of the strip, and at least
// the base plus 10 pixels of name, or the whole name if shorter. Selected with a 100 pixel name in
// a 300 pixel strip: among 2 tabs the share of 150 is below 159, so it is 150; among 5 the share
// of 60 is below the minimum, so it is 69. The minimum wins, so the tabs together can be wider
// than the strip.
int HomeTabStrip::tabWidth(bool selected, qreal textWidth, qreal stripWidth, int count)
{
    const qreal base = selected ? kSelectedBase : kOtherBase;
    const qreal share = count > 0 ? stripWidth / count : stripWidth;
    const qreal minimum = base + std::min<qreal>(10, textWidth);
    const qreal maximum = std::max(minimum, std::min(base + textWidth, share));
    return static_cast<int>(std::ceil(maximum));
}

qreal HomeTabStrip::measureTextSize(const QString& text)
{
    return QFontMetricsF(nameFont()).horizontalAdvance(text);
}

void HomeTabStrip::setTabs(const QList<Tab>& tabs, int selected, qreal availableWidth)
{
    m_tabs = tabs;
    m_selected = selected;
    m_availableWidth = availableWidth;
    // The widgets stay while the count does: one of them may hold the mouse of a drag.
    while (m_widgets.size() > m_tabs.size()) {
        // Widgets go from the end, whichever tab was closed; the remaining ones keep their
        // positions and show the shifted entries.
        TabWidget* gone = m_widgets.takeLast();
        gone->hide();
        // Deletion waits for the event loop, because the removal may have been set off from within
        // this widget's own mouse handler. Hiding it takes it off the screen at once.
        gone->deleteLater();
    }
    while (m_widgets.size() < m_tabs.size()) {
        auto* tab = new TabWidget(this, static_cast<int>(m_widgets.size()));
        tab->setObjectName("homeTab" + QString::number(m_widgets.size()));
        m_widgets.append(tab);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tab->show();
    }
    layoutTabs();
}

// Places the tabs from left to right by their current names and selection. A change of selection
// alone also shifts them, since the selected tab has a larger base.
void HomeTabStrip::layoutTabs()
{
    int x = 0;
    for (int index = 0; index < count(); ++index) {
        TabWidget* tab = m_widgets.at(index);
        const Tab& shown = m_tabs.at(index);
        const int width = tabWidth(index == m_selected, measureTextSize(shown.name), m_availableWidth, count());
        tab->setGeometry(x, 0, width, kHeight);
        NormalTooltip::attach(tab, shown.tooltip, std::chrono::milliseconds(1000));
        tab->update();
        x += width;
    }
    // Never narrower than the room, so that its background fills the row.
    setFixedWidth(std::max(x, static_cast<int>(m_availableWidth)));
    // Widgets made since then lie above older siblings, so the drag image is brought back to the
    // top.
    m_dragImage->raise();
}

QRect HomeTabStrip::tabRect(int index) const
{
    if (index < 0 || index >= m_widgets.size())
        return {};
    return m_widgets.at(index)->geometry();
}

// Only the selected tab has a close button; for others the rectangle is empty, contains no point
// and so never matches a click.
QRect HomeTabStrip::closeRect(int index) const
{
    const QRect tab = tabRect(index);
    if (tab.isEmpty() || index != m_selected)
        return {};
    // QRect::right() is the last pixel inside, hence the + 1. A tab at 0 with width 159 gives 159
    // - 5 - 26 = 128 as the left edge.
    return QRect(tab.right() + 1 - kSelectedEnd - kCloseSize, tab.top() + kCloseTop, kCloseSize, kCloseSize);
}

// Both edges count as inside, as right() is the tab's last pixel. The free room after the last tab
// gives -1.
int HomeTabStrip::indexAt(int x) const
{
    for (int index = 0; index < count(); ++index) {
        const QRect tab = tabRect(index);
        if (x >= tab.left() && x <= tab.right())
            return index;
    }
    return -1;
}

void HomeTabStrip::onPress(int index, QMouseEvent* event)
{
    const QPoint at = m_widgets.at(index)->mapTo(this, event->position().toPoint());
    if (event->button() == Qt::LeftButton && closeRect(index).contains(at)) {
        // A press on the cross must not turn into a drag when the mouse moves on.
        m_pressed = -1;
        m_actions.close(index);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressed = index;
        m_pressAt = at;
        // Taken before select is called, which may lay the tabs out anew and move this one. The
        // offset keeps the drag image at the same place under the pointer.
        m_grabOffset = at.x() - tabRect(index).left();
    }
    // The right button selects too, so that the menu opened on release belongs to the selected
    // tab.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_actions.select(index);
}

void HomeTabStrip::onMove(int index, QMouseEvent* event)
{
    if (m_pressed != index || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = m_widgets.at(index)->mapTo(this, event->position().toPoint());
    if (m_dragged < 0) {
        // A single tab has nowhere to go, and a move shorter than the platform's drag distance is
        // still a click.
        if (count() < 2 || (at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragged = index;
        m_dragImage->setPixmap(dragImage(index));
        m_dragImage->resize(m_dragImage->pixmap().size());
        m_dragImage->show();
        m_dragImage->raise();
        m_actions.select(index);
    }
    // Sideways only, and never past the ends of the strip.
    const int x = std::clamp(at.x() - m_grabOffset, 0, std::max(width() - m_dragImage->width(), 0));
    m_dragImage->move(x, 0);
}

void HomeTabStrip::onRelease(int index, QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_actions.menu(index, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = -1;
    if (m_dragged < 0)
        return;
    // The drag state is cleared before any action runs, so a setTabs called from drop already
    // paints the tabs as at rest.
    const int from = std::exchange(m_dragged, -1);
    m_dragImage->hide();
    const QPoint at = m_widgets.at(index)->mapTo(this, event->position().toPoint());
    // Letting go outside the strip or past the last tab gives -1, which drops nothing.
    const int target = rect().contains(at) ? indexAt(at.x()) : -1;
    // Brings back the icon and name that the dragged tab left out, even when no drop follows.
    for (TabWidget* tab : m_widgets)
        tab->update();
    if (target >= 0 && target != from)
        m_actions.drop(from, target);
}

// Paints a picture as wide as the tab, without separator or close button. The name gets the width
// less 10 + 16 + 3 + 10 = 39 pixels: 120 of 159.
QPixmap HomeTabStrip::dragImage(int index) const
{
    const Tab& tab = m_tabs.at(index);
    const int width = tabRect(index).width();
    QPixmap image(width, kHeight);
    image.fill(QColor::fromRgba(kDragBackground));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIconAndName(painter, kDragGap, kDragIconGap, width - kDragGap - kIconSize - kDragIconGap - kDragGap, tab,
                     Qt::white);
    return image;
}
