/*
 * Turns the root of the abilities data into a library whose names have become shared pointers.
 * Read takes the effects first, then the abilities, then the selector lists, because each step
 * looks its names up in the map the step before returned. A failed check raises an error out of
 * Read, so the partly filled local library is dropped and the caller gets none.
 */
#include "upgrades/abilities/AbilityLibrary.h"

#include <algorithm>

#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

namespace {

// Hands out the object held in the map, not a copy, so the selector can tell abilities apart by
// comparing pointers. Fail has to throw here, since the line after it dereferences the iterator.
std::shared_ptr<AbilityInfo> Resolve(const DataNode& value, const std::map<std::string, std::shared_ptr<AbilityInfo>>& byName) {
    const std::string name = value.As<std::string>();
    auto found = byName.find(name);
    if (found == byName.end()) value.Fail("no ability named \"" + name + "\"");
    return found->second;
}

// An empty array gives an empty list, from which the selector then offers nothing. With distinct
// set, the names a, b, a fail at the third element, so the error points at the repeat and not at
// the whole list.
std::vector<std::shared_ptr<AbilityInfo>> ResolveList(const DataNode& node, const char* field,
                                                      const std::map<std::string, std::shared_ptr<AbilityInfo>>& byName,
                                                      bool distinct) {
    DataNode list = node.Child(field);
    if (!list.IsArray()) list.Fail("expected an array of ability names, got " + list.TypeName());
    std::vector<std::shared_ptr<AbilityInfo>> out;
    for (const DataNode& element : list.Elements()) {
        auto info = Resolve(element, byName);
        // The offer draws two different unique abilities; a repeat would make that draw endless.
        if (distinct && std::find(out.begin(), out.end(), info) != out.end())
            element.Fail("ability \"" + info->id + "\" is listed twice");
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace

AbilityLibrary AbilityLibrary::Read(const DataNode& root, const LoadContext& context) {
    root.RequireObject();
    root.CheckFields({"effects", "abilities", "selector", "placedTotem"});

    AbilityLibrary library;
    const auto effects = ReadNamedAssets(root, "effects", "effects", library.effects_,
                                         [&](const std::string& name, const DataNode& node) {
                                             return AbilityBase::FromData(name, node, context);
                                         });
    // The lambda captures the effects map by reference to link each Method, so this call cannot
    // move above the one that fills it.
    const auto abilities = ReadNamedAssets(root, "abilities", "abilities", library.abilities_,
                                           [&](const std::string& name, const DataNode& node) {
                                               return AbilityInfo::FromData(name, node, effects, context);
                                           });
    DataNode selector = ReadObjectField(root, "selector", "selector lists");
    selector.CheckFields({"_hpRecoverAbility", "_marimoAbilities", "_uniqueAbilities"});
    library.selector_._hpRecoverAbility = Resolve(selector.Child("_hpRecoverAbility"), abilities);
    // Repeats are allowed here: the selector draws one entry by index, so listing an ability twice
    // only raises its odds.
    library.selector_._marimoAbilities = ResolveList(selector, "_marimoAbilities", abilities, false);
    library.selector_._uniqueAbilities = ResolveList(selector, "_uniqueAbilities", abilities, true);

    DataNode totem = ReadObjectField(root, "placedTotem", "placed totem values");
    totem.CheckFields({"range", "buffPercent01", "sprite"});
    library.placedTotem_.range = ReadAboveUpTo(totem, "range", 0.0f, 100.0f);
    library.placedTotem_.buffPercent01 = ReadAtLeast(totem, "buffPercent01", 0.0f);
    library.placedTotem_.sprite = ReadSprite(totem, "sprite", context);
    return library;
}

// Scans the vector because the name maps built in Read are not kept.
std::shared_ptr<AbilityBase> AbilityLibrary::FindEffect(const std::string& name) const {
    for (const auto& effect : effects_)
        if (effect->Name() == name) return effect;
    return nullptr;
}

std::shared_ptr<AbilityInfo> AbilityLibrary::FindAbility(const std::string& name) const {
    for (const auto& info : abilities_)
        if (info->id == name) return info;
    return nullptr;
}

}  // namespace marimo
