/*
 * Keeps ticks and expansion in one state object and makes a new tree controller from it after each
 * change. The check box controller only mirrors the ticks for display.
 */
#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "varnel/view/connection/dlg_select_device_group_state.h"
#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/tree_controller.h"

class CheckBoxController;
class CVTreeView;
class QLabel;

// The device-group picker ("Device Group"): the tree with a check box on every node; "OK" gives
// the ticked groups' ids.
class DlgSelectDeviceGroup : public QWidget {
public:
    using Result = QStringList;

    // An empty list means "OK" with no group ticked; no value means that the dialog was cancelled.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, QList<DeviceGroupTree> groups);

    DlgSelectDeviceGroup(const QList<DeviceGroupTree>& groups, DialogCloser<Result> close);
    ~DlgSelectDeviceGroup() override;

    QWidget* framed();
    const DlgSelectDeviceGroupState& state() const { return m_state; }
    CVTreeView* treeView() const { return m_tree; }

    void onGroupSelectChange(const QString& key, bool ticked);
    void onExpansionChanged(const QString& key, bool expanded);
    void onSubmit();

private:
    TreeController buildController() const;
    void onNodeTap(const QString& key);
    void redraw();

    DlgSelectDeviceGroupState m_state;
    DialogCloser<Result> m_close;
    std::shared_ptr<CheckBoxController> m_checks;
    // The tapped node's key, unrelated to the ticks. It is kept here because each rebuild replaces
    // the tree controller.
    std::optional<QString> m_selectedKey;
    QLabel* m_count;
    CVTreeView* m_tree;
};
