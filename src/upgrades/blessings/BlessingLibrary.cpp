/*
 * Reads the blessings file into three linked lists and finds effects and blessings by name. Read
 * works in the order of the references: effects, then the blessings that name them, then the
 * buttons that name blessings. A button therefore shares its blessing object with the library's
 * own list.
 */
#include "upgrades/blessings/BlessingLibrary.h"

#include <map>

#include "platform/assets/DataFile.h"
#include "upgrades/abilities/UpgradeDataRead.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo {

BlessingLibrary BlessingLibrary::Read(const DataNode& root, const LoadContext& context) {
    root.RequireObject();
    root.CheckFields({"methods", "blessings", "buttons"});

    // Filled here and handed over only at the end, so an error thrown half-way leaves the caller
    // with nothing half-read.
    BlessingLibrary library;
    const auto methods = ReadNamedAssets(root, "methods", "blessing effects", library.methods_,
                                         [&](const std::string& name, const DataNode& node) {
                                             return BlessMethodBase::FromData(name, node, context);
                                         });
    const auto blessings = ReadNamedAssets(root, "blessings", "blessings", library.blessings_,
                                           [&](const std::string& name, const DataNode& node) {
                                               return BlessButtonInfo::FromData(name, node, methods);
                                           });
    DataNode buttons = root.Child("buttons");
    if (!buttons.IsArray()) buttons.Fail("expected an array of buttons, got " + buttons.TypeName());
    for (const DataNode& entry : buttons.Elements()) {
        if (!entry.IsObject()) entry.Fail("expected a button object, got " + entry.TypeName());
        entry.CheckFields({"blessing", "icon"});
        const std::string name = entry.Get<std::string>("blessing");
        auto found = blessings.find(name);
        // Fail must not return, as the next line uses `found`. Calling it on the child makes the
        // error point at the name, not the whole button.
        if (found == blessings.end()) entry.Child("blessing").Fail("no blessing named \"" + name + "\"");
        // Appending keeps the file's order, which is the order of the row.
        library.buttons_.push_back({found->second, ReadSprite(entry, "icon", context)});
    }
    return library;
}

// A plain scan by exact name; an unknown name gives null, which the caller must check.
std::shared_ptr<BlessMethodBase> BlessingLibrary::FindMethod(const std::string& name) const {
    for (const auto& method : methods_)
        if (method->Name() == name) return method;
    return nullptr;
}

std::shared_ptr<BlessButtonInfo> BlessingLibrary::FindBlessing(const std::string& name) const {
    for (const auto& info : blessings_)
        if (info->id == name) return info;
    return nullptr;
}

}  // namespace marimo
