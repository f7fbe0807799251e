#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The parameter catalogues of both models, compiled in. They hold keys only:
// every visible text is looked up when the grid is built. Row positions
// within a group matter, because the dependency rules address rows by them.
namespace ParameterCatalogue {
enum class RowClass { List, Int, Double, Password };

struct Row
{
    const char* keyStem;
    RowClass rowClass;
    uint8_t address;
    // Int and Double: inclusive limits and initial value as real numbers;
    // List: only initial (the language text decides the offered values).
    double min;
    double max;
    double initial;
    int32_t decimals;
    const char* initialText;  // Password only
    int32_t maxLength;        // Password only
};

struct Group
{
    const char* titleKey;
    std::span<const Row> rows;
};

struct Model
{
    int selectorEntry;
    uint16_t modelId;
    const char* titleKey;
    const char* fileFilterKey;  // device-settings file dialogs
    std::span<const Group> groups;
};

// Model selector entry 0 is the TK-310, entry 1 the TK-320; none for any other.
const Model* ForSelectorEntry(int entry);

// The selector entry of a device model id (27 TK-310, 28 TK-320).
std::optional<int> SelectorEntryForModelId(uint16_t modelId);
}  // namespace ParameterCatalogue
