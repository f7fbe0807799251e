/*
 * Works out which grid rows are disabled from the values of a few deciding rows of the selected
 * model. Each run first clears the disabled flag on every row. It then walks that model's rule
 * table in order, and every rule whose conditions all hold applies its effects to groups found by
 * their localised titles. Effects only add disabled flags, except EnableFirst, which clears the
 * flag of a group's first row. Order therefore matters: on the TK-310 the conversion rule runs
 * before the mode rules, so mode 0 still disables the conversion switch row that the conversion
 * rule left enabled.
 */
#include "model/DependencyRules.h"

#include "app/CLanguage.h"
#include "model/ModelSelector.h"
#include "params/GridWindow.h"

#include <vector>

namespace {

// The deciding row (found by its name within its group) holds one of values.
struct Condition
{
    // Language key of the group title; the row is then searched only within that group.
    const char* groupKey;
    // Appending "_N" to this stem gives the language key of the row's shown name.
    const char* keyStem;
    // The condition holds when the row's integer value equals any one of these.
    std::vector<int32_t> values;
};

// Row positions in rows follow catalogue order within the group, so reordering catalogue rows
// changes what a rule disables.
struct Effect
{
    enum class Kind { DisableRows, DisableAll, EnableFirst };
    Kind kind;
    const char* groupKey;
    std::vector<size_t> rows;
};

// All conditions hold: apply the effects in order.
struct Rule
{
    // Conditions are combined with AND; an empty list would make the rule always apply.
    std::vector<Condition> when;
    std::vector<Effect> then;
};

Effect DisableRows(const char* groupKey, std::vector<size_t> rows)
{
    return {Effect::Kind::DisableRows, groupKey, std::move(rows)};
}

Effect DisableAll(const char* groupKey)
{
    return {Effect::Kind::DisableAll, groupKey, {}};
}

Effect EnableFirst(const char* groupKey)
{
    return {Effect::Kind::EnableFirst, groupKey, {}};
}

// The mode cases exclude each other, and a mode row that is missing or holds
// another value matches none of them.
const std::vector<Rule>& Tk310Rules()
{
    // These are language keys, not shown texts; they are translated on every run, so a language
    // change needs no new table.
    static const char* const global = "TK310_GLOBAL_TITLE";
    static const char* const ttl = "TK310_TTL_TITLE";
    static const char* const conv = "TK310_CONV_TITLE";
    static const char* const mbus = "TK310_MBUS_TITLE";
    static const char* const mode = "TK310_GLOBAL_MODE";
    // Example: TK-310 mode 2 matches only the {2, 3} rule, which disables global rows 1, 2, 6, 7
    // and 8 and every TTL row, and leaves the conversion group as the switch rule left it.
    static const std::vector<Rule> rules{
        {{{mbus, "TK310_MBUS_PWD", {0}}}, {DisableRows(mbus, {5})}},
        {{{conv, "TK310_CONV_ENABLE", {0}}}, {DisableAll(conv), EnableFirst(conv)}},
        {{{global, mode, {0}}}, {DisableRows(global, {1, 2, 4, 5}), DisableAll(ttl), DisableAll(conv)}},
        {{{global, mode, {1}}}, {DisableRows(global, {1, 2, 4, 5, 8}), DisableAll(ttl), DisableAll(conv)}},
        {{{global, mode, {2, 3}}}, {DisableRows(global, {1, 2, 6, 7, 8}), DisableAll(ttl)}},
        {{{global, mode, {4, 5, 6}}}, {DisableRows(global, {1, 6, 7, 8}), DisableAll(ttl), DisableAll(conv)}},
        {{{global, mode, {7}}}, {DisableRows(global, {1, 2, 4, 5, 6, 7, 8}), DisableAll(conv)}},
        {{{global, mode, {8}}}, {DisableRows(global, {6, 7, 8}), DisableAll(ttl), DisableAll(conv)}},
    };
    return rules;
}

const std::vector<Rule>& Tk320Rules()
{
    static const char* const global = "TK320_GLOBAL_TITLE";
    static const char* const conv = "TK320_CONV_TITLE";
    static const char* const out = "TK320_OUT_TITLE";
    static const char* const mbus = "TK320_MBUS_TITLE";
    static const char* const mode = "TK320_GLOBAL_MODE";
    static const char* const outEnable = "TK320_OUT_ENABLE";
    // The two-condition output rule needs the output switch at 3 or 4 and output conversion at 0
    // before rows 3 to 6 are disabled.
    static const std::vector<Rule> rules{
        {{{conv, "TK320_CONV_ENABLE", {0}}}, {DisableAll(conv), EnableFirst(conv)}},
        {{{out, outEnable, {0}}}, {DisableAll(out), EnableFirst(out)}},
        {{{out, outEnable, {1, 2}}}, {DisableRows(out, {1, 2})}},
        {{{out, outEnable, {3, 4}}, {out, "TK320_OUT_CONV", {0}}}, {DisableRows(out, {3, 4, 5, 6})}},
        {{{mbus, "TK320_MBUS_PWD", {0}}}, {DisableRows(mbus, {6})}},
        {{{global, mode, {0}}}, {DisableRows(global, {1, 2, 3, 4, 5}), DisableAll(conv)}},
        {{{global, mode, {1}}}, {DisableAll(global), EnableFirst(global), DisableAll(conv)}},
        {{{global, mode, {2, 3}}}, {DisableRows(global, {1, 2, 3, 6, 7, 8})}},
        {{{global, mode, {4, 5, 6}}}, {DisableRows(global, {1, 3, 6, 7, 8}), DisableAll(conv)}},
        {{{global, mode, {8}}}, {DisableRows(global, {6, 7, 8}), DisableAll(conv)}},
        {{{global, mode, {11, 12}}}, {DisableRows(global, {1, 2, 3}), DisableAll(conv)}},
    };
    return rules;
}

}  // namespace

DependencyRules::DependencyRules(ParameterGroups& groups, CGridWindow& grid, const CLanguage& language,
                                 const ModelSelector& selector)
    : groups_(groups), grid_(grid), language_(language), selector_(selector)
{}

// Any selector entry other than 0 or 1 ends here, with no flag changed and no repaint.
int DependencyRules::OnParameterChanged()
{
    const int entry = selector_.SelectedEntry();
    if (entry != 0 && entry != 1)
        return 1;

    // Clearing everything first makes each run independent of the last, so rows re-enable once
    // their deciding value changes back.
    for (const auto& group : groups_) {
        for (const auto& row : group->children)
            row->flags &= ~CParameterItem::ROW_DISABLED;
    }

    const auto text = [this](const QString& key) { return language_.GetText(key); };
    // A condition fails when its row is not found or holds no integer, so untranslated keys
    // disable nothing.
    const auto holds = [&](const Condition& condition) {
        const CParameterItem* row = FindItem(groups_, text(QString::fromLatin1(condition.groupKey)),
                                             text(QString::fromLatin1(condition.keyStem) + "_N"));
        if (row == nullptr || !row->value.IsInt())
            return false;
        for (int32_t value : condition.values) {
            if (row->value.ToInt() == value)
                return true;
        }
        return false;
    };

    for (const Rule& rule : entry == 0 ? Tk310Rules() : Tk320Rules()) {
        bool applies = true;
        // The && short-circuits, so after the first failing condition the remaining rows are not
        // looked up.
        for (const Condition& condition : rule.when)
            applies = applies && holds(condition);
        if (!applies)
            continue;
        for (const Effect& effect : rule.then) {
            // A group whose title is not found skips just this effect; the rule's other effects
            // still apply.
            CParameterItem* group = FindGroup(groups_, text(QString::fromLatin1(effect.groupKey)));
            if (group == nullptr)
                continue;
            switch (effect.kind) {
            case Effect::Kind::DisableRows:
                for (size_t row : effect.rows)
                    group->DisableChild(row);
                break;
            case Effect::Kind::DisableAll:
                group->DisableAllChildren();
                break;
            case Effect::Kind::EnableFirst:
                // Guards against an empty group, whose front() would be undefined.
                if (!group->children.empty())
                    group->children.front()->flags &= ~CParameterItem::ROW_DISABLED;
                break;
            }
        }
    }

    // One repaint after all rules, rather than one per changed row.
    grid_.Repaint();
    return 1;
}
