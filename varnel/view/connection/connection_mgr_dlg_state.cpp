/*
 * Turns the flat list of stored rows into a tree and keeps rows, controller and selectedKey in
 * step while the dialog changes them. Rows are grouped by parentId, built recursively, sorted and
 * put under a root node made here. Nodes carry their ConnectionDbData in data, which the lookups
 * cast back. Controllers are replaced rather than changed, so a node pointer should not be kept
 * across such a change.
 */
#include "varnel/view/connection/connection_mgr_dlg_state.h"

#include <algorithm>

#include <QIcon>

namespace {

QIcon iconOf(const ConnectionDbData& row)
{
    if (row.isFolder())
        return QIcon(QStringLiteral(":/assets/images/folder.svg"));
    return QIcon(row.isDirectConnection() ? QStringLiteral(":/assets/images/to_unmanaged_device.svg")
                                          : QStringLiteral(":/assets/images/to_managed_device.svg"));
}

// The root gets a row of its own, so code that casts a node's data or asks isFolder needs no
// special case for it.
ConnectionDbData rootRow()
{
    ConnectionDbData row;
    row._id = ConnectionMgrDlgState::kRootId;
    row.name = QStringLiteral("Connections");
    row.type = ConnectionDbData::kFolder;
    return row;
}

} // namespace

const QString ConnectionMgrDlgState::kRootId = QStringLiteral("ROOT_FOLDER_ID");

// An empty parentId marks the top level. With A at the top, B under A and C under an id that was
// not loaded, the tree shows A and B but not C.
void ConnectionMgrDlgState::buildTreeNodes(const QList<ConnectionDbData>& loaded)
{
    QHash<QString, QStringList> children;
    for (const ConnectionDbData& row : loaded) {
        rows.insert(row._id, row);
        children[row.parentId].append(row._id);
    }
    QList<CVNode> top;
    for (const QString& id : children.value(QString()))
        top.append(buildTreeNode(id, children));
    sort(top);
    const ConnectionDbData root = rootRow();
    CVNode rootNode{.key = kRootId,
                    .label = root.name,
                    .children = top,
                    .expanded = true,
                    .parent = true,
                    .data = root,
                    .icon = iconOf(root)};
    // Passing selectedKey on keeps the selection over a reload, while folders open again because
    // nodes are built expanded.
    controller = TreeController({rootNode}, selectedKey);
}

// A row without children gets an empty list, which ends the recursion. A row whose id and parentId
// are both empty is in the top list and would be its own child; the check below stops that.
CVNode ConnectionMgrDlgState::buildTreeNode(const QString& id, const QHash<QString, QStringList>& children) const
{
    const ConnectionDbData& row = rows[id];
    QList<CVNode> nodes;
    // A row that names itself as its parent would never end.
    if (row._id != row.parentId) {
        for (const QString& child : children.value(id))
            nodes.append(buildTreeNode(child, children));
    }
    return {.key = row._id,
            .label = row.name,
            .children = nodes,
            .expanded = true,
            .parent = row.isFolder(),
            .data = row,
            .icon = iconOf(row)};
}

// Folders come first, then names by character code, so \"Zeta\" precedes \"alpha\".
bool ConnectionMgrDlgState::compare(const CVNode& a, const CVNode& b)
{
    if (a.parent != b.parent)
        return a.parent;
    return QString::compare(a.label, b.label, Qt::CaseSensitive) < 0;
}

void ConnectionMgrDlgState::sort(QList<CVNode>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), compare);
    for (CVNode& node : nodes)
        sort(node.children);
}

QString ConnectionMgrDlgState::getSelectFolderId() const
{
    const CVNode* node = selectedNode();
    if (!node)
        return {};
    const ConnectionDbData row = std::any_cast<ConnectionDbData>(node->data);
    // A connection at the top level gives an empty id, while the root itself gives kRootId;
    // storedParentId and reBuildConnectionName treat both as the top.
    return row.isFolder() ? row._id : row.parentId;
}

QString ConnectionMgrDlgState::storedParentId(const QString& folderId)
{
    return folderId == kRootId ? QString() : folderId;
}

// For the wanted name \"lab\", \"lab\" gives 0 and \"lab(3)\" gives 3; \"lab2\", \"lab()\" and
// \"lab(x)\" give -1, as does a number too large for int.
int ConnectionMgrDlgState::cacuNameIndex(const QString& name, const QString& wanted)
{
    if (name == wanted)
        return 0;
    if (!name.startsWith(wanted))
        return -1;
    const QString rest = name.mid(wanted.size());
    if (rest.size() < 3 || !rest.startsWith('(') || !rest.endsWith(')'))
        return -1;
    bool number = false;
    const int index = rest.mid(1, rest.size() - 2).toInt(&number);
    return number ? index : -1;
}

QString ConnectionMgrDlgState::reBuildConnectionName(const QString& wanted, const QString& folderId) const
{
    const CVNode* folder = controller.find(folderId.isEmpty() ? kRootId : folderId);
    if (!folder || folder->children.isEmpty())
        return wanted;
    // Gaps are not filled: \"lab\" and \"lab(3)\" lead to \"lab(4)\".
    int highest = -1;
    for (const CVNode& child : folder->children)
        highest = std::max(highest, cacuNameIndex(child.label, wanted));
    if (highest < 0)
        return wanted;
    return wanted + "(" + QString::number(highest + 1) + ")";
}

std::optional<ConnectionDbData> ConnectionMgrDlgState::rowOf(const QString& key) const
{
    const CVNode* node = controller.find(key);
    if (!node)
        return std::nullopt;
    return std::any_cast<ConnectionDbData>(node->data);
}

const CVNode* ConnectionMgrDlgState::selectedNode() const
{
    return controller.find(selectedKey);
}

void ConnectionMgrDlgState::select(const QString& key)
{
    // Kept apart from the controller because buildTreeNodes needs it for the next one.
    selectedKey = key;
    controller = controller.withSelectedKey(key);
}

void ConnectionMgrDlgState::replaceRow(const ConnectionDbData& row, bool relabel)
{
    // The node may have been removed while a dialog was open; nothing is then stored.
    const CVNode* node = controller.find(row._id);
    if (!node)
        return;
    rows.insert(row._id, row);
    CVNode::Changes changes{.data = std::any(row)};
    if (relabel)
        changes.label = row.name;
    controller = controller.replaced(row._id, node->copyWith(changes));
}

void ConnectionMgrDlgState::removeNode(const QString& key)
{
    // The selection is cleared in both places, so the next command does not look for the removed
    // node.
    controller = controller.removed(key).withSelectedKey(QString());
    selectedKey.clear();
}
