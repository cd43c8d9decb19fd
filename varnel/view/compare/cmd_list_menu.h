#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include "varnel/view/compare/compare_services.h"

class ComparePaneController;
class QMenu;
class QPushButton;

// The "Command: " drop-down of the compare pane: the record of the session on the left of the
// compare, a choice among its latest records, and the functions on the session's records.
class CmdListMenu : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(bool indexChanged, bool commandChanged)> onSelect;
        std::function<void()> onLoadData;
        std::function<void()> onSaved;
        std::function<void()> onSchedule;
        std::function<void()> onViewCliRecord;
    };

    static constexpr int kSaveId = 1001;
    static constexpr int kScheduleId = 1002;
    static constexpr int kViewRecordsId = 1003;
    // The latest records the menu reaches, and those it lists directly.
    static constexpr int kReach = 100;
    static constexpr int kShown = 15;
    static constexpr int kMoreDelayMs = 300;

    CmdListMenu(CompareServices services, QString uniqueId, ComparePaneController& controller, Handlers handlers,
                QWidget* parent = nullptr);

    std::optional<LocalCmd> selCmd() const;
    // "Select", or the command cut to 20 characters, two blanks and the time.
    QString makeValue() const;
    QString tips() const;
    QPushButton* valueButton() const { return m_value; }
    // The open menu as it is built now.
    QMenu* buildValue();
    QCoro::Task<> onSelectedMenuItem(int id);
    QCoro::Task<> onMenuSelectCmd(int index);
    QCoro::Task<> onMenuSaveCmd();

private:
    void onControllerNofity();
    void rebuild();
    void addCmdItem(QMenu& menu, int index);
    void finishSelect(std::optional<QString> before, bool indexChanged);

    CompareServices m_services;
    QString m_uniqueId;
    ComparePaneController& m_controller;
    Handlers m_handlers;
    QPushButton* m_value = nullptr;
    QMenu* m_menu = nullptr;
};
