/*
 * Builds a folder tree from nested JSON by recursion, then walks it upwards for paths and
 * downwards for searches. One node count is passed by reference through the whole recursion, while
 * depth is counted along each branch.
 */
#include "varnel/net/incident_tree_info.h"

std::shared_ptr<IncidentTreeInfo> IncidentTreeInfo::fromJson(const Json& map, IncidentTreeInfo* parent)
{
    int nodes = 0;
    return read(map, parent, 0, nodes);
}

std::shared_ptr<IncidentTreeInfo> IncidentTreeInfo::read(const Json& map, IncidentTreeInfo* parent, int depth, int& nodes)
{
    ++nodes;
    if (!map.is_object())
        throw JsonError("incident tree: expected an object");
    auto folder = std::make_shared<IncidentTreeInfo>();
    folder->folderType = JsonUtil::getRequiredInt(map, "folderType");
    folder->id = JsonUtil::getRequiredString(map, "id");
    folder->name = JsonUtil::getRequiredString(map, "name");
    folder->parent = parent;
    const auto children = map.find("children");
    // The root has depth 0, so with maxDepth 64 the deepest folder kept has depth 63.
    if (children != map.end() && children->is_array() && depth + 1 < maxDepth) {
        for (const Json& child : *children) {
            if (nodes >= maxNodes)
                break;
            // The child's parent is a plain pointer, valid only while this folder lives.
            folder->children.append(read(child, folder.get(), depth + 1, nodes));
        }
    }
    return folder;
}

QString IncidentTreeInfo::getFullPath() const
{
    QString path = name;
    // For C under B under A the path grows from C to B/C to A/B/C.
    for (const IncidentTreeInfo* folder = parent; folder; folder = folder->parent)
        path = folder->name + '/' + path;
    return path;
}

const IncidentTreeInfo* IncidentTreeInfo::getTreeNode(const std::function<bool(const IncidentTreeInfo&)>& test) const
{
    if (test(*this))
        return this;
    for (const auto& child : children) {
        if (const IncidentTreeInfo* found = child->getTreeNode(test))
            return found;
    }
    return nullptr;
}
