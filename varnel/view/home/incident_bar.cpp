/*
 * Shows the incident, message and share groups at the right end of the toolbar, as far as the
 * width allows. Changes of connections, selection or login go to m_state, whose callback runs
 * rebuild: the old groups are retired, new ones are built from the state and measured, and
 * fitGroups decides which of them show. A resize only repeats that last step with the stored
 * widths. The three group pointers are set together or are all null, which fitGroups relies on.
 */
#include "varnel/view/home/incident_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/login_status.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/home/incident_dropdown.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kIconSize = 20;
constexpr int kRefreshWidth = 26;
constexpr int kShareHeight = 24;
constexpr int kShareSpace = 6;

// The label has no parent yet; the layout it is added to gives it one.
QLabel* icon(const QString& name)
{
    auto* label = new QLabel();
    label->setPixmap(CvIcons::pixmap(name, {kIconSize, kIconSize}));
    label->setFixedSize(kIconSize, kIconSize);
    return label;
}

// These margins and gaps are part of the width the group is measured by: a group of three widgets
// needs 4 + 4 at the sides and 2 gaps of 4, so 16 pixels beyond its contents.
QHBoxLayout* groupRow(QWidget* group)
{
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    return row;
}

} // namespace

IncidentBar::IncidentBar(const HomeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_state(services, this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("incidentBar"));
    // The bar takes the width it is given; what does not fit is hidden, never pushed out.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_row = new QHBoxLayout(this);
    // Without this the layout would give the bar a minimum size from its groups, and it could not
    // become narrower than they are.
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // The stretch stays in front for good; groups are added after it and so sit at the right edge.
    m_row->addStretch(1);

    const auto follow = [this] { m_state.tabSelectChange(); };
    ConnectionMgr& connections = m_services.connectionMgr;
    connect(&connections, &ConnectionMgr::changed, this, follow);
    connect(&connections.listNotifier(), &ConnectionListNotifier::changed, this, follow);
    connect(&connections.selector(), &ConnectionSelector::changed, this, follow);
    connect(&m_services.loginStatus, &LoginStatus::changed, this, follow);
    // Brings in the state at the start. It has to follow the creation of m_row, which rebuild
    // uses.
    m_state.tabSelectChange();
}

void IncidentBar::rebuild()
{
    for (QWidget* group : {m_incidentGroup, m_messageGroup, m_shareGroup}) {
        // Null before the first build and whenever the previous rebuild stopped because incidents
        // could not be used.
        if (!group)
            continue;
        // Later: the rebuild may come from a control of the group itself.
        group->hide();
        // Taken out of the row at once, so the old group holds no space while it waits to be
        // deleted.
        m_row->removeWidget(group);
        group->deleteLater();
    }
    // The dropdowns and buttons die with their groups, so their pointers are cleared too. If
    // incidents cannot be used, the bar stays empty with all of them null.
    m_incidentGroup = m_messageGroup = m_shareGroup = nullptr;
    m_incidentDropdown = m_messageDropdown = nullptr;
    m_refreshButton = nullptr;
    m_shareButton = nullptr;
    if (!m_state.canUseIncident())
        return;
    m_incidentGroup = buildIncidentGroup();
    m_messageGroup = buildMessageGroup();
    m_shareGroup = buildShareGroup();
    for (QWidget* group : {m_incidentGroup, m_messageGroup, m_shareGroup})
        m_row->addWidget(group);
    // A group's width does not depend on the others being shown: all three are measured here.
    m_state.storeWidths(m_incidentGroup->sizeHint().width(), m_messageGroup->sizeHint().width(),
                        m_shareGroup->sizeHint().width());
    // Has to follow the storing of the widths, or the choice would be made with those of the
    // previous groups.
    fitGroups();
}

QWidget* IncidentBar::buildIncidentGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("incidentGroup"));
    QHBoxLayout* row = groupRow(group);
    row->addWidget(icon(QStringLiteral("incident")));
    row->addWidget(new QLabel(QStringLiteral("Incident:")));
    // Caption and items are handed over when the dropdown is built; a later change shows through a
    // rebuild, not by updating this one.
    m_incidentDropdown = new IncidentDropdown(m_state.incidentCaption(), m_state.buildIncidentMenuItems(),
                                              m_services.deviceIconMgr);
    m_incidentDropdown->setObjectName(QStringLiteral("incidentDropdown"));
    // The tooltip needs both a session and an incident on it; otherwise the dropdown has none.
    if (const Connection* shown = m_state.session(); shown && shown->incident())
        WidgetSpec::normalTooltip(m_incidentDropdown, IncidentBarState::getTooltipText(*shown->incident()));
    row->addWidget(m_incidentDropdown);
    return group;
}

QWidget* IncidentBar::buildMessageGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("messageGroup"));
    QHBoxLayout* row = groupRow(group);
    row->addWidget(icon(QStringLiteral("message")));
    m_messageDropdown = new IncidentDropdown(m_state.messageCaption(), m_state.buildMessageMenuItems(),
                                             m_services.deviceIconMgr);
    m_messageDropdown->setObjectName(QStringLiteral("messageDropdown"));
    row->addWidget(m_messageDropdown);
    m_refreshButton = new QToolButton();
    m_refreshButton->setObjectName(QStringLiteral("incidentRefresh"));
    m_refreshButton->setAutoRaise(true);
    m_refreshButton->setFixedWidth(kRefreshWidth);
    m_refreshButton->setIconSize({kIconSize, kIconSize});
    m_refreshButton->setIcon(CvIcons::icon(QStringLiteral("refresh_normal"), {kIconSize, kIconSize}));
    m_refreshButton->setFocusPolicy(Qt::NoFocus);
    // A refresh may lead to a rebuild that retires this very button, so the task works on m_state
    // and not on the button.
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { spawnGuarded(m_state.onRefrence()); });
    row->addWidget(m_refreshButton);
    return group;
}

// Space on all four sides makes the group 12 pixels wider than its button and 24 + 12 = 36 high.
QWidget* IncidentBar::buildShareGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("shareGroup"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(kShareSpace, kShareSpace, kShareSpace, kShareSpace);
    m_shareButton = new QPushButton(QStringLiteral("Share"));
    m_shareButton->setObjectName(QStringLiteral("incidentShare"));
    m_shareButton->setFixedHeight(kShareHeight);
    m_shareButton->setAutoDefault(false);
    m_shareButton->setFocusPolicy(Qt::NoFocus);
    QFont font = m_shareButton->font();
    font.setPointSize(13);
    m_shareButton->setFont(font);
    connect(m_shareButton, &QPushButton::clicked, this, [this] { spawnGuarded(m_state.onPublish()); });
    row->addWidget(m_shareButton);
    return group;
}

void IncidentBar::fitGroups()
{
    // A resize can arrive before the groups exist or while incidents cannot be used. One pointer
    // stands for all three.
    if (!m_shareGroup)
        return;
    // Hidden groups are kept, so widening the bar can show them again without building anything.
    const IncidentBarGroups fit = m_state.visibleGroups(width());
    m_incidentGroup->setVisible(fit.incident);
    m_messageGroup->setVisible(fit.message);
    m_shareGroup->setVisible(fit.share);
}

void IncidentBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGroups();
}
