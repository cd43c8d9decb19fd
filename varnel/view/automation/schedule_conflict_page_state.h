#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "varnel/net/schedule_rsp.h"

// The choices of the conflict page: Overwrite (true) or Skip for each clashing schedule, all
// Overwrite at first.
class ScheduleConflictPageState {
public:
    explicit ScheduleConflictPageState(QList<ScheduleConflict> conflicts);

    const QList<ScheduleConflict>& conflicts() const { return m_conflicts; }
    const QList<bool>& choices() const { return m_choices; }
    void setChoice(int index, bool overwrite);

    std::optional<int> highlighted;

    // The old and new settings of one conflict, for its tooltip; empty outside the list.
    QString getConflictTip(int index) const;

    static QString choiceText(bool overwrite);

private:
    QList<ScheduleConflict> m_conflicts;
    QList<bool> m_choices;
};
