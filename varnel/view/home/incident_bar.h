#pragma once

#include <QWidget>

#include "varnel/view/home/incident_bar_state.h"

class IncidentDropdown;
class QHBoxLayout;
class QPushButton;
class QToolButton;

// The right end of the toolbar: the selected server session's incident, its messages and the
// Share button, while someone is logged in. Groups that do not fit are left out, the message
// group first, then the incident group, the Share button last.
class IncidentBar : public QWidget {
    Q_OBJECT
public:
    explicit IncidentBar(const HomeServices& services, QWidget* parent = nullptr);

    IncidentBarState& state() { return m_state; }
    // The groups and controls of the last build; null when the bar is empty.
    QWidget* incidentGroup() const { return m_incidentGroup; }
    QWidget* messageGroup() const { return m_messageGroup; }
    QWidget* shareGroup() const { return m_shareGroup; }
    IncidentDropdown* incidentDropdown() const { return m_incidentDropdown; }
    IncidentDropdown* messageDropdown() const { return m_messageDropdown; }
    QToolButton* refreshButton() const { return m_refreshButton; }
    QPushButton* shareButton() const { return m_shareButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* buildIncidentGroup();
    QWidget* buildMessageGroup();
    QWidget* buildShareGroup();
    // Shows the groups that fit by the measured widths.
    void fitGroups();

    HomeServices m_services;
    IncidentBarState m_state;
    QHBoxLayout* m_row;
    QWidget* m_incidentGroup = nullptr;
    QWidget* m_messageGroup = nullptr;
    QWidget* m_shareGroup = nullptr;
    IncidentDropdown* m_incidentDropdown = nullptr;
    IncidentDropdown* m_messageDropdown = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QPushButton* m_shareButton = nullptr;
};
