#pragma once

#include "params/ParameterItem.h"

#include <QString>

#include <memory>
#include <vector>

// The group rows of a grid in display order, each owning its parameter rows.
using ParameterGroups = std::vector<std::unique_ptr<CParameterItem>>;

// The first group called groupName, or none.
CParameterItem* FindGroup(const ParameterGroups& groups, const QString& groupName);

// The first group called groupName; with a rowName, that group's first row
// of that name instead. Later groups of the same name are never searched.
CParameterItem* FindItem(const ParameterGroups& groups, const QString& groupName, const QString& rowName);
