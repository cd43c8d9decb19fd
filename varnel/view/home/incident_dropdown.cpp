/*
 * Draws a caption button with an arrow and opens a menu made from IncidentMenuRow values. A press
 * runs toggleMenu, which closes an open menu or builds a new one, with rowView making the widget
 * for each row that is not a divider. A click on a row closes the menu and queues the row's action
 * for the event loop. The rows are fixed at construction, so changed content needs a new button.
 */
#include "varnel/view/home/incident_dropdown.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/view/home/text_divider.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kRowHeight = 30;
constexpr int kIconSize = 20;
constexpr int kCheckSize = 16;

// A chosen row of a menu: highlighted under the pointer; a click closes the menu, then runs the
// action once the click is over, since the action may rebuild the bar that owns the menu.
class MenuRowView : public QWidget {
public:
    MenuRowView(std::function<void()> action, QMenu* menu)
        : m_action(std::move(action))
        , m_menu(menu)
    {
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse test in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(kRowHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), underMouse() ? WidgetSpec::listSelectionBackcolor() : QColor(Qt::white));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Dragging off the row before letting go cancels the choice, and the menu stays open.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        if (m_menu)
            m_menu->close();
        // Queued on the application object, not on this row: the row is deleted with its menu, and
        // a call queued on it would be dropped. The queued call holds its own copy of the action.
        if (m_action)
            QMetaObject::invokeMethod(qApp, m_action, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_action;
    QPointer<QMenu> m_menu;
};

// Sizes the label in device-independent units, so a 40-pixel pixmap with a pixel ratio of 2 takes
// 20 units. The label has no parent until a layout takes it.
QLabel* picture(const QPixmap& pixmap)
{
    auto* label = new QLabel();
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    return label;
}

} // namespace

IncidentDropdown::IncidentDropdown(const QString& caption, QList<IncidentMenuRow> rows, const DeviceIconMgr& icons,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_rows(std::move(rows))
    , m_icons(icons)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(2);
    m_caption = new QLabel(caption, this);
    row->addWidget(m_caption);
    row->addWidget(UtilWidgets::dropdownIcon());
    // Lets presses on the caption or arrow reach the button itself. It must follow the addWidget
    // calls, since the arrow becomes a child only through the layout.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::pressed, this, &IncidentDropdown::toggleMenu);
}

// The fixed size policy makes this hint the button's actual size in a layout, so it has to come
// from the caption and arrow.
QSize IncidentDropdown::sizeHint() const
{
    return layout()->sizeHint();
}

void IncidentDropdown::paintEvent(QPaintEvent*)
{
    if (!underMouse())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 16));
}

void IncidentDropdown::toggleMenu()
{
    if (m_menu && m_menu->isVisible()) {
        m_menu->close();
        return;
    }
    // No rows, no menu: a press then does nothing.
    if (m_rows.isEmpty())
        return;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("incidentMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The press on this button that closes the menu must not open it again.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    for (const IncidentMenuRow& row : m_rows) {
        if (row.kind == IncidentMenuRow::Kind::divider) {
            m_menu->addSeparator();
            continue;
        }
        // The action owns its default widget and the menu owns the action, so deleting the menu on
        // close frees the rows too.
        auto* action = new QWidgetAction(m_menu);
        action->setDefaultWidget(rowView(row, m_menu));
        m_menu->addAction(action);
    }
    // QRect's bottom is its last pixel row, so the added 1 puts the menu just below: a button 24
    // high has its bottom at 23 and the menu at 24. popup returns at once, without waiting for a
    // choice.
    m_menu->popup(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
}

// Dividers are handled by toggleMenu and do not get here. Text rows become a TextDivider and
// cannot be clicked; for the others a device sub type takes precedence over a named icon, and with
// neither the text starts at the left margin.
QWidget* IncidentDropdown::rowView(const IncidentMenuRow& row, QMenu* menu) const
{
    if (row.kind == IncidentMenuRow::Kind::text)
        return new TextDivider(row.height, row.text, row.rules, row.tooltip);
    auto* view = new MenuRowView(row.action, menu);
    auto* line = new QHBoxLayout(view);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(6);
    if (row.deviceSubType)
        line->addWidget(picture(QPixmap::fromImage(m_icons.getImageBySubType(*row.deviceSubType, kIconSize, kIconSize))));
    else if (!row.icon.isEmpty())
        line->addWidget(picture(CvIcons::pixmap(row.icon, {kIconSize, kIconSize})));
    auto* text = new QLabel(row.text);
    QFont font = text->font();
    font.setPointSize(14);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: black;"));
    // The stretch gives the text all spare width, which keeps the check at the right edge.
    line->addWidget(text, 1);
    if (row.checked)
        line->addWidget(picture(CvIcons::pixmap(QStringLiteral("successful"), {kCheckSize, kCheckSize})));
    if (!row.tooltip.isEmpty())
        WidgetSpec::normalTooltip(view, row.tooltip);
    return view;
}
