#pragma once

#include <optional>

#include <QList>
#include <QObject>

#include "varnel/model/baseline_cmd.h"
#include "varnel/model/local_cmd.h"

// Which command record and which baseline the compare pane of one session has chosen. The pane
// replaces the lists whole, without a notification; the indexes stay as they were then, and one
// that lies outside its list designates nothing. At most one baseline, server or local, is chosen.
class ComparePaneController : public QObject {
    Q_OBJECT
public:
    explicit ComparePaneController(QObject* parent = nullptr);

    const QList<LocalCmd>& cmdList() const { return m_cmdList; }
    void setCmdList(QList<LocalCmd> list) { m_cmdList = std::move(list); }
    int selCmdIndex() const { return m_selCmdIndex; }
    const QList<BaselineCmd>& serverBaseineList() const { return m_serverBaseineList; }
    void setServerBaseineList(QList<BaselineCmd> list) { m_serverBaseineList = std::move(list); }
    int selServerIndex() const { return m_selServerIndex; }
    const QList<LocalCmd>& localBaseineList() const { return m_localBaseineList; }
    void setLocalBaseineList(QList<LocalCmd> list) { m_localBaseineList = std::move(list); }
    int selLocalIndex() const { return m_selLocalIndex; }

    void selectCommand(int index);
    // Also drops the local choice.
    void selectServerBaseline(int index);
    // Also drops the server choice.
    void selectLocalBaseline(int index);
    void deselectBaseline();

    std::optional<LocalCmd> selCmd() const;
    std::optional<BaselineCmd> selServerBaseline() const;
    std::optional<LocalCmd> selLocalBaselineCmd() const;

Q_SIGNALS:
    void changed();

private:
    QList<LocalCmd> m_cmdList;
    int m_selCmdIndex = -1;
    QList<BaselineCmd> m_serverBaseineList;
    int m_selServerIndex = -1;
    QList<LocalCmd> m_localBaseineList;
    int m_selLocalIndex = -1;
};
