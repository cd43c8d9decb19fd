#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>

class Loger;

// Counts refusals by reason and logs them in summary, at most one line a second, so that a
// flood of them cannot roll the log's history away.
class RejectSummary {
public:
    static constexpr int kIntervalMs = 1000;

    // Each line is the prefix followed by the reasons with their counts.
    RejectSummary(Loger& log, QString prefix);

    void add(const QString& reason);

private:
    void write();

    Loger& m_log;
    QString m_prefix;
    // In the order the reasons first came up since the last line.
    QList<QPair<QString, int>> m_counts;
    QElapsedTimer m_sinceLine;
    QTimer m_timer;
};
