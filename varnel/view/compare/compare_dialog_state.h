#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "varnel/compare/compare_controller.h"
#include "varnel/view/compare/compare_item.h"
#include "varnel/view/compare/compare_services.h"
#include "varnel/widget/cv/cv_menu_item.h"

class Connection;
class Terminal;

// A side menu's choice: an entry of the server list or of the local list.
struct CompareChoice {
    enum class List { server, local };
    List list = List::server;
    int index = 0;
};

// The compare dialog's model: the two sides' outputs, the baselines offered for them and the
// dialog's own compare.
class CompareDialogState : public QObject {
    Q_OBJECT
public:
    // The lists default to those of the session's compare pane.
    CompareDialogState(CompareServices services, QString uniqueId, CompareItem leftCommand = {},
                       std::optional<QList<LocalCmd>> localBaseineList = std::nullopt,
                       std::optional<QList<BaselineCmd>> serverBaseineList = std::nullopt, QObject* parent = nullptr);

    // Picks the opening pair, the older on the left, and compares it.
    QCoro::Task<> open();

    CompareController& controller() { return m_controller; }
    const QString& uniqueId() const { return m_uniqueId; }
    const QString& strCommand() const { return m_strCommand; }
    const CompareItem& leftCmd() const { return m_leftCmd; }
    const CompareItem& rightCmd() const { return m_rightCmd; }
    const QList<LocalCmd>& localBaseineList() const { return m_localBaseineList; }
    const QList<BaselineCmd>& serverBaseineList() const { return m_serverBaseineList; }
    // The session, while its tab is open.
    Connection* connection() const;

    // "N Changes", "Compareing..." or nothing; "Compare failed" after a failed compare.
    QString statusText() const;
    // The item of a side menu's choice; none outside the lists.
    CompareItem itemOf(CompareChoice choice) const;
    QString getCommandTitle(const CompareItem& item) const { return CompareItems::titleOf(item); }
    CompareItem getNextCommand(const CompareItem& item) const;

    QCoro::Task<std::optional<QString>> getCommandData(CompareItem item) const;
    QCoro::Task<> doCompare(CompareItem left, CompareItem right);
    QCoro::Task<> onSelectedCommandLeft(CompareChoice choice);
    QCoro::Task<> onSelectedCommandRight(CompareChoice choice);
    // The entries of a side's context menu over the selection of its terminal.
    QList<CVMenuItem> compareViewMenu(QWidget* context, Terminal& terminal);
    void onPressedNextdiff() { m_controller.gotoNextDiff(); }
    void onPressedPrediff() { m_controller.gotoPreDiff(); }

Q_SIGNALS:
    // The sides or the compare changed.
    void changed();

private:
    QCoro::Task<> onSelectedCommand(CompareViewSide side, CompareChoice choice);

    CompareServices m_services;
    QString m_uniqueId;
    CompareController m_controller;
    QString m_strCommand;
    CompareItem m_leftCmd;
    CompareItem m_rightCmd;
    QList<LocalCmd> m_localBaseineList;
    QList<BaselineCmd> m_serverBaseineList;
};
