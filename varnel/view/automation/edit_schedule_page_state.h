#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/net/schedule_rsp.h"

class LimitCmdMgr;

// The entry form of the schedule edit page: new commands with a description and a frequency, or a
// new description and frequency for one entry.
class EditSchedulePageState {
public:
    // New mode without an entry; edit mode with the entry being edited.
    EditSchedulePageState(QString deviceName, QList<ScheduleFrequency> frequencys,
                          std::optional<ScheduleCmdInfo> edited = std::nullopt);

    bool isNew() const { return !m_edited; }
    const QString& deviceName() const { return m_deviceName; }
    const QList<ScheduleFrequency>& frequencys() const { return m_frequencys; }
    QString title() const;
    // The edited entry's texts; empty in new mode.
    QString initialCommand() const;
    QString initialDescription() const;

    std::optional<int> chosen() const { return m_chosen; }
    void choose(int index);
    QString chosenName() const;
    // "Primary frequency for device <name> is every <interval>"; empty while none is chosen.
    QString frequencyLine() const;

    // The commands of the text: split at commas, trimmed, empty pieces and repeats (letter case
    // aside) dropped, in order.
    static QStringList splitCommands(const QString& text);

    struct Outcome {
        std::optional<QString> warning{}; // shown, and the page stays open
        QList<ScheduleCmdInfo> entries{};
    };
    // What OK leads to for the texts as they stand.
    Outcome onPressedOk(const QString& commandText, const QString& description, const LimitCmdMgr& limits) const;

private:
    QString m_deviceName;
    QList<ScheduleFrequency> m_frequencys;
    std::optional<ScheduleCmdInfo> m_edited;
    std::optional<int> m_chosen;
};
