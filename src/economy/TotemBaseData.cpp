/*
 * Turns the JSON list of totem bases into checked records. Read looks after the list as a whole,
 * its size and the distinct names, while ReadBase checks the fields of one entry. The first broken
 * rule stops the load, so a returned list has passed these checks.
 */
#include "economy/TotemBaseData.h"

#include <set>

#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"

namespace marimo {

namespace {

TotemBaseData ReadBase(const DataNode& node) {
    if (!node.IsObject()) node.Fail("expected a totem base object, got " + node.TypeName());
    node.CheckFields({"name", "position", "_totemSpacing", "_goldNeedsCounts"});
    TotemBaseData data;
    data.name = node.Get<std::string>("name");
    if (data.name.empty()) node.Child("name").Fail("a base needs a name");
    // The name is read before the other fields so that their error messages can say which base is
    // meant.
    const std::string which = "base \"" + data.name + "\": ";

    DataNode position = node.Child("position");
    if (!position.IsArray() || position.Size() != 2) position.Fail(which + "expected [x, y]");
    data.position = {position.Index(0).As<float>(), position.Index(1).As<float>()};

    data._totemSpacing = node.Get<float>("_totemSpacing");
    // Written as a negated range because a NaN fails the comparison and is refused too; 0 and 100
    // themselves pass.
    if (!(data._totemSpacing >= 0.0f && data._totemSpacing <= 100.0f))
        node.Child("_totemSpacing").Fail(which + RuleIn(0.0f, 100.0f));

    DataNode needs = node.Child("_goldNeedsCounts");
    if (!needs.IsArray()) needs.Fail(which + "expected an array of gold objectives, got " + needs.TypeName());
    if (needs.Size() == 0) needs.Fail(which + "needs at least one gold objective");
    for (size_t i = 0; i < needs.Size(); ++i) {
        DataNode entry = needs.Index(i);
        // The index in the messages counts from 0: in [10, 0, 45] it is objective 1 that fails.
        const int objective = entry.As<int>();
        if (objective <= 0)
            entry.Fail(which + "objective " + std::to_string(i) + " is " + std::to_string(objective) +
                       "; it must be 1 or more, or the base would never complete");
        // Gold counts add up over the bases: far from an int's end.
        if (objective > 1'000'000) entry.Fail(which + "objective " + std::to_string(i) + " must be at most 1000000");
        data._goldNeedsCounts.push_back(objective);
    }
    return data;
}

}  // namespace

std::vector<TotemBaseData> TotemBaseData::Read(const DataNode& bases, const LoadContext&) {
    if (!bases.IsArray()) bases.Fail("expected an array of totem bases, got " + bases.TypeName());
    if (bases.Size() == 0) bases.Fail("needs at least one totem base");
    std::vector<TotemBaseData> out;
    std::set<std::string> names;
    for (const DataNode& node : bases.Elements()) {
        TotemBaseData base = ReadBase(node);
        // The second member is false when the name is already in the set, so the error points at
        // the later of the two bases.
        if (!names.insert(base.name).second) node.Child("name").Fail("a second base named \"" + base.name + "\"");
        out.push_back(std::move(base));
    }
    return out;
}

}  // namespace marimo
