/*
 * Checks the dependency rules one case at a time. Each case builds the catalogue for one model
 * entry, applies a list of row edits and runs the rules. It then compares, group by group, the row
 * indices flagged ROW_DISABLED with the case's expectation, where a group the case leaves out must
 * have none. Every case runs under both the English and the Russian language file, so the outcome
 * cannot hang on translated names. The rules are run twice in a row to prove a repeated
 * notification changes nothing. A last test clears the selected entry and checks that the rules
 * then leave every flag alone.
 */
#include "ParameterModelFixture.h"

#include <map>
#include <set>

namespace {

// One row edit: groupKey and keyStem are the language keys world.Row uses to find the row, and
// value is the integer put into it.
struct Edit
{
    const char* groupKey;
    const char* keyStem;
    int32_t value;
    // A value no entry of the list offers, as a device may report it: put
    // straight into the row, since the row's SetValue would keep the old one.
    bool outsideList = false;
};

// Expected disabled rows of one group, as indices into that group's children, in catalogue order.
struct Disabled
{
    const char* groupKey;
    std::set<size_t> rows;
};

// entry is the selector entry passed to Build, which decides which model's catalogue and rules
// apply.
struct RulesCase
{
    const char* name;
    int entry;
    std::vector<Edit> edits;
    // Groups not named here must have no disabled row.
    std::vector<Disabled> expected;
};

void PrintTo(const RulesCase& c, std::ostream* os)
{
    *os << c.name;
}

// Keys by translated group name and creates an empty set even for groups with no disabled row.
// This lets the result compare directly with Expected, which seeds every group the same way.
std::map<QString, std::set<size_t>> DisabledRows(const RecordingGrid& grid)
{
    std::map<QString, std::set<size_t>> disabled;
    for (const auto& group : grid.groups) {
        std::set<size_t>& rows = disabled[group->name];
        for (size_t i = 0; i < group->children.size(); ++i) {
            if (group->children[i]->flags & CParameterItem::ROW_DISABLED)
                rows.insert(i);
        }
    }
    return disabled;
}

// First gives every group an empty set, then overwrites only the groups the case names, after
// translating their keys. So an unnamed group is expected to have no disabled row; for example,
// InitialValues for TK310 names all four groups, while Mode9OutsideTheList names only the
// conversion and Modbus groups.
std::map<QString, std::set<size_t>> Expected(const ParameterModelWorld& world, const std::vector<Disabled>& expected)
{
    std::map<QString, std::set<size_t>> disabled;
    for (const auto& group : world.grid.groups)
        disabled[group->name];
    for (const Disabled& d : expected)
        disabled[world.Text(d.groupKey)] = d.rows;
    return disabled;
}

class DependencyRules : public testing::TestWithParam<RulesCase>
{};

TEST_P(DependencyRules, DisableExactlyTheRowsThatDoNotApply)
{
    const RulesCase& c = GetParam();
    // A fresh world per language file, so nothing carries over between the two passes.
    for (const char* languageFile : {"english.lng", "russian.lng"}) {
        SCOPED_TRACE(languageFile);
        ParameterModelWorld world(languageFile);
        ASSERT_TRUE(world.loaded);
        world.Build(c.entry);
        for (const Edit& edit : c.edits) {
            CParameterItem* row = world.Row(edit.groupKey, edit.keyStem);
            ASSERT_NE(row, nullptr) << edit.keyStem;
            // Direct write, bypassing the list check; the rules must cope with a value the device
            // could report but the list does not offer.
            if (edit.outsideList)
                row->value = CParameterValue::FromInt(edit.value);
            else
                ASSERT_TRUE(row->SetValue(CParameterValue::FromInt(edit.value)));
            // For list edits this catches a list that kept its old value even though SetValue
            // returned true.
            ASSERT_EQ(row->value.ToInt(), edit.value) << edit.keyStem << ": value not offered by the list";
        }
        // The grid may report one commit twice; the second run must agree.
        EXPECT_EQ(world.model.OnParameterChanged(), 1);
        // Snapshot after the first run; the second run must leave exactly these flags.
        const auto once = DisabledRows(world.grid);
        EXPECT_EQ(world.model.OnParameterChanged(), 1);
        EXPECT_EQ(DisabledRows(world.grid), once);
        // The comparison covers every group of the catalogue, not just those the case names,
        // because both maps hold all groups.
        EXPECT_EQ(once, Expected(world, c.expected));
    }
}

// Language keys of the TK310 groups and of the two rows whose values drive most rules.
const char* const g310 = "TK310_GLOBAL_TITLE";
const char* const t310 = "TK310_TTL_TITLE";
const char* const c310 = "TK310_CONV_TITLE";
const char* const m310 = "TK310_MBUS_TITLE";
const char* const mode310 = "TK310_GLOBAL_MODE";
const char* const conv310 = "TK310_CONV_ENABLE";
// allTtl and allConv hold indices 0 to 2 and 0 to 4; convLimits is allConv without index 0.
const std::set<size_t> allTtl{0, 1, 2};
const std::set<size_t> allConv{0, 1, 2, 3, 4};
// For example, Mode2ConversionOff expects convLimits in the conversion group, while
// Mode3ConversionOn leaves that group out and so expects no disabled conversion row there.
const std::set<size_t> convLimits{1, 2, 3, 4};

// TK310 cases, all on entry 0, named by their name field. Mode7 cases leave the TTL group out, so
// those rows must all be enabled, unlike InitialValues where allTtl is disabled.
// Mode9OutsideTheList and NegativeModeOutsideTheList write modes no list offers; there the global
// and TTL groups must have no disabled row. Switching password protection on is the only edit that
// clears row 5 of the Modbus group.
INSTANTIATE_TEST_SUITE_P(
    Tk310, DependencyRules,
    testing::Values(
        RulesCase{"InitialValues", 0, {}, {{g310, {1, 2, 4, 5}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{
            "Mode1", 0, {{g310, mode310, 1}}, {{g310, {1, 2, 4, 5, 8}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode2ConversionOff",
                  0,
                  {{g310, mode310, 2}},
                  {{g310, {1, 2, 6, 7, 8}}, {t310, allTtl}, {c310, convLimits}, {m310, {5}}}},
        RulesCase{"Mode3ConversionOn",
                  0,
                  {{g310, mode310, 3}, {c310, conv310, 1}},
                  {{g310, {1, 2, 6, 7, 8}}, {t310, allTtl}, {m310, {5}}}},
        RulesCase{"Mode0ConversionOn",
                  0,
                  {{c310, conv310, 1}},
                  {{g310, {1, 2, 4, 5}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode1ConversionOn",
                  0,
                  {{g310, mode310, 1}, {c310, conv310, 1}},
                  {{g310, {1, 2, 4, 5, 8}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode4",
                  0,
                  {{g310, mode310, 4}, {c310, conv310, 1}},
                  {{g310, {1, 6, 7, 8}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode5",
                  0,
                  {{g310, mode310, 5}, {c310, conv310, 1}},
                  {{g310, {1, 6, 7, 8}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{
            "Mode6", 0, {{g310, mode310, 6}}, {{g310, {1, 6, 7, 8}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode7ConversionOff",
                  0,
                  {{g310, mode310, 7}},
                  {{g310, {1, 2, 4, 5, 6, 7, 8}}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode8ConversionOn",
                  0,
                  {{g310, mode310, 8}, {c310, conv310, 1}},
                  {{g310, {6, 7, 8}}, {t310, allTtl}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode7ConversionOn",
                  0,
                  {{g310, mode310, 7}, {c310, conv310, 1}},
                  {{g310, {1, 2, 4, 5, 6, 7, 8}}, {c310, allConv}, {m310, {5}}}},
        RulesCase{"Mode8PasswordOn",
                  0,
                  {{g310, mode310, 8}, {m310, "TK310_MBUS_PWD", 1}},
                  {{g310, {6, 7, 8}}, {t310, allTtl}, {c310, allConv}}},
        RulesCase{"Mode9OutsideTheList", 0, {{g310, mode310, 9, true}}, {{c310, convLimits}, {m310, {5}}}},
        RulesCase{"NegativeModeOutsideTheList", 0, {{g310, mode310, -1, true}, {c310, conv310, 1}}, {{m310, {5}}}},
        RulesCase{"PasswordProtectionSwitchedOn",
                  0,
                  {{m310, "TK310_MBUS_PWD", 1}},
                  {{g310, {1, 2, 4, 5}}, {t310, allTtl}, {c310, allConv}}}),
    [](const testing::TestParamInfo<RulesCase>& param) { return std::string(param.param.name); });

// Language keys of the TK320 groups and of the rows whose values drive its rules.
const char* const g320 = "TK320_GLOBAL_TITLE";
const char* const c320 = "TK320_CONV_TITLE";
const char* const o320 = "TK320_OUT_TITLE";
const char* const m320 = "TK320_MBUS_TITLE";
const char* const mode320 = "TK320_GLOBAL_MODE";
const char* const conv320 = "TK320_CONV_ENABLE";
const char* const out320 = "TK320_OUT_ENABLE";
const char* const outConv320 = "TK320_OUT_CONV";
// allButMode holds global indices 1 to 8, and outAllButSwitch holds output indices 1 to 6.
const std::set<size_t> allButMode{1, 2, 3, 4, 5, 6, 7, 8};
const std::set<size_t> outAllButSwitch{1, 2, 3, 4, 5, 6};

// TK320 cases, all on entry 1, whose initial mode is 1 as the first case's name says. In
// OutputCurrentManualConversionOff the output rows 3 to 6 must be disabled, while in
// OutputCurrentManualConversionOn the output group must have none. OutputAutomaticConversionOn
// leaves the output conversion on first and still expects only rows 1 and 2 disabled.
INSTANTIATE_TEST_SUITE_P(
    Tk320, DependencyRules,
    testing::Values(RulesCase{"InitialValuesMode1",
                              1,
                              {},
                              {{g320, allButMode}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode1ConversionOn",
                              1,
                              {{c320, conv320, 1}},
                              {{g320, allButMode}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode0",
                              1,
                              {{g320, mode320, 0}},
                              {{g320, {1, 2, 3, 4, 5}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode2ConversionOff",
                              1,
                              {{g320, mode320, 2}},
                              {{g320, {1, 2, 3, 6, 7, 8}}, {c320, convLimits}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode3ConversionOn",
                              1,
                              {{g320, mode320, 3}, {c320, conv320, 1}},
                              {{g320, {1, 2, 3, 6, 7, 8}}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode4",
                              1,
                              {{g320, mode320, 4}},
                              {{g320, {1, 3, 6, 7, 8}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode5",
                              1,
                              {{g320, mode320, 5}, {c320, conv320, 1}},
                              {{g320, {1, 3, 6, 7, 8}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode6",
                              1,
                              {{g320, mode320, 6}, {c320, conv320, 1}},
                              {{g320, {1, 3, 6, 7, 8}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode8",
                              1,
                              {{g320, mode320, 8}, {c320, conv320, 1}},
                              {{g320, {6, 7, 8}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode11",
                              1,
                              {{g320, mode320, 11}},
                              {{g320, {1, 2, 3}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode12",
                              1,
                              {{g320, mode320, 12}, {c320, conv320, 1}},
                              {{g320, {1, 2, 3}}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode7OutsideTheList",
                              1,
                              {{g320, mode320, 7, true}},
                              {{c320, convLimits}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"Mode10OutsideTheList",
                              1,
                              {{g320, mode320, 10, true}, {c320, conv320, 1}},
                              {{o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"OutputVoltageAutomatic",
                              1,
                              {{o320, out320, 1}},
                              {{g320, allButMode}, {c320, allConv}, {o320, {1, 2}}, {m320, {6}}}},
                    RulesCase{"OutputAutomatic",
                              1,
                              {{o320, out320, 2}},
                              {{g320, allButMode}, {c320, allConv}, {o320, {1, 2}}, {m320, {6}}}},
                    // Output conversion is left on from before; automatic output ignores it.
                    RulesCase{"OutputAutomaticConversionOn",
                              1,
                              {{o320, outConv320, 1}, {o320, out320, 1}},
                              {{g320, allButMode}, {c320, allConv}, {o320, {1, 2}}, {m320, {6}}}},
                    RulesCase{"OutputCurrentManualConversionOff",
                              1,
                              {{o320, out320, 4}},
                              {{g320, allButMode}, {c320, allConv}, {o320, {3, 4, 5, 6}}, {m320, {6}}}},
                    RulesCase{"OutputCurrentManualConversionOn",
                              1,
                              {{o320, out320, 4}, {o320, outConv320, 1}},
                              {{g320, allButMode}, {c320, allConv}, {m320, {6}}}},
                    RulesCase{"OutputOffConversionOn",
                              1,
                              {{o320, outConv320, 1}},
                              {{g320, allButMode}, {c320, allConv}, {o320, outAllButSwitch}, {m320, {6}}}},
                    RulesCase{"OutputSwitchOutsideTheList",
                              1,
                              {{o320, out320, 5, true}},
                              {{g320, allButMode}, {c320, allConv}, {m320, {6}}}},
                    RulesCase{"OutputManualConversionOff",
                              1,
                              {{o320, out320, 3}, {o320, outConv320, 0}},
                              {{g320, allButMode}, {c320, allConv}, {o320, {3, 4, 5, 6}}, {m320, {6}}}},
                    RulesCase{"OutputManualConversionOn",
                              1,
                              {{o320, out320, 3}, {o320, outConv320, 1}},
                              {{g320, allButMode}, {c320, allConv}, {m320, {6}}}},
                    RulesCase{"PasswordProtectionSwitchedOn",
                              1,
                              {{m320, "TK320_MBUS_PWD", 1}},
                              {{g320, allButMode}, {c320, allConv}, {o320, outAllButSwitch}}}),
    [](const testing::TestParamInfo<RulesCase>& param) { return std::string(param.param.name); });

// With a model selected, mode 7 would enable the TTL rows that the initial values disable (compare
// InitialValues with Mode7ConversionOff). So flags left equal to the snapshot show the rules did
// nothing while no entry was selected.
TEST(DependencyRulesWithoutModel, LeaveEveryFlagAsItWas)
{
    ParameterModelWorld world;
    world.Build(0);
    const auto before = DisabledRows(world.grid);
    ASSERT_TRUE(world.Row(g310, mode310)->SetValue(CParameterValue::FromInt(7)));
    // Set after Build, so the catalogue stays in place but the selector reports no model.
    world.selector.entry = -1;
    EXPECT_EQ(world.model.OnParameterChanged(), 1);
    EXPECT_EQ(DisabledRows(world.grid), before);
}

}  // namespace
