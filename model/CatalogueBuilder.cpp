/*
 * Rebuilds the parameter grid from the static catalogue of the selected model. Each catalogue row
 * becomes a register descriptor, owned by descriptors_, and a grid row of the class the catalogue
 * names, with texts looked up in the language by key. When a device is online, its model is
 * selected first, so the grid follows the connected device. After all rows exist, the dependency
 * rules run once and the grid is repainted.
 */
#include "model/CatalogueBuilder.h"

#include "app/CLanguage.h"
#include "model/DependencyRules.h"
#include "model/DeviceLinkStatus.h"
#include "model/ModelSelector.h"
#include "model/ParameterCatalogue.h"
#include "params/GridWindow.h"
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"

using ParameterCatalogue::RowClass;

CatalogueBuilder::CatalogueBuilder(ParameterGroups& groups, CGridWindow& grid, const CLanguage& language,
                                   ModelSelector& selector, const DeviceLinkStatus& link, DependencyRules& rules)
    : groups_(groups), grid_(grid), language_(language), selector_(selector), link_(link), rules_(rules)
{}

void CatalogueBuilder::FreeRegisterDescriptors()
{
    // Rows point at descriptors this builder owns; those pointers are cleared before descriptors_
    // destroys the descriptors, so no row keeps a dangling one.
    for (const auto& group : groups_) {
        for (const auto& row : group->children)
            row->descriptor = nullptr;
    }
    descriptors_.clear();
}

void CatalogueBuilder::BuildParameterCatalogue()
{
    if (link_.IsDeviceOnline()) {
        if (const std::optional<int> entry = ParameterCatalogue::SelectorEntryForModelId(link_.DeviceModelId()))
            selector_.SelectEntry(*entry);
    }

    FreeRegisterDescriptors();
    grid_.Clear();

    const ParameterCatalogue::Model* model = ParameterCatalogue::ForSelectorEntry(selector_.SelectedEntry());
    // With no catalogue for the selected entry, the grid stays cleared and is only repainted.
    if (model == nullptr) {
        grid_.Repaint();
        return;
    }

    const auto text = [this](const QString& key) { return language_.GetText(key); };
    grid_.SetTitle(text(QString::fromLatin1(model->titleKey)));
    for (const ParameterCatalogue::Group& groupSpec : model->groups) {
        auto group = std::make_unique<CParameterItem>(text(QString::fromLatin1(groupSpec.titleKey)));
        for (const ParameterCatalogue::Row& spec : groupSpec.rows) {
            const QString stem = QString::fromLatin1(spec.keyStem);
            // All texts of a row share one key stem: "_N" gives the name, "_D" the description and
            // "_L" the list entries.
            const QString name = text(stem + "_N");
            const QString description = text(stem + "_D");
            const uint32_t kind = spec.rowClass == RowClass::Password ? REG_TEXT8 : REG_WORD;
            // Each descriptor is allocated on its own, so the address handed to the row stays
            // valid when descriptors_ reallocates as it grows.
            RegisterDescriptor* descriptor =
                descriptors_.emplace_back(std::make_unique<RegisterDescriptor>(RegisterDescriptor{spec.address, kind}))
                    .get();
            std::unique_ptr<CParameterItem> row;
            switch (spec.rowClass) {
            case RowClass::List:
                row = std::make_unique<CParameterItemList>(name, text(stem + "_L"), static_cast<int32_t>(spec.initial),
                                                           description, descriptor);
                break;
            case RowClass::Int:
                row = std::make_unique<CParameterItemInt>(name, static_cast<int32_t>(spec.min),
                                                          static_cast<int32_t>(spec.max),
                                                          static_cast<int32_t>(spec.initial), description, descriptor);
                break;
            case RowClass::Double:
                row = std::make_unique<CParameterItemDouble>(name, spec.decimals, description, descriptor, spec.min,
                                                             spec.max, spec.initial);
                break;
            case RowClass::Password:
                row = std::make_unique<CParameterItemPassword>(name, QString::fromLatin1(spec.initialText),
                                                               spec.maxLength, description, descriptor);
                break;
            }
            group->children.push_back(std::move(row));
        }
        groups_.push_back(std::move(group));
        grid_.UpdateScrollRange();
    }

    // Run once after every row exists, so the rules see the complete new set of rows.
    rules_.OnParameterChanged();
    grid_.Repaint();
}
