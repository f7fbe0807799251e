/*
 * Checks how the ParameterModelWorld fixture builds one of two parameter catalogues into its grid.
 * The selection cases show which catalogue a build ends on, given the picked entry and the link's
 * online state and model id. Other tests follow the calls the window receives, check that a
 * rebuild drops edits and check that freeing descriptors leaves the rows detached. Position tables
 * fix each group's and row's text keys, row class, register address and kind, and parameterised
 * cases probe the numeric rows' accepted ranges. The last suite loads each shipped language file
 * and checks that every text is translated and that names stay distinct.
 */
#include "ParameterModelFixture.h"
#include "model/RegisterDescriptor.h"
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"

#include <set>

namespace {

// One catalogue selection: the entry picked in the selector, the link's online state and model id,
// and the entry, title and group keys the build must end with.
struct SelectionCase
{
    const char* name;
    // -1 means nothing is picked; 0 and 1 are the two catalogues as the cases use them.
    int pickedEntry;
    bool online;
    uint16_t modelId;
    int expectedEntry;
    const char* titleKey;  // null: the grid stays empty
    std::vector<const char*> groupKeys;
};

// gtest prints a parameter by its case name.
void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CatalogueSelection : public testing::TestWithParam<SelectionCase>
{};

// Group title keys of each catalogue, in grid order.
const std::vector<const char*> kTk310Groups{"TK310_GLOBAL_TITLE", "TK310_TTL_TITLE", "TK310_CONV_TITLE",
                                            "TK310_MBUS_TITLE"};
const std::vector<const char*> kTk320Groups{"TK320_GLOBAL_TITLE", "TK320_CONV_TITLE", "TK320_OUT_TITLE",
                                            "TK320_MBUS_TITLE"};

TEST_P(CatalogueSelection, BuildsTheModelOfTheSelectorOrOfTheOnlineDevice)
{
    const SelectionCase& c = GetParam();
    ParameterModelWorld world;
    ASSERT_TRUE(world.loaded);
    // Builds entry 1 when entry 0 or -1 is picked and entry 0 when entry 1 is picked, all before
    // the link state is set, so leftovers of the other catalogue would show in the groups compared
    // below.
    world.Build(1 - std::max(c.pickedEntry, 0));  // something else in the grid first
    world.link.online = c.online;
    world.link.modelId = c.modelId;
    world.Build(c.pickedEntry);

    // When the link is online the selector moves to the device's catalogue, so the expected entry
    // can differ from the picked one.
    EXPECT_EQ(world.selector.entry, c.expectedEntry);
    // Expected group names go through the same Text lookup as the grid, so the comparison holds
    // for the loaded language.
    std::vector<QString> expectedGroups;
    for (const char* key : c.groupKeys)
        expectedGroups.push_back(world.Text(key));
    std::vector<QString> groups;
    for (const auto& group : world.grid.groups) {
        groups.push_back(group->name);
        // Group rows carry no register descriptor; every child row has one and is not marked
        // changed right after the build.
        EXPECT_EQ(group->descriptor, nullptr);
        for (const auto& row : group->children) {
            EXPECT_NE(row->descriptor, nullptr) << row->name.toStdString();
            EXPECT_FALSE(row->IsChanged()) << row->name.toStdString();
        }
    }
    EXPECT_EQ(groups, expectedGroups);
    if (c.titleKey != nullptr) {
        EXPECT_EQ(world.grid.GetTitle(), world.Text(c.titleKey));
    }
}

// Online, model id 27 selects entry 0 and 28 selects entry 1, whatever was picked. Offline the id
// is ignored, and picking nothing leaves the grid empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueSelection,
    testing::Values(SelectionCase{"OfflineTk310", 0, false, 0, 0, "TK310_TITLE", kTk310Groups},
                    SelectionCase{"OfflineTk320", 1, false, 0, 1, "TK320_TITLE", kTk320Groups},
                    SelectionCase{"OnlineTk310OverridesPickedTk320", 1, true, 27, 0, "TK310_TITLE", kTk310Groups},
                    SelectionCase{"OnlineTk320OverridesPickedTk310", 0, true, 28, 1, "TK320_TITLE", kTk320Groups},
                    SelectionCase{"OnlineDeviceSelectsWhenNothingPicked", -1, true, 28, 1, "TK320_TITLE", kTk320Groups},
                    SelectionCase{"OfflineModelIdIgnored", 0, false, 28, 0, "TK310_TITLE", kTk310Groups},
                    SelectionCase{"NothingPickedGivesEmptyGrid", -1, false, 0, -1, nullptr, {}}),
    [](const testing::TestParamInfo<SelectionCase>& param) { return std::string(param.param.name); });

// The grid is emptied and titled before rows arrive, its scroll range
// follows every group added, and it is repainted once the rules have run.
TEST(CatalogueBuild, AsksTheWindowInBuildOrder)
{
    // Entry 1 expects one UpdateScrollRange per TK320 group with the running group count, then two
    // Repaint calls; entry -1 only clears and repaints.
    struct Case
    {
        int entry;
        std::vector<QString> calls;
    };
    ParameterModelWorld world;
    // The title call's text comes from the TK320 title key, matching the build of entry 1.
    const QString title = QStringLiteral("SetTitle ") + world.Text("TK320_TITLE");
    for (const Case& c : {Case{1,
                               {"Clear", title, "UpdateScrollRange 1", "UpdateScrollRange 2", "UpdateScrollRange 3",
                                "UpdateScrollRange 4", "Repaint", "Repaint"}},
                          Case{-1, {"Clear", "Repaint"}}}) {
        SCOPED_TRACE(c.entry);
        // Calls are cleared before each build, so the second case sees only the entry -1 build
        // emptying the grid the first case filled.
        world.grid.calls.clear();
        world.Build(c.entry);
        EXPECT_EQ(world.grid.calls, c.calls);
    }
}

TEST(CatalogueBuild, RebuildDiscardsEditedValues)
{
    ParameterModelWorld world;
    world.Build(0);
    // The edit is accepted and then lost: rebuilding restores the catalogue's initial 100 and
    // clears the changed mark.
    ASSERT_TRUE(world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE")->SetValue(CParameterValue::FromInt(7)));
    world.Build(0);
    const CParameterItem* bounce = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE");
    EXPECT_EQ(bounce->value.ToInt(), 100);
    EXPECT_FALSE(bounce->IsChanged());
}

TEST(CatalogueBuild, FreeingDescriptorsDetachesEveryRow)
{
    ParameterModelWorld world;
    world.Build(1);
    // Freeing keeps the groups and rows in the grid and only detaches them; 28 is the TK320 row
    // count, 9 + 5 + 7 + 7.
    world.model.FreeRegisterDescriptors();
    size_t rows = 0;
    for (const auto& group : world.grid.groups) {
        for (const auto& row : group->children) {
            EXPECT_EQ(row->descriptor, nullptr);
            ++rows;
        }
    }
    EXPECT_EQ(rows, 28u);
}

// Every row of both catalogues by its position, since the rules address rows
// by position: its name key, its kind of row and where it lives in the device.
enum class Kind { List, Int, Decimal, Password };

// The row class the grid holds, as KindOf maps it.
struct RowSpec
{
    const char* keyStem;
    Kind kind;
    // The register address of the row's descriptor. The tables list rows in row order, not address
    // order: TK310 puts TTL registers 113 to 115 before Modbus registers 109 to 112.
    uint8_t address;
};

struct GroupSpec
{
    const char* titleKey;
    std::vector<RowSpec> rows;
};

// TK310 has 23 rows: 9 global, 3 TTL, 5 conversion and 6 Modbus.
const std::vector<GroupSpec> kTk310Layout{{"TK310_GLOBAL_TITLE",
                                           {{"TK310_GLOBAL_MODE", Kind::List, 100},
                                            {"TK310_GLOBAL_DIG_SENS", Kind::List, 101},
                                            {"TK310_GLOBAL_TEMP_CORR", Kind::Decimal, 102},
                                            {"TK310_GLOBAL_RELAY_CTRL", Kind::List, 103},
                                            {"TK310_GLOBAL_TRESH_UP", Kind::Int, 104},
                                            {"TK310_GLOBAL_TRESH_DW", Kind::Int, 105},
                                            {"TK310_GLOBAL_CNTR_MODE", Kind::List, 106},
                                            {"TK310_GLOBAL_BOUNCE", Kind::Int, 107},
                                            {"TK310_GLOBAL_CNTR_PUL", Kind::Int, 108}}},
                                          {"TK310_TTL_TITLE",
                                           {{"TK310_TTL_SPEED", Kind::List, 113},
                                            {"TK310_TTL_STOP", Kind::List, 114},
                                            {"TK310_TTL_PARITY", Kind::List, 115}}},
                                          {"TK310_CONV_TITLE",
                                           {{"TK310_CONV_ENABLE", Kind::List, 130},
                                            {"TK310_CONV_INP_MIN", Kind::Int, 131},
                                            {"TK310_CONV_INP_MAX", Kind::Int, 132},
                                            {"TK310_CONV_OUT_MIN", Kind::Int, 133},
                                            {"TK310_CONV_OUT_MAX", Kind::Int, 134}}},
                                          {"TK310_MBUS_TITLE",
                                           {{"TK310_MBUS_MODE", Kind::List, 109},
                                            {"TK310_MBUS_UID", Kind::Int, 110},
                                            {"TK310_MBUS_SPEED", Kind::List, 111},
                                            {"TK310_MBUS_STOP", Kind::List, 112},
                                            {"TK310_MBUS_PWD", Kind::List, 116},
                                            {"TK310_MBUS_PWDVL", Kind::Password, 117}}}};

// TK320 has 28 rows. It differs from TK310 in the fourth global row, an OUT group at 150 to 156 in
// place of TTL, and a Modbus LINE row at 113.
const std::vector<GroupSpec> kTk320Layout{{"TK320_GLOBAL_TITLE",
                                           {{"TK320_GLOBAL_MODE", Kind::List, 100},
                                            {"TK320_GLOBAL_DIG_SENS", Kind::List, 101},
                                            {"TK320_GLOBAL_TEMP_CORR", Kind::Decimal, 102},
                                            {"TK320_GLOBAL_DIG_PARAM", Kind::List, 103},
                                            {"TK320_GLOBAL_TRESH_UP", Kind::Int, 104},
                                            {"TK320_GLOBAL_TRESH_DW", Kind::Int, 105},
                                            {"TK320_GLOBAL_CNTR_MODE", Kind::List, 106},
                                            {"TK320_GLOBAL_BOUNCE", Kind::Int, 107},
                                            {"TK320_GLOBAL_CNTR_PUL", Kind::Int, 108}}},
                                          {"TK320_CONV_TITLE",
                                           {{"TK320_CONV_ENABLE", Kind::List, 130},
                                            {"TK320_CONV_INP_MIN", Kind::Int, 131},
                                            {"TK320_CONV_INP_MAX", Kind::Int, 132},
                                            {"TK320_CONV_OUT_MIN", Kind::Int, 133},
                                            {"TK320_CONV_OUT_MAX", Kind::Int, 134}}},
                                          {"TK320_OUT_TITLE",
                                           {{"TK320_OUT_ENABLE", Kind::List, 150},
                                            {"TK320_OUT_VAL", Kind::Int, 151},
                                            {"TK320_OUT_CONV", Kind::List, 152},
                                            {"TK320_OUT_CONV_INP_MIN", Kind::Int, 153},
                                            {"TK320_OUT_CONV_INP_MAX", Kind::Int, 154},
                                            {"TK320_OUT_CONV_OUT_MIN", Kind::Int, 155},
                                            {"TK320_OUT_CONV_OUT_MAX", Kind::Int, 156}}},
                                          {"TK320_MBUS_TITLE",
                                           {{"TK320_MBUS_MODE", Kind::List, 109},
                                            {"TK320_MBUS_UID", Kind::Int, 110},
                                            {"TK320_MBUS_SPEED", Kind::List, 111},
                                            {"TK320_MBUS_STOP", Kind::List, 112},
                                            {"TK320_MBUS_LINE", Kind::List, 113},
                                            {"TK320_MBUS_PWD", Kind::List, 116},
                                            {"TK320_MBUS_PWDVL", Kind::Password, 117}}}};

Kind KindOf(const CParameterItem& row)
{
    // Checked as list, decimal, password, then int. Anything else still returns Int after a failed
    // expectation, so the kind comparison reports that row as well.
    if (dynamic_cast<const CParameterItemList*>(&row) != nullptr)
        return Kind::List;
    if (dynamic_cast<const CParameterItemDouble*>(&row) != nullptr)
        return Kind::Decimal;
    if (dynamic_cast<const CParameterItemPassword*>(&row) != nullptr)
        return Kind::Password;
    EXPECT_NE(dynamic_cast<const CParameterItemInt*>(&row), nullptr) << row.name.toStdString();
    return Kind::Int;
}

TEST(CatalogueBuild, EveryRowSitsAtItsPositionWithItsKindAndRegister)
{
    // Each catalogue is built in a fresh world, so nothing of the other build remains.
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        ParameterModelWorld world;
        world.Build(entry);
        const std::vector<GroupSpec>& layout = entry == 0 ? kTk310Layout : kTk320Layout;
        // The group count and order must match the table exactly.
        ASSERT_EQ(world.grid.groups.size(), layout.size());
        for (size_t g = 0; g < layout.size(); ++g) {
            const CParameterItem& group = *world.grid.groups[g];
            EXPECT_EQ(group.name, world.Text(layout[g].titleKey));
            EXPECT_TRUE(group.description.isEmpty());
            // ASSERT_EQ ends the test here, before indexing past either list.
            ASSERT_EQ(group.children.size(), layout[g].rows.size()) << layout[g].titleKey;
            for (size_t r = 0; r < layout[g].rows.size(); ++r) {
                const RowSpec& spec = layout[g].rows[r];
                const CParameterItem& row = *group.children[r];
                SCOPED_TRACE(spec.keyStem);
                // A row's name key is its stem plus _N and its description key is its stem plus
                // _D, for example TK310_GLOBAL_MODE_N.
                EXPECT_EQ(row.name, world.Text(QString::fromLatin1(spec.keyStem) + "_N"));
                EXPECT_EQ(row.description, world.Text(QString::fromLatin1(spec.keyStem) + "_D"));
                EXPECT_EQ(KindOf(row), spec.kind);
                ASSERT_NE(row.descriptor, nullptr);
                EXPECT_EQ(row.descriptor->address, spec.address);
                EXPECT_EQ(row.descriptor->kind, spec.kind == Kind::Password ? REG_TEXT8 : REG_WORD);
                if (const auto* decimal = dynamic_cast<const CParameterItemDouble*>(&row)) {
                    // Every decimal row shows one decimal place.
                    EXPECT_EQ(decimal->decimals, 1);
                }
            }
        }
    }
}

struct LimitCase
{
    int entry;
    const char* groupKey;
    const char* keyStem;
    int32_t min;  // as held by the row (decimal rows scaled)
    int32_t max;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.keyStem;
}

class CatalogueLimits : public testing::TestWithParam<LimitCase>
{};

// Each range is probed at both edges and one step beyond, so a limit that is off by one fails;
// decimal rows take held values, so -99 shows as -9.9.
TEST_P(CatalogueLimits, AcceptExactlyTheTabledRange)
{
    const LimitCase& c = GetParam();
    ParameterModelWorld world;
    world.Build(c.entry);
    // Row finds the row by group title key and stem; ASSERT_NE stops the case if none is found.
    CParameterItem* row = world.Row(c.groupKey, c.keyStem);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->SetValue(CParameterValue::FromInt(c.min - 1)));
    EXPECT_TRUE(row->SetValue(CParameterValue::FromInt(c.min)));
    EXPECT_TRUE(row->SetValue(CParameterValue::FromInt(c.max)));
    EXPECT_FALSE(row->SetValue(CParameterValue::FromInt(c.max + 1)));
}

// Test names are the key stems. The TK310 threshold rows allow -500 to 2500, while the TK320 ones
// span -32767 to 32767.
INSTANTIATE_TEST_SUITE_P(Tk310, CatalogueLimits,
                         testing::Values(LimitCase{0, "TK310_GLOBAL_TITLE", "TK310_GLOBAL_TEMP_CORR", -99, 99},
                                         LimitCase{0, "TK310_GLOBAL_TITLE", "TK310_GLOBAL_TRESH_UP", -500, 2500},
                                         LimitCase{0, "TK310_GLOBAL_TITLE", "TK310_GLOBAL_TRESH_DW", -500, 2500},
                                         LimitCase{0, "TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE", 1, 250},
                                         LimitCase{0, "TK310_GLOBAL_TITLE", "TK310_GLOBAL_CNTR_PUL", 1, 65534},
                                         LimitCase{0, "TK310_CONV_TITLE", "TK310_CONV_INP_MIN", 0, 2000},
                                         LimitCase{0, "TK310_CONV_TITLE", "TK310_CONV_INP_MAX", 0, 2000},
                                         LimitCase{0, "TK310_CONV_TITLE", "TK310_CONV_OUT_MIN", -32767, 32767},
                                         LimitCase{0, "TK310_CONV_TITLE", "TK310_CONV_OUT_MAX", -32767, 32767},
                                         LimitCase{0, "TK310_MBUS_TITLE", "TK310_MBUS_UID", 1, 127}),
                         [](const auto& param) { return std::string(param.param.keyStem); });

// TK320 output rows swap the conversion ranges of the CONV group: inputs -500 to 2500, outputs 0
// to 2000.
INSTANTIATE_TEST_SUITE_P(Tk320, CatalogueLimits,
                         testing::Values(LimitCase{1, "TK320_GLOBAL_TITLE", "TK320_GLOBAL_TEMP_CORR", -99, 99},
                                         LimitCase{1, "TK320_GLOBAL_TITLE", "TK320_GLOBAL_TRESH_UP", -32767, 32767},
                                         LimitCase{1, "TK320_GLOBAL_TITLE", "TK320_GLOBAL_TRESH_DW", -32767, 32767},
                                         LimitCase{1, "TK320_GLOBAL_TITLE", "TK320_GLOBAL_BOUNCE", 1, 250},
                                         LimitCase{1, "TK320_GLOBAL_TITLE", "TK320_GLOBAL_CNTR_PUL", 1, 65534},
                                         LimitCase{1, "TK320_CONV_TITLE", "TK320_CONV_INP_MIN", 0, 2000},
                                         LimitCase{1, "TK320_CONV_TITLE", "TK320_CONV_INP_MAX", 0, 2000},
                                         LimitCase{1, "TK320_CONV_TITLE", "TK320_CONV_OUT_MIN", -32767, 32767},
                                         LimitCase{1, "TK320_CONV_TITLE", "TK320_CONV_OUT_MAX", -32767, 32767},
                                         LimitCase{1, "TK320_OUT_TITLE", "TK320_OUT_VAL", -500, 2500},
                                         LimitCase{1, "TK320_OUT_TITLE", "TK320_OUT_CONV_INP_MIN", -500, 2500},
                                         LimitCase{1, "TK320_OUT_TITLE", "TK320_OUT_CONV_INP_MAX", -500, 2500},
                                         LimitCase{1, "TK320_OUT_TITLE", "TK320_OUT_CONV_OUT_MIN", 0, 2000},
                                         LimitCase{1, "TK320_OUT_TITLE", "TK320_OUT_CONV_OUT_MAX", 0, 2000},
                                         LimitCase{1, "TK320_MBUS_TITLE", "TK320_MBUS_UID", 1, 127}),
                         [](const auto& param) { return std::string(param.param.keyStem); });

TEST(CatalogueBuild, TemperatureCorrectionShowsOneDecimal)
{
    ParameterModelWorld world;
    // Entry 0 builds TK310, whose temperature correction row is a decimal row.
    world.Build(0);
    CParameterItem* row = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_TEMP_CORR");
    ASSERT_NE(row, nullptr);
    // The held value 0 shows as 0.0 and -99 shows as -9.9: one decimal after dividing by ten.
    EXPECT_EQ(row->valueText, "0.0");
    ASSERT_TRUE(row->SetValue(CParameterValue::FromInt(-99)));
    EXPECT_EQ(row->valueText, "-9.9");
}

TEST(CatalogueBuild, PasswordRowStartsWithFactoryPasswordAndKeepsEightCharacters)
{
    for (int entry : {0, 1}) {
        ParameterModelWorld world;
        world.Build(entry);
        const char* group = entry == 0 ? "TK310_MBUS_TITLE" : "TK320_MBUS_TITLE";
        const char* stem = entry == 0 ? "TK310_MBUS_PWDVL" : "TK320_MBUS_PWDVL";
        CParameterItem* row = world.Row(group, stem);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(dynamic_cast<CParameterItemPassword*>(row), nullptr);
        // Both catalogues start this row with the same factory text.
        EXPECT_EQ(row->value.ToText(), "zetra");
        EXPECT_EQ(row->descriptor->address, 117);
        EXPECT_EQ(row->descriptor->kind, REG_TEXT8);
        ASSERT_TRUE(row->SetValue(CParameterValue::FromText("abcdefghi")));
        // A nine-character entry keeps eight: the first seven characters and then the last, so
        // abcdefghi becomes abcdefgi.
        EXPECT_EQ(row->value.ToText(), "abcdefgi");
    }
}

// The catalogue fixes only keys and values; the shipped language files must
// supply every text, offer each list row's initial value and keep the names
// the rules look rows up by distinct.
class ShippedLanguage : public testing::TestWithParam<const char*>
{};

TEST_P(ShippedLanguage, SuppliesEveryTextOfBothCatalogues)
{
    // Each file is loaded into a fresh world for each catalogue.
    for (int entry : {0, 1}) {
        ParameterModelWorld world(GetParam());
        ASSERT_TRUE(world.loaded);
        world.Build(entry);
        const QString title = world.grid.GetTitle();
        // A text starting with TK3 is taken as a key that the file did not translate.
        EXPECT_FALSE(title.startsWith("TK3")) << title.toStdString();
        std::set<QString> groupNames;
        for (const auto& group : world.grid.groups) {
            EXPECT_FALSE(group->name.startsWith("TK3")) << group->name.toStdString();
            // Group names are checked across the whole grid, and row names only within their
            // group.
            EXPECT_TRUE(groupNames.insert(group->name).second) << group->name.toStdString();
            std::set<QString> rowNames;
            for (const auto& row : group->children) {
                const std::string where = group->name.toStdString() + " / " + row->name.toStdString();
                EXPECT_FALSE(row->name.startsWith("TK3")) << where;
                EXPECT_FALSE(row->description.startsWith("TK3")) << where;
                EXPECT_TRUE(rowNames.insert(row->name).second) << where;
                if (dynamic_cast<CParameterItemList*>(row.get()) != nullptr) {
                    EXPECT_FALSE(row->valueText.isEmpty()) << where << ": initial value not offered";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, testing::Values("english.lng", "russian.lng"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // Test names drop the extension, so english.lng becomes english.
                             return std::string(param.param).substr(0, std::string(param.param).find('.'));
                         });

}  // namespace
