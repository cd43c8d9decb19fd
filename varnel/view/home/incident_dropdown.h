#pragma once

#include <QAbstractButton>
#include <QList>
#include <QMenu>
#include <QPointer>

#include "varnel/view/home/incident_bar_state.h"

class DeviceIconMgr;
class QLabel;

// A caption with the kit's drop-down arrow; pressing it opens its rows as a menu below it, or
// closes the menu when it is open. The rows are fixed when it is made.
class IncidentDropdown : public QAbstractButton {
    Q_OBJECT
public:
    IncidentDropdown(const QString& caption, QList<IncidentMenuRow> rows, const DeviceIconMgr& icons,
                     QWidget* parent = nullptr);

    const QList<IncidentMenuRow>& rows() const { return m_rows; }
    // The open menu, or null.
    QMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggleMenu();
    QWidget* rowView(const IncidentMenuRow& row, QMenu* menu) const;

    QList<IncidentMenuRow> m_rows;
    const DeviceIconMgr& m_icons;
    QLabel* m_caption;
    QPointer<QMenu> m_menu;
};
