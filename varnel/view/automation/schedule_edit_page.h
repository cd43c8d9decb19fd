#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include "varnel/view/automation/edit_schedule_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class CVTextField;
class LimitCmdMgr;
class PopupDropdown;
class QLabel;

// The dialog that takes new schedule entries, or a new description and frequency for one.
class ScheduleEditPage : public QWidget {
public:
    // New mode: the new entries, at least one; none for a cancel.
    static QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> askNew(QWidget* context, QString deviceName,
                                                                     QList<ScheduleFrequency> frequencys,
                                                                     const LimitCmdMgr& limits);
    // Edit mode: the entry with its typed command and the new description and frequency.
    static QCoro::Task<std::optional<ScheduleCmdInfo>> askEdit(QWidget* context, QString deviceName,
                                                               QList<ScheduleFrequency> frequencys,
                                                               ScheduleCmdInfo edited, const LimitCmdMgr& limits);

    ScheduleEditPage(EditSchedulePageState state, const LimitCmdMgr& limits,
                     DialogCloser<QList<ScheduleCmdInfo>> close);

    // The page in the kit's dialog frame, with its buttons.
    QWidget* framed();

private:
    static QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> ask(QWidget* context, EditSchedulePageState state,
                                                                  const LimitCmdMgr& limits);
    void onPressedOk();

    EditSchedulePageState m_state;
    const LimitCmdMgr& m_limits;
    DialogCloser<QList<ScheduleCmdInfo>> m_close;
    CVTextField* m_command;
    CVTextField* m_description;
    PopupDropdown* m_frequency;
    QLabel* m_frequencyLine;
};
