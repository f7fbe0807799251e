/*
 * Looks up rows in a grid's group list by name, skipping empty slots; a row lookup searches only
 * the first matching group, and an empty row name returns the group itself.
 */
#include "params/ParameterGroups.h"

CParameterItem* FindGroup(const ParameterGroups& groups, const QString& groupName)
{
    for (const std::unique_ptr<CParameterItem>& group : groups) {
        if (group && group->name == groupName)
            return group.get();
    }
    return nullptr;
}

CParameterItem* FindItem(const ParameterGroups& groups, const QString& groupName, const QString& rowName)
{
    CParameterItem* group = FindGroup(groups, groupName);
    if (group == nullptr || rowName.isEmpty())
        return group;
    return group->FindChild(rowName);
}
