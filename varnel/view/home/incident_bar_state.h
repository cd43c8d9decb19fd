#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include "varnel/net/incident_info.h"
#include "varnel/view/home/home_services.h"

class Connection;
class WebExeption;
class QWidget;

// What a device or map row of the incident drop-down does when chosen.
struct MenuItemValue {
    std::function<void()> action;
};

// One row of the incident bar's drop-downs as the state lays it out.
struct IncidentMenuRow {
    enum class Kind {
        text,      // a TextDivider: a section header (height 24, rules) or a message line (32)
        divider,   // a plain separator
        item,      // a device, map or runbook with its icon and check
        operation, // a command in plain text
    };
    Kind kind = Kind::text;
    QString text;    // as shown, cut where too long
    QString tooltip; // none when empty
    qreal height = 0;
    bool rules = false;
    QString icon;                    // an SVG of the package, for map and runbook items
    std::optional<int> deviceSubType; // device items: the icon of the sub type
    bool checked = false;
    std::function<void()> action;
};

// Which of the bar's three groups fit.
struct IncidentBarGroups {
    bool incident = false;
    bool message = false;
    bool share = false;

    bool operator==(const IncidentBarGroups&) const = default;
};

// The incident bar's session and measured widths, and all that its rows and buttons do. The
// session is followed by its unique id, so a closed tab leaves nothing dangling.
class IncidentBarState {
public:
    // rebuild redraws the bar; the bar is the context of boxes and screens.
    IncidentBarState(const HomeServices& services, QWidget* bar, std::function<void()> rebuild);

    // The one listener: follows the selected session and records its incident as the last used.
    void tabSelectChange();
    Connection* session() const;
    bool canUseIncident() const;

    QCoro::Task<> onConnectToIncident();
    QCoro::Task<> onSelectMapRunbook();
    QCoro::Task<> onAddDeviceToIncident();
    QCoro::Task<> onOpenInCorvane();
    QCoro::Task<> onPublish();
    QCoro::Task<> onRefrence();
    QCoro::Task<> onSelectDevice(SearchDeviceInfo device);
    QCoro::Task<> onSelectMap(IncidentMapInfo map);
    QCoro::Task<> onSelectRunbook(RunbookInfo runbook);
    void onIncidentMenuSelected(const MenuItemValue& value);

    // Opens an empty new map of the session's scope in the platform.
    QCoro::Task<> createAndOpenMapUrl(QString incidentId);
    // Nothing for an empty url; else the platform page with the incident id appended.
    QCoro::Task<> openMapUrl(QString url, QString incidentId);

    bool isDeviceInIncident() const;
    static QString getTooltipText(const IncidentInfo& incident);
    QList<IncidentMenuRow> buildIncidentMenuItems();
    QList<IncidentMenuRow> buildMessageMenuItems();
    // The drop-down's caption: the alias, or "None".
    QString incidentCaption() const;
    QString messageCaption() const;

    // The groups that fit in the width by the stored group widths.
    IncidentBarGroups visibleGroups(qreal width) const;
    static IncidentBarGroups visibleGroups(qreal width, qreal incident, qreal message, qreal share);
    // Stores the three groups' widths, measured together.
    void storeWidths(qreal incident, qreal message, qreal share);

    // A page address with ids in its query, each percent-encoded.
    static QString newMapUrl(const QString& tenantId, const QString& domainId, const QString& mapId);
    static QString withIncident(const QString& url, const QString& incidentId);

private:
    // Error boxes only while the bar is shown.
    QCoro::Task<> showError(WebExeption error);
    // Puts a reloaded incident back into its session, when the session still has that incident.
    void keepIncident(const QString& sessionId, const IncidentInfo& incident);

    HomeServices m_services;
    QPointer<QWidget> m_bar;
    std::function<void()> m_rebuild;
    QString m_sessionId; // empty: no session shown
    qreal m_incidentWidth = 0;
    qreal m_messageWidth = 0;
    qreal m_shareWidth = 0;
};
