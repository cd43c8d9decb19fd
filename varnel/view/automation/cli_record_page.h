#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "varnel/view/automation/save_cmd_services.h"
#include "varnel/view/automation/schedule_services.h"
#include "varnel/view/automation/view_command_page.h"

class CliRecordModel;
class FullCmdMgr;
class LocalCmdDb;
class QLabel;
class QMenu;
class QTableView;
class SearchBox;
class UtilFunctions;

// What the records page uses, handed in by whoever opens it.
struct CliRecordServices {
    ScheduleServices schedule;
    SaveCmdServices save;
    ViewCommandServices view;
    LocalCmdDb& localCmdDb;
    UtilFunctions& utilFunctions;
    // Read again once the page has added definitions.
    FullCmdMgr& fullCmdMgr;
};

// The dialog that lists the outputs a session recorded, newest first, with a search over the
// commands and the actions on one record.
class CliRecordPage : public QWidget {
public:
    static constexpr int kListCount = 1000;

    // Opens the page for the session with that unique id; completes once it has closed.
    static QCoro::Task<> show(QWidget* context, QString connectionId, CliRecordServices services);

    CliRecordPage(QString connectionId, CliRecordServices services);
    QWidget* framed();

    QCoro::Task<> load();
    void search(const QString& text);
    QString counter() const;
    CliRecordModel& model() const { return *m_model; }
    QTableView* table() const { return m_table; }
    // The menu of the selected record, as the right click shows it.
    QMenu* contextMenu();
    std::optional<int> selectedRow() const;

    QCoro::Task<> onViewData();
    QCoro::Task<> onAddFullCommand();
    QCoro::Task<> onSaveCommand();
    QCoro::Task<> onSchedule();

private:
    std::shared_ptr<const ConnectionData> session() const;
    QString typeOf(const QString& command) const;
    // The selected record's output, read from the store when not read yet.
    QCoro::Task<> readSelectedData();

    QString m_connectionId;
    CliRecordServices m_services;
    CliRecordModel* m_model;
    QLabel* m_counter;
    SearchBox* m_search;
    QTableView* m_table;
};
