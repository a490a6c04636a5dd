#include "upgrades/blessings/BlessingLibrary.h"

#include <map>

#include "platform/assets/DataFile.h"
#include "upgrades/abilities/UpgradeDataRefs.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BlessMethodBase.h"

namespace marimo {

namespace {

DataNode ObjectField(const DataNode& node, const char* field, const char* what) {
    DataNode child = node.Child(field);
    if (!child.IsObject()) child.Fail(std::string("expected an object of ") + what + ", got " + child.TypeName());
    return child;
}

}  // namespace

BlessingLibrary BlessingLibrary::Load(const std::string& path, const UpgradeDataRefs& refs) {
    return FromData(DataFile::Load(path), refs);
}

BlessingLibrary BlessingLibrary::FromData(const DataFile& file, const UpgradeDataRefs& refs) {
    DataNode root = file.Root();
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    root.CheckFields({"methods", "blessings", "buttons"});

    BlessingLibrary library;
    std::map<std::string, std::shared_ptr<BlessMethodBase>> methods;
    for (auto& [name, node] : ObjectField(root, "methods", "blessing effects").Members()) {
        auto method = BlessMethodBase::FromData(name, node, refs);
        methods.emplace(name, method);
        library.methods_.push_back(std::move(method));
    }
    std::map<std::string, std::shared_ptr<BlessButtonInfo>> blessings;
    for (auto& [name, node] : ObjectField(root, "blessings", "blessings").Members()) {
        auto info = BlessButtonInfo::FromData(name, node, methods);
        blessings.emplace(name, info);
        library.blessings_.push_back(std::move(info));
    }
    DataNode buttons = root.Child("buttons");
    if (!buttons.IsArray()) buttons.Fail("expected an array of buttons, got " + buttons.TypeName());
    for (const DataNode& entry : buttons.Elements()) {
        if (!entry.IsObject()) entry.Fail("expected a button object, got " + entry.TypeName());
        entry.CheckFields({"blessing", "icon"});
        const std::string name = entry.Get<std::string>("blessing");
        auto found = blessings.find(name);
        if (found == blessings.end()) entry.Child("blessing").Fail("no blessing named \"" + name + "\"");
        library.buttons_.push_back({found->second, refs.ReadSprite(entry, "icon")});
    }
    return library;
}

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
