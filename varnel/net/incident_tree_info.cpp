#include "varnel/net/incident_tree_info.h"

std::shared_ptr<IncidentTreeInfo> IncidentTreeInfo::fromJson(const Json& map, IncidentTreeInfo* parent)
{
    if (!map.is_object())
        throw JsonError("incident tree: expected an object");
    auto folder = std::make_shared<IncidentTreeInfo>();
    folder->folderType = JsonUtil::getRequiredInt(map, "folderType");
    folder->id = JsonUtil::getRequiredString(map, "id");
    folder->name = JsonUtil::getRequiredString(map, "name");
    folder->parent = parent;
    const auto children = map.find("children");
    if (children != map.end() && children->is_array()) {
        for (const Json& child : *children)
            folder->children.append(fromJson(child, folder.get()));
    }
    return folder;
}

QString IncidentTreeInfo::getFullPath() const
{
    QString path = name;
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
