#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "varnel/model/connection_db_data.h"
#include "varnel/widget/cv/cv_node.h"
#include "varnel/widget/cv/tree_controller.h"

// The connection manager's tree over the saved rows, apart from the widgets: building and
// sorting it, the selected folder, and the numbering of new names.
class ConnectionMgrDlgState {
public:
    static const QString kRootId;

    // Rebuilds the tree from the rows as the store returned them; every folder is expanded.
    void buildTreeNodes(const QList<ConnectionDbData>& rows);
    // Folders first; then names by their UTF-16 code units, case-sensitive.
    static bool compare(const CVNode& a, const CVNode& b);
    static void sort(QList<CVNode>& nodes);

    // Empty with nothing selected; the selected folder's id, or the selected connection's parent.
    QString getSelectFolderId() const;
    // The numbered form of the name among the folder's direct children.
    QString reBuildConnectionName(const QString& wanted, const QString& folderId) const;
    static int cacuNameIndex(const QString& name, const QString& wanted);
    // The id under which the store keeps a folder: the root is the top level.
    static QString storedParentId(const QString& folderId);

    // The node's row, or none.
    std::optional<ConnectionDbData> rowOf(const QString& key) const;
    const CVNode* selectedNode() const;
    bool rootSelected() const { return selectedKey == kRootId; }

    void select(const QString& key);
    // After a rename or an edit: the node shows the row's name or holds the new row.
    void replaceRow(const ConnectionDbData& row, bool relabel);
    void removeNode(const QString& key);

    TreeController controller;
    // Matches no row at first, so that nothing is selected.
    QString selectedKey = QStringLiteral("\x01");
    QHash<QString, ConnectionDbData> rows;
    std::optional<ConnectionDbData> copied;

private:
    CVNode buildTreeNode(const QString& id, const QHash<QString, QStringList>& children) const;
};
