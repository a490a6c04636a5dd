#pragma once
// One ability as the offer shows it: texts, icon, pick cost and the effect it activates. A
// shared data asset; the selector compares abilities by identity.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/IData.h"

namespace marimo {

class AbilityBase;
class DataNode;
class LoadContext;

// A field naming a text of the string tables: the key, checked to be there.
std::string TextKey(const DataNode& node, std::string_view field);

class AbilityInfo : public IData {
public:
    std::string id;    // the asset's name in its data file
    std::string Name;  // button title
    std::string Desc;  // button description
    // The keys of both in the string tables; Localize() reads them in the language in use.
    std::string NameKey;
    std::string DescKey;
    void Localize();
    std::string Icon;  // sprite name
    std::shared_ptr<AbilityBase> Method;
    // Kept with the asset; uniqueness comes from the selector list an ability is placed in.
    bool IsUnique = false;
    int Cost = 1;  // what picking it takes from the offer's budget

    std::string Key() const override { return id; }

    // OnActive of the effect.
    void Active() const;

    // Fields: "Name", "Desc", "Icon" (a sprite), "Method" (an effect of `effects`), optional
    // "IsUnique" (false) and "Cost" (1, not negative).
    static std::shared_ptr<AbilityInfo> FromData(const std::string& id, const DataNode& node,
                                                 const std::map<std::string, std::shared_ptr<AbilityBase>>& effects,
                                                 const LoadContext& context);
};

}  // namespace marimo
