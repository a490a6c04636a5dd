#pragma once
// The play scene's economy objects built from designer data: the totem, the flying gold piece
// with its arrival sparks, the navigator arrow (registered as templates), each totem base with
// its collector and indicator, and the five managers with the gold count on the HUD.
//
// Sprites load on first instantiation, so a world that builds these needs a Graphics device
// (RenderSystem installed).

#include <memory>
#include <vector>

#include "content/PlayHud.h"
#include "economy/EconomyData.h"
#include "economy/TotemBaseData.h"

namespace marimo {

class EnergyManager;
class GoldIndicator;
class GoldManager;
class LevelManager;
class MarimoCapacity;
class ScoreManager;
class TotemBase;
class Transform;
class World;

struct EconomyManagers {
    LevelManager* level = nullptr;
    GoldManager* gold = nullptr;
    ScoreManager* score = nullptr;
    EnergyManager* energy = nullptr;
    MarimoCapacity* capacity = nullptr;
    GoldIndicator* goldIndicator = nullptr;
};

class EconomyTemplates {
public:
    static constexpr const char* TOTEM = "Totem";
    static constexpr const char* GOLD_COLLECT_OBJECT = "GoldCollectObject";
    static constexpr const char* GOLD_COLLECTED_PARTICLE = "GoldCollectedParticle";
    static constexpr const char* TOTEM_NAVIGATOR = "TotemNavigator";

    // Registers the templates above; they keep the data.
    static void Register(World& world, std::shared_ptr<const EconomyData> data);

    // One base from its data: pedestal, shadow, stacking group, collection range and collector,
    // and its indicator under `uiRoot` (a screen layer), which follows the base, keeps out of the
    // HUD's bands and shows the rest hint of `labels`. Call Register first: the base names the
    // totem, piece and navigator templates.
    static TotemBase& BuildTotemBase(World& world, const TotemBaseData& base, const EconomyData& data, Transform& uiRoot,
                                     const PlayHudData::WorldLabels& labels);
    static std::vector<TotemBase*> BuildTotemBases(World& world, const std::vector<TotemBaseData>& bases,
                                                   const EconomyData& data, Transform& uiRoot,
                                                   const PlayHudData::WorldLabels& labels);

    // The five managers with their designer values, and the HUD texts for score, gold, energy
    // and the squad counters under `hudRoot` (a screen layer).
    static EconomyManagers BuildManagers(World& world, const EconomyData& data, Transform& hudRoot);
};

}  // namespace marimo
