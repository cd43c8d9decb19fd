#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/mgr/execution_log_setting.h"
#include "varnel/widget/cv/dialog_closer.h"

class CVTextField;
class FileDialogs;
class QCheckBox;
class QLabel;
class QPushButton;

// "Execution Log": whether sessions write their plain-text log, and the folder. The dialog edits
// a working copy and gives it back on OK; its opener stores it.
class ExecutionLogDialog : public QWidget {
public:
    struct Services {
        FileDialogs& fileDialogs;
        // Shows the folder in the file manager; its reply is not used.
        std::function<QCoro::Task<std::optional<QString>>(QString path)> openFolder;
    };

    static QCoro::Task<std::optional<ExecutionLogSetting>> ask(QWidget* context, ExecutionLogSetting setting,
                                                              Services services);

    ExecutionLogDialog(const ExecutionLogSetting& setting, Services services, DialogCloser<ExecutionLogSetting> close);

    QWidget* framed();
    const ExecutionLogSetting& setting() const { return m_setting; }

    QCoro::Task<> onEnableChanged(bool enabled);
    void onExuctionLogFolderChange(const QString& text);
    QCoro::Task<> onBrowsePressed();
    QCoro::Task<> onOpenInExplorer();

    static const QString kConfirmText;

private:
    void initState(const ExecutionLogSetting& setting);
    void redraw();

    Services m_services;
    DialogCloser<ExecutionLogSetting> m_close;
    ExecutionLogSetting m_setting;
    QCheckBox* m_enable;
    QWidget* m_notice;
    CVTextField* m_folder;
    QPushButton* m_browse;
    QPushButton* m_openFolder;
};
