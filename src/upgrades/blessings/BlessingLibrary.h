#pragma once
// The game's blessings, read strictly from one data file (assets/data/blessings.json):
//
//   { "methods":   { "<effect>": { "kind": "HealAll", "sfx": "blessing", "_healAmount01": 0.5,
//                                  "_healParticlePrefab": "HealParticle" }, ... },
//     "blessings": { "<blessing>": { "Price": 30, "Energy": 0, "MarimoCount": 0,
//                                    "GuideText": "...", "Method": "<effect>",
//                                    "eventMsgText": "e_bless_heal" }, ... },
//     "buttons":   [ { "blessing": "<blessing>", "icon": "bless_heal" }, ... ] }
//
// "buttons" is the row on the game screen, left to right, with each button's picture. Any
// problem (unknown effect kind, icon, template, cue or field, a wrong type, a dangling name)
// raises a DataError naming the file and JSON path, and nothing is kept.

#include <memory>
#include <string>
#include <vector>

namespace marimo {

class BlessButtonInfo;
class BlessMethodBase;
class DataFile;
class DataNode;
class LoadContext;

class BlessingLibrary {
public:
    static constexpr const char* FILE_NAME = "data/blessings.json";

    struct ButtonEntry {
        std::shared_ptr<BlessButtonInfo> blessing;
        std::string icon;  // sprite name
    };

    // The file's root.
    static BlessingLibrary Read(const DataNode& root, const LoadContext& context);

    const std::vector<std::shared_ptr<BlessMethodBase>>& Methods() const { return methods_; }
    const std::vector<std::shared_ptr<BlessButtonInfo>>& Blessings() const { return blessings_; }
    const std::vector<ButtonEntry>& Buttons() const { return buttons_; }
    std::shared_ptr<BlessMethodBase> FindMethod(const std::string& name) const;
    std::shared_ptr<BlessButtonInfo> FindBlessing(const std::string& name) const;

private:
    std::vector<std::shared_ptr<BlessMethodBase>> methods_;
    std::vector<std::shared_ptr<BlessButtonInfo>> blessings_;
    std::vector<ButtonEntry> buttons_;
};

}  // namespace marimo
