#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "varnel/model/full_cmd_info.h"
#include "varnel/view/automation/device_type_view_controller.h"

// What the full-command editor holds: the mode chosen and the types; the text is the field's.
class FullCmdEditPageState {
public:
    FullCmdEditPageState(bool newMode, const FullCmdInfo& start);

    bool newMode() const { return m_newMode; }
    const QString& initialText() const { return m_initialText; }
    CommandModeType mode = CommandModeType::showCommand;
    DeviceTypeViewController controller;

    // One definition per distinct command of the text, the first line of each kept.
    QList<FullCmdInfo> getFullCmdList(const QString& text) const;
    // The definitions to close with, or the warning that keeps the editor open.
    struct Outcome {
        QList<FullCmdInfo> definitions;
        std::optional<QString> warning;
    };
    Outcome onPressedOk(const QString& text) const;

private:
    bool m_newMode;
    QString m_initialText;
};

// The request bodies of the list page's changes: upserts and deletes.
struct FullCmdCommit {
    QList<FullCmdInfo> upsert;
    QStringList deletes;

    // None when the definition did not change.
    static std::optional<FullCmdCommit> edit(const FullCmdInfo& before, const FullCmdInfo& after);
};
