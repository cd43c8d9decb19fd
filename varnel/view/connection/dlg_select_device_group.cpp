/*
 * Shows the device groups as a tree with check boxes and closes with the ticked ids. The state
 * object holds ticks and expansion, while the check box controller and the tree's nodes are copies
 * made from it. A tick goes into the state first, and redraw then writes the result back to the
 * controller, the count and the tree. Expanding or tapping a node leaves the ticks alone and only
 * rebuilds the nodes.
 */
#include "varnel/view/connection/dlg_select_device_group.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

#include "varnel/widget/cv/check_box_controller.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr QSize kContentSize{420, 400};
constexpr QSize kIconSize{18, 18};
constexpr int kLabelLimit = 20;

} // namespace

QCoro::Task<std::optional<DlgSelectDeviceGroup::Result>> DlgSelectDeviceGroup::ask(QWidget* context,
                                                                                  QList<DeviceGroupTree> groups)
{
    const auto build = [&groups](DialogCloser<Result> close) {
        return (new DlgSelectDeviceGroup(groups, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

DlgSelectDeviceGroup::DlgSelectDeviceGroup(const QList<DeviceGroupTree>& groups, DialogCloser<Result> close)
    : m_state(groups)
    , m_close(close)
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("dlgSelectDeviceGroup"));
    setFixedSize(kContentSize);
    // The callbacks hold a guarded pointer because the check box controller is shared with the
    // tree view; a call that comes after this widget is gone does nothing.
    QPointer<DlgSelectDeviceGroup> self(this);
    m_checks = std::make_shared<CheckBoxController>([self](const QString& key, bool checked) {
        if (self)
            self->onGroupSelectChange(key, checked);
    });
    m_count->setObjectName(QStringLiteral("selectedCount"));
    m_tree = new CVTreeView(
        buildController(),
        [self](const QString& key, bool expanded) {
            if (self)
                self->onExpansionChanged(key, expanded);
        },
        [self](const QString& key) {
            if (self)
                self->onNodeTap(key);
        },
        {.checkBoxController = m_checks, .maxLabelLen = kLabelLimit}, this);
    m_tree->setObjectName(QStringLiteral("deviceGroupTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);
    layout->addWidget(m_count);
    layout->addWidget(m_tree, 1);
    // Sets the first count text and ticks. It must come last, since it uses the controller, the
    // label and the tree.
    redraw();
}

DlgSelectDeviceGroup::~DlgSelectDeviceGroup() = default;

QWidget* DlgSelectDeviceGroup::framed()
{
    // "Cancel" and the close button work on a copy of the closer, so they don't need this widget;
    // "OK" does, as it reads the ticks.
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(this, QStringLiteral("Device Group"),
                                     {.actions = UtilWidgets::okCancelButtons(cancel, [this] { onSubmit(); }),
                                      .onPressedClose = cancel});
}

TreeController DlgSelectDeviceGroup::buildController() const
{
    const auto& nodes = m_state.nodes();
    const QIcon folder = CvIcons::icon(QStringLiteral("folder"), kIconSize);
    const QIcon group = CvIcons::icon(QStringLiteral("device_group"), kIconSize);
    // A std::function, because the lambda has to call itself for the children. Its captures by
    // reference hold, as it is not used after this method returns.
    const std::function<CVNode(int)> build = [&](int index) {
        const DlgSelectDeviceGroupState::Node& node = nodes[index];
        // The root carries no group and counts as a folder, so it gets the folder icon.
        const bool isFolder = !node.group || node.group->isFolder;
        CVNode built{.key = node.key, .label = node.label, .expanded = node.expanded, .parent = isFolder,
                     .icon = isFolder ? folder : group};
        if (node.group)
            built.data = *node.group;
        for (const int child : node.children)
            built.children.append(build(child));
        return built;
    };
    // Index 0 is the root, which the state adds first. The tapped key is passed along so that the
    // highlight survives each rebuild.
    return TreeController({build(0)}, m_selectedKey);
}

void DlgSelectDeviceGroup::onGroupSelectChange(const QString& key, bool ticked)
{
    m_state.onGroupSelectChange(key, ticked);
    redraw();
}

void DlgSelectDeviceGroup::onExpansionChanged(const QString& key, bool expanded)
{
    qDebug().noquote() << (expanded ? "Expanded" : "Collapsed") + QStringLiteral(": ") + key;
    // The state must change before the rebuild, which reads the expansion from it.
    m_state.setExpanded(key, expanded);
    m_tree->setController(buildController());
}

void DlgSelectDeviceGroup::onNodeTap(const QString& key)
{
    qDebug().noquote() << QStringLiteral("Selected: ") + key;
    m_selectedKey = key;
    m_tree->setController(buildController());
}

void DlgSelectDeviceGroup::redraw()
{
    // Every node is written, not just the clicked one: ticking the last open child of a folder
    // also ticks the folder, and perhaps the root.
    for (const auto& node : m_state.nodes())
        m_checks->setNodeSelected(node.key, m_state.isTicked(node.key));
    // Folders are not counted: ticking a folder that holds three plain groups shows "3 Selected".
    m_count->setText(QString::number(m_state.selectedCount()) + QStringLiteral(" Selected"));
    m_tree->setController(buildController());
    m_tree->tree()->viewport()->update();
}

void DlgSelectDeviceGroup::onSubmit()
{
    m_close(m_state.getSelectedDeviceGroupIds());
}
