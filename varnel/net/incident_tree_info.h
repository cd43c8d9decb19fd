#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "varnel/util/json_util.h"

// One folder of the tree in which incidents are filed. Folders own their children; parent points
// back up and is null at the root.
class IncidentTreeInfo {
public:
    int folderType = 0;
    QString id;
    QString name;
    QList<std::shared_ptr<IncidentTreeInfo>> children;
    IncidentTreeInfo* parent = nullptr;

    // Throws JsonError when a folder lacks its kinds. Folders below maxDepth levels, and those after
    // the first maxNodes, are left out, so that no tree from a server can exhaust the stack.
    static std::shared_ptr<IncidentTreeInfo> fromJson(const Json& map, IncidentTreeInfo* parent = nullptr);

    static constexpr int maxDepth = 64;
    static constexpr int maxNodes = 10000;

    // The names from the root down to this folder, joined with "/".
    QString getFullPath() const;
    // The first folder, depth first and this one first, that passes the test; null for none.
    const IncidentTreeInfo* getTreeNode(const std::function<bool(const IncidentTreeInfo&)>& test) const;

private:
    static std::shared_ptr<IncidentTreeInfo> read(const Json& map, IncidentTreeInfo* parent, int depth, int& nodes);
};
