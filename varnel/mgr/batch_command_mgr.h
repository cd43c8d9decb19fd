#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The state of the batch command bar: shown or not, which sessions its commands go to, and the
// commands sent from it this run.
class BatchCommandMgr : public QObject {
    Q_OBJECT
public:
    bool enabled() const { return m_enabled; }
    bool allConnections() const { return m_allConnections; }
    // The unique ids of the chosen sessions, used while allConnections() is false; the bar edits them.
    QStringList& selectedIds() { return m_selectedIds; }
    // Sent commands, oldest first; the bar reads and may replace them.
    QStringList& history() { return m_history; }
    int historyIndex() const { return m_historyIndex; }

    void setEnable(bool enabled);
    // Sending to all sessions forgets the chosen ones; notifies nobody.
    void setAllConnection(bool all);
    // Records a trimmed command unless it is empty or repeats the last one.
    void addHistorySent(const QString& command);
    // Ignored outside 0..history length; the length means after the last entry.
    void setHistoryIndex(int index);

Q_SIGNALS:
    void changed();

private:
    bool m_enabled = false;
    bool m_allConnections = true;
    QStringList m_selectedIds;
    QStringList m_history;
    int m_historyIndex = 0;
};
