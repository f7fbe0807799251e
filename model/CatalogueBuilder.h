#pragma once

#include "model/RegisterDescriptor.h"
#include "params/ParameterGroups.h"

#include <memory>
#include <vector>

class CGridWindow;
class CLanguage;
class DependencyRules;
class DeviceLinkStatus;
class ModelSelector;

// Puts the catalogue of the selected model into the grid's group list:
// groups and rows in table order, every text looked up by key, every row at
// its initial value and unchanged, then the dependency rules applied once.
// While a device is online its own model decides, whatever entry the
// selector shows.
class CatalogueBuilder
{
public:
    CatalogueBuilder(ParameterGroups& groups, CGridWindow& grid, const CLanguage& language, ModelSelector& selector,
                     const DeviceLinkStatus& link, DependencyRules& rules);

    CatalogueBuilder(const CatalogueBuilder&) = delete;
    CatalogueBuilder& operator=(const CatalogueBuilder&) = delete;

    void BuildParameterCatalogue();

    // Detaches every row of the grid from its descriptor and frees the
    // descriptors; to be called before the grid is cleared.
    void FreeRegisterDescriptors();

private:
    ParameterGroups& groups_;
    CGridWindow& grid_;
    const CLanguage& language_;
    ModelSelector& selector_;
    const DeviceLinkStatus& link_;
    DependencyRules& rules_;
    // Rows only point at their descriptors; keeping them here as well means
    // none can leak even if the grid is cleared without freeing them first.
    // Destruction frees them without touching the grid, which may be gone.
    std::vector<std::unique_ptr<RegisterDescriptor>> descriptors_;
};
