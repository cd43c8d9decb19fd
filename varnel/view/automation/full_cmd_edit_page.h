#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include "varnel/view/automation/full_cmd_edit_page_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class CVTextField;
class DeviceIconMgr;
class DeviceTypeMgr;
class PopupDropdown;
class QLabel;
class QVBoxLayout;

// The editor of one full-command definition, or of several new ones, one command per line.
class FullCmdEditPage : public QWidget {
public:
    // New mode: at least one definition; edit mode: the one edited; none when cancelled.
    static QCoro::Task<std::optional<QList<FullCmdInfo>>> ask(QWidget* context, bool newMode, FullCmdInfo start,
                                                              const DeviceTypeMgr& types, const DeviceIconMgr& icons);

    FullCmdEditPage(bool newMode, const FullCmdInfo& start, const DeviceTypeMgr& types, const DeviceIconMgr& icons,
                    DialogCloser<QList<FullCmdInfo>> close);
    QWidget* framed();

    FullCmdEditPageState& state() { return m_state; }

private:
    void onPressedOk();
    // The counter and the type list follow the controller.
    void redraw();

    FullCmdEditPageState m_state;
    const DeviceTypeMgr& m_types;
    const DeviceIconMgr& m_icons;
    DialogCloser<QList<FullCmdInfo>> m_close;
    CVTextField* m_command;
    PopupDropdown* m_mode;
    QLabel* m_counter;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listHolder;
};
