#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "varnel/view/automation/schedule_page_state.h"
#include "varnel/view/automation/schedule_services.h"
#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/pointer_details.h"

class QLabel;
class QPushButton;
class ScheduleTable;

// The modal page in which the user lists commands that the platform is to collect from the
// session's device on a schedule, and submits them.
class SchedulePage : public QWidget {
public:
    // Opens the page for the session with that unique id; completes once it has closed.
    static QCoro::Task<> show(QWidget* context, QString connectionId, QString initialCommand,
                              ScheduleServices services);

    // The page over a state as it stands; show() fills it from the server.
    SchedulePage(QString connectionId, SchedulePageState state, ScheduleServices services,
                 DialogCloser<bool> close);

    const SchedulePageState& state() const { return m_state; }
    // The page in the kit's dialog frame, with its buttons.
    QWidget* framed();

    QCoro::Task<> query(QString initialCommand);
    QCoro::Task<> onPressedButtonNew();
    QCoro::Task<> onPressedButtonEdit();
    QCoro::Task<> onPressedButtonDelete();
    QCoro::Task<> onPressedButtonSubmit();
    QCoro::Task<> onPressedUrl();

    // The notification of a done submission, with its link into the schedule manager.
    static QCoro::Task<> showSuccessfulNotification(QWidget* context, std::function<void()> openManager);

private:
    std::shared_ptr<const ConnectionData> session() const;
    // The session's tenant and domain go with the next call.
    void scopeTo(const ConnectionData& connection);
    QCoro::Task<bool> queryFrequencys();
    QCoro::Task<> queryTaskCount();
    void setFullCommand(const ConnectionData& connection);
    QCoro::Task<> showMenu(PointerDetails details);
    // Submit is held back, and shown so, while a submission runs.
    void setSubmitting(bool submitting);
    void redraw();

    QString m_connectionId;
    SchedulePageState m_state;
    ScheduleServices m_services;
    DialogCloser<bool> m_close;
    QLabel* m_hint;
    ScheduleTable* m_table;
    QPointer<QPushButton> m_submit;
    bool m_submitting = false;
};
