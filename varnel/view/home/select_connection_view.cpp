/*
 * Shows the open sessions as a checklist in a see-through layer over the window and edits a list
 * of their ids. A toggle changes only m_info.ids; rebuild() then makes the rows anew from that
 * list and the connection manager, so the ids alone decide what is ticked. place() follows,
 * because the box's height may have changed and its bottom must stay on the chooser's top. When
 * the layer closes, the ids go to the caller's callback.
 */
#include "varnel/view/home/select_connection_view.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/string_helper.h"
#include "varnel/view/home/connection_tooltip.h"
#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kIndentLeft = 25;
constexpr int kIndentRight = 10;
constexpr std::chrono::milliseconds kSlide{100};

} // namespace

// The view is the context of the closed connection, so done is not called once the view has been
// destroyed.
SelectConnectionView* SelectConnectionView::open(QPoint position, SelectConnectionInfo info,
                                                 const HomeServices& services, QWidget* context, Done done)
{
    DialogEntry* entry =
        DialogHost::of(context).push({.dim = Qt::transparent, .closeByOutside = true, .centred = false, .fade = false});
    auto* view = new SelectConnectionView(position, std::move(info), services);
    view->m_close = [entry] { entry->dismiss(); };
    entry->setContent(view);
    // Any way of closing hands back the list as edited.
    QObject::connect(entry, &DialogEntry::closed, view, [view, done] { done(view->info()); });
    return view;
}

SelectConnectionView::SelectConnectionView(QPoint position, SelectConnectionInfo info, const HomeServices& services,
                                           QWidget* parent)
    : QWidget(parent)
    , m_position(position)
    , m_info(std::move(info))
    , m_services(services)
{
    setObjectName(QStringLiteral("selectConnectionView"));
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("selectConnectionBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#selectConnectionBox { background: white; border-radius: 4px; }"
                                        "QCheckBox:hover { background: #AAD7F1; }"));
    auto* shadow = new QGraphicsDropShadowEffect(m_box);
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 0);
    m_box->setGraphicsEffect(shadow);
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(10, 10, 10, 10);
    m_rows->setSpacing(2);
    rebuild();
}

// An empty pick is never "all", even with no session open. Otherwise the id of each open session
// must be in the list and other ids are passed over: with a and b open, [b, x, a] counts as all
// and [a, x] does not.
bool SelectConnectionView::isAllConnection(const SelectConnectionInfo& info, const ConnectionMgr& connections)
{
    if (info.ids.isEmpty())
        return false;
    for (int index = 0; index < connections.count(); ++index) {
        if (!info.ids.contains(connections.at(index).data().uniqueId()))
            return false;
    }
    return true;
}

// Clears the list either way, so ticking gives the ids in the manager's order and drops those of
// sessions no longer open.
void SelectConnectionView::onCheckAll(bool ticked)
{
    m_info.ids.clear();
    if (ticked) {
        const ConnectionMgr& connections = m_services.connectionMgr;
        for (int index = 0; index < connections.count(); ++index)
            m_info.ids.append(connections.at(index).data().uniqueId());
    }
    rebuild();
}

void SelectConnectionView::onCheckConnection(int index, bool ticked)
{
    const ConnectionMgr& connections = m_services.connectionMgr;
    // The toggle arrives queued, so the index is checked against the count of sessions at this
    // moment.
    if (index < 0 || index >= connections.count())
        return;
    const QString id = connections.at(index).data().uniqueId();
    // An id is added once, at the end. With a, b and c open, unticking index 1 turns [a, b, c]
    // into [a, c], and the rebuild unticks "All Connections" as well.
    if (ticked && !m_info.ids.contains(id))
        m_info.ids.append(id);
    else if (!ticked)
        m_info.ids.removeAll(id);
    rebuild();
}

void SelectConnectionView::rebuild()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; the check box inside an
        // indent goes with it.
        delete item->widget();
        delete item;
    }
    auto* all = new QCheckBox(QStringLiteral("All Connections"), m_box);
    all->setObjectName(QStringLiteral("selectAllConnections"));
    all->setChecked(isAllConnection());
    // Queued, because the handler rebuilds the rows and deletes this very check box; a direct call
    // would destroy the sender while it is still emitting. The tick is set before connecting, so
    // making the rows causes no edit.
    connect(all, &QCheckBox::toggled, this, [this](bool ticked) { onCheckAll(ticked); }, Qt::QueuedConnection);
    m_rows->addWidget(all);
    const ConnectionMgr& connections = m_services.connectionMgr;
    for (int index = 0; index < connections.count(); ++index) {
        const ConnectionData& data = connections.at(index).data();
        auto* indent = new QWidget(m_box);
        auto* indented = new QHBoxLayout(indent);
        indented->setContentsMargins(kIndentLeft, 0, kIndentRight, 0);
        auto* row = new QCheckBox(StringHelper::ellipses(data.name, kNameLength), indent);
        indented->addWidget(row);
        row->setObjectName("selectConnection" + QString::number(index));
        row->setChecked(m_info.ids.contains(data.uniqueId()));
        WidgetSpec::normalTooltip(indent, connectionTooltip(data));
        if (data.isLocal) {
            row->setIcon(QIcon(QStringLiteral(":/assets/images/to_unmanaged_device.svg")));
            row->setIconSize(QSize(20, 20));
        } else {
            row->setIcon(QIcon(QPixmap::fromImage(m_services.deviceIconMgr.getImageBySubType(data.subType))));
            row->setIconSize(QSize(25, 25));
        }
        connect(row, &QCheckBox::toggled, this, [this, index](bool ticked) { onCheckConnection(index, ticked); },
                Qt::QueuedConnection);
        m_rows->addWidget(indent);
    }
    m_box->adjustSize();
    place();
}

void SelectConnectionView::place()
{
    // The box ends just above the chooser, its bottom on the chooser's top; it rises there from
    // the chooser's top at an even speed.
    const QPoint local = mapFromGlobal(m_position);
    // With the chooser's top at (200, 700) and a box 180 high, the box ends at (200, 520).
    const QPoint end(local.x(), local.y() - m_box->height());
    // While the slide runs only its end is moved, so a rebuild midway does not cut it short. The
    // pointer turns null when the finished animation deletes itself.
    if (m_slide) {
        m_slide->setEndValue(end);
        return;
    }
    const std::chrono::milliseconds duration = Animations::duration(kSlide);
    // Before the view is visible, and when the duration is zero, the box goes straight to its end.
    if (!m_slid && isVisible() && duration.count() > 0) {
        m_slid = true;
        m_slide = new QPropertyAnimation(m_box, "pos", this);
        m_slide->setDuration(static_cast<int>(duration.count()));
        m_slide->setStartValue(local);
        m_slide->setEndValue(end);
        m_box->move(local);
        m_slide->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    m_box->move(end);
}

void SelectConnectionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place();
}

void SelectConnectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SelectConnectionView::mousePressEvent(QMouseEvent* event)
{
    // A view made without open() has no close action, so a press outside its box does nothing.
    if (!m_box->geometry().contains(event->position().toPoint()) && m_close)
        m_close();
}
