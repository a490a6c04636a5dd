#include "economy/EconomyData.h"

#include <cmath>

#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"

namespace marimo {

namespace {

DataNode Section(const DataNode& root, std::string_view name, std::initializer_list<std::string_view> fields) {
    DataNode node = root.Child(name);
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    node.CheckFields(fields);
    return node;
}

float ReadFloat(const DataNode& node, std::string_view field, float min, bool inclusive, const char* rule) {
    const float value = node.Get<float>(field);
    if (!std::isfinite(value) || (inclusive ? !(value >= min) : !(value > min))) node.Child(field).Fail(rule);
    return value;
}

int ReadInt(const DataNode& node, std::string_view field, int min, const char* rule) {
    const int value = node.Get<int>(field);
    if (value < min) node.Child(field).Fail(rule);
    return value;
}

}  // namespace

EconomyData EconomyData::FromData(const DataNode& root, const CombatDataRefs& refs) {
    if (!root.IsObject()) root.Fail("expected an object, got " + root.TypeName());
    root.CheckFields({"level", "energy", "capacity", "goldIndicator", "goldCollector", "goldCollectObject", "totem",
                     "indicator", "navigator"});
    EconomyData data;

    DataNode level = Section(root, "level", {"bgm", "levelUpSfx", "goldObjectives", "EnemyHealthIncreasePerLevel"});
    data.level.bgm = refs.ReadSoundCue(level, "bgm", &data.level.bgmName);
    data.level.levelUpSfx = refs.ReadSoundCue(level, "levelUpSfx");
    data.level.goldObjectives = ReadCurve(level.Child("goldObjectives"));
    data.level.enemyHealthIncreasePerLevel = ReadCurve(level.Child("EnemyHealthIncreasePerLevel"));
    if (data.level.enemyHealthIncreasePerLevel.Length() == 0)
        level.Child("EnemyHealthIncreasePerLevel").Fail("needs at least one key");

    DataNode energy = Section(root, "energy", {"defaultEnergy", "energyPerTotem"});
    data.energy.defaultEnergy = ReadInt(energy, "defaultEnergy", 0, "must be 0 or more");
    data.energy.energyPerTotem = ReadInt(energy, "energyPerTotem", 0, "must be 0 or more");

    DataNode capacity = Section(root, "capacity", {"_defaultCapacity", "_capacityPerTotem"});
    data.capacity.defaultCapacity = ReadInt(capacity, "_defaultCapacity", 1, "must be 1 or more");
    data.capacity.capacityPerTotem = ReadInt(capacity, "_capacityPerTotem", 0, "must be 0 or more");

    DataNode goldIndicator = Section(root, "goldIndicator", {"_tweenDuration"});
    data.goldIndicator.tweenDuration = ReadFloat(goldIndicator, "_tweenDuration", 0.0f, true, "must be 0 seconds or more");

    DataNode collector = Section(root, "goldCollector", {"_autoCollectRange", "_collectInterval"});
    data.goldCollector.autoCollectRange = ReadFloat(collector, "_autoCollectRange", 0.0f, false, "must be above 0");
    data.goldCollector.collectInterval = ReadFloat(collector, "_collectInterval", 0.0f, true, "must be 0 seconds or more");

    DataNode piece = Section(root, "goldCollectObject", {"zScale", "zPos01", "_moveDuration", "_randomOffsetRange", "sfx"});
    data.goldCollectObject.zScale = piece.Get<float>("zScale");
    if (!std::isfinite(data.goldCollectObject.zScale)) piece.Child("zScale").Fail("must be a finite number");
    data.goldCollectObject.zPos01 = ReadCurve(piece.Child("zPos01"));
    if (data.goldCollectObject.zPos01.Length() == 0) piece.Child("zPos01").Fail("needs at least one key");
    data.goldCollectObject.moveDuration = ReadFloat(piece, "_moveDuration", 0.0f, false, "must be above 0 seconds");
    data.goldCollectObject.randomOffsetRange = ReadFloat(piece, "_randomOffsetRange", 0.0f, true, "must be 0 or more");
    data.goldCollectObject.sfx = refs.ReadSoundCue(piece, "sfx", &data.goldCollectObject.sfxName);

    DataNode totem = Section(root, "totem", {"_totemSprites", "buildSfx", "dropHeight", "dropDuration"});
    DataNode sprites = totem.Child("_totemSprites");
    if (!sprites.IsArray()) sprites.Fail("expected an array of sprite names, got " + sprites.TypeName());
    for (const DataNode& s : sprites.Elements()) {
        std::string name = s.As<std::string>();
        if (name.empty()) s.Fail("a sprite name must not be empty");
        data.totem.sprites.push_back(std::move(name));
    }
    if (data.totem.sprites.empty()) sprites.Fail("needs at least one sprite");
    data.totem.buildSfx = refs.ReadSoundCue(totem, "buildSfx", &data.totem.buildSfxName);
    data.totem.dropHeight = ReadFloat(totem, "dropHeight", 0.0f, true, "must be 0 or more");
    data.totem.dropDuration = ReadFloat(totem, "dropDuration", 0.0f, false, "must be above 0 seconds");

    DataNode indicator = Section(root, "indicator", {"uiOffset"});
    data.indicator.uiOffset = ReadVec2(indicator, "uiOffset");

    DataNode navigator = Section(root, "navigator", {"_borderSizeMin", "_borderSizeMax", "_opacityByDistance", "_scaleByDistance"});
    data.navigator.borderSizeMin = ReadVec2(navigator, "_borderSizeMin");
    data.navigator.borderSizeMax = ReadVec2(navigator, "_borderSizeMax");
    data.navigator.opacityByDistance = ReadCurve(navigator.Child("_opacityByDistance"));
    data.navigator.scaleByDistance = ReadCurve(navigator.Child("_scaleByDistance"));
    for (const char* field : {"_opacityByDistance", "_scaleByDistance"})
        if (navigator.Child(field).Size() == 0) navigator.Child(field).Fail("needs at least one key");
    return data;
}

EconomyData EconomyData::LoadFile(const std::string& path, const CombatDataRefs& refs) {
    DataFile file = DataFile::Load(path);
    return FromData(file.Root(), refs);
}

}  // namespace marimo
