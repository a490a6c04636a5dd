/*
 * Turns the economy JSON tree into one EconomyData, section by section. The root's field names are
 * checked first. Each section then goes through the same object and field check before its values
 * are read with their range limits, and sound names are resolved through the load context. Curves
 * and sprite lists that may not be empty are tested right after reading, with the failure reported
 * on the node at fault.
 */
#include "economy/EconomyData.h"


#include "combat/DataReferences.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"

namespace marimo {

namespace {

// The list holds the names a section may use, optional ones included, so a new field has to be
// added to its section's list as well as read in Read.
DataNode Section(const DataNode& root, std::string_view name, std::initializer_list<std::string_view> fields) {
    DataNode node = root.Child(name).RequireObject();
    node.CheckFields(fields);
    return node;
}

}  // namespace

EconomyData EconomyData::Read(const DataNode& root, const LoadContext& context) {
    root.RequireObject();
    root.CheckFields({"level", "energy", "capacity", "goldIndicator", "goldCollector", "goldCollectObject", "totem",
                     "indicator", "navigator"});
    EconomyData data;

    DataNode level = Section(root, "level", {"bgm", "levelUpSfx", "goldObjectives", "EnemyHealthIncreasePerLevel"});
    // Keeps the cue's name beside the resolved cue; levelUpSfx below keeps only the cue.
    data.level.bgm = ReadSoundCue(level, "bgm", context, &data.level.bgmName);
    data.level.levelUpSfx = ReadSoundCue(level, "levelUpSfx", context);
    data.level.goldObjectives = ReadCurve(level.Child("goldObjectives"));
    data.level.EnemyHealthIncreasePerLevel = ReadCurve(level.Child("EnemyHealthIncreasePerLevel"));
    // An empty curve gets through ReadCurve, so the key count is tested here. goldObjectives has
    // no such test and may be empty.
    if (data.level.EnemyHealthIncreasePerLevel.Length() == 0)
        level.Child("EnemyHealthIncreasePerLevel").Fail("needs at least one key");

    DataNode energy = Section(root, "energy", {"defaultEnergy", "energyPerTotem"});
    data.energy.defaultEnergy = ReadAtLeast(energy, "defaultEnergy", 0);
    data.energy.energyPerTotem = ReadAtLeast(energy, "energyPerTotem", 0);

    DataNode capacity = Section(root, "capacity", {"_defaultCapacity", "_capacityPerTotem"});
    // The starting capacity must be at least 1, while the gain per totem may be 0.
    data.capacity._defaultCapacity = ReadAtLeast(capacity, "_defaultCapacity", 1);
    data.capacity._capacityPerTotem = ReadAtLeast(capacity, "_capacityPerTotem", 0);

    DataNode goldIndicator = Section(root, "goldIndicator", {"_tweenDuration"});
    data.goldIndicator._tweenDuration = ReadAtLeast(goldIndicator, "_tweenDuration", 0.0f);

    DataNode collector = Section(root, "goldCollector", {"_autoCollectRange", "_collectInterval"});
    // The radius goes into the Range's own Def, not the collector's, because a separate component
    // holds it. Zero is refused here, though the interval below may be 0.
    data.goldCollector.autoCollectRange.range = ReadAbove(collector, "_autoCollectRange", 0.0f);
    data.goldCollector._collectInterval = ReadAtLeast(collector, "_collectInterval", 0.0f);

    DataNode piece = Section(root, "goldCollectObject", {"zScale", "zPos01", "_moveDuration", "_randomOffsetRange", "sfx"});
    // Both signs are accepted, unlike the lengths and durations here, because the sign sets which
    // way along the depth axis the arc goes.
    data.goldCollectObject.zScale = ReadFloatIn(piece, "zScale", -100.0f, 100.0f);
    data.goldCollectObject.zPos01 = ReadCurve(piece.Child("zPos01"));
    if (data.goldCollectObject.zPos01.Length() == 0) piece.Child("zPos01").Fail("needs at least one key");
    data.goldCollectObject._moveDuration = ReadAbove(piece, "_moveDuration", 0.0f);
    data.goldCollectObject._randomOffsetRange = ReadAtLeast(piece, "_randomOffsetRange", 0.0f);
    data.goldCollectObject.sfx = ReadSoundCue(piece, "sfx", context, &data.goldCollectObject.sfxName);

    DataNode totem = Section(root, "totem", {"_totemSprites", "buildSfx", "dropHeight", "dropDuration"});
    DataNode sprites = totem.Child("_totemSprites");
    // Tested before the loop, so a single sprite name written without brackets is reported with
    // its actual type.
    if (!sprites.IsArray()) sprites.Fail("expected an array of sprite names, got " + sprites.TypeName());
    for (const DataNode& s : sprites.Elements()) {
        data.totem.sprites.push_back(SpriteNameOf(s));
    }
    if (data.totem.sprites.empty()) sprites.Fail("needs at least one sprite");
    data.totem.buildSfx = ReadSoundCue(totem, "buildSfx", context, &data.totem.buildSfxName);
    data.totem.dropHeight = ReadAtLeast(totem, "dropHeight", 0.0f);
    data.totem.dropDuration = ReadAbove(totem, "dropDuration", 0.0f);

    DataNode indicator = Section(root, "indicator", {"uiOffset"});
    data.indicator.uiOffset = ReadVec2(indicator, "uiOffset");

    DataNode navigator = Section(root, "navigator", {"_borderSizeMin", "_borderSizeMax", "_opacityByDistance", "_scaleByDistance"});
    data.navigator._borderSizeMin = ReadVec2(navigator, "_borderSizeMin");
    data.navigator._borderSizeMax = ReadVec2(navigator, "_borderSizeMax");
    data.navigator._opacityByDistance = ReadCurve(navigator.Child("_opacityByDistance"));
    data.navigator._scaleByDistance = ReadCurve(navigator.Child("_scaleByDistance"));
    // Runs one key test over both curves, so the message points at whichever is empty. It counts
    // the JSON node's entries instead of the built curve's keys.
    for (const char* field : {"_opacityByDistance", "_scaleByDistance"})
        if (navigator.Child(field).Size() == 0) navigator.Child(field).Fail("needs at least one key");
    return data;
}

}  // namespace marimo
