#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include "varnel/view/automation/schedule_conflict_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class ScheduleTable;

// Shows the commands whose schedules clash with ones the server holds and takes Overwrite or Skip
// for each.
class ScheduleConflictPage : public QWidget {
public:
    // One choice per conflict in their order (true = Overwrite); none for a cancel.
    static QCoro::Task<std::optional<QList<bool>>> ask(QWidget* context, QList<ScheduleConflict> conflicts);

    explicit ScheduleConflictPage(QList<ScheduleConflict> conflicts);

    const ScheduleConflictPageState& state() const { return m_state; }
    static QWidget* framed(ScheduleConflictPage* page, DialogCloser<QList<bool>> close);

private:
    void build();
    QWidget* conflictCell(int index) const;
    QWidget* actionCell(int index);

    ScheduleConflictPageState m_state;
    ScheduleTable* m_table;
};
