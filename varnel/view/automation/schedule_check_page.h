#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include "varnel/net/schedule_rsp.h"
#include "varnel/widget/cv/dialog_closer.h"

class ScheduleTable;

// Asks whether the tenant's full commands are to replace the typed ones they were found for.
class ScheduleCheckPage : public QWidget {
public:
    // True for "Execute", false for "No", none for a cancel.
    static QCoro::Task<std::optional<bool>> ask(QWidget* context, QList<ScheduleCmdInfo> proposals,
                                                QString deviceTypeName);

    ScheduleCheckPage(QList<ScheduleCmdInfo> proposals, QString deviceTypeName);

    static QWidget* framed(ScheduleCheckPage* page, DialogCloser<bool> close);

private:
    void build();

    QList<ScheduleCmdInfo> m_proposals;
    QString m_deviceTypeName;
    std::optional<int> m_highlighted;
    ScheduleTable* m_table;
};
