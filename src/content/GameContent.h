#pragma once
// Everything the game reads at start, loaded strictly from the asset folder, and the templates
// and scenes built from it. Loading either finishes whole or raises a DataError naming the
// file and JSON path: the game never starts on half-loaded data.
//
//   auto content = GameContent::Load(world, AssetRoot::Path());   // DataError: exit 2
//   content->RegisterScenes(world);
//   world.LoadScene(GameContent::BOOT_SCENE);

#include <memory>
#include <string>
#include <vector>

#include "audio/LayeredMusicData.h"
#include "audio/SoundCueLibrary.h"
#include "content/Battlefield.h"
#include "content/CombatTemplates.h"
#include "content/EffectTemplates.h"
#include "content/EndScreens.h"
#include "content/PauseMenuScreen.h"
#include "content/PhysicsLayers.h"
#include "content/PlaybackOverlay.h"
#include "content/PlayHud.h"
#include "content/TitleScene.h"
#include "content/TutorialScreen.h"
#include "content/UnitVisuals.h"
#include "economy/EconomyData.h"
#include "economy/TotemBaseData.h"
#include "enemies/EnemyKindData.h"
#include "enemies/ItemKindData.h"
#include "enemies/SpawnerData.h"
#include "flow/ComfortSettings.h"
#include "flow/FlowData.h"
#include "platform/assets/LoadContext.h"
#include "squad/SquadData.h"
#include "upgrades/abilities/AbilityLibrary.h"
#include "upgrades/blessings/BlessingLibrary.h"
#include "recording/RunStore.h"

namespace marimo {

class ActorBasicData;
class AttackMethod;
class World;

struct PlaySceneData {
    // Marimo kinds the squad starts with, placed around the cursor's start.
    std::vector<std::string> startingSquad;
    float startingRadius = 1.0f;
    glm::vec2 cursorStart{0.0f};
    std::string cursorSprite, campSprite;
    float cursorScale = 1.0f, campScale = 1.0f;
    int hudSortingOrder = 0;
    int worldUiSortingOrder = -1;  // gauges and labels over the world: always under the HUD
    float cameraTilt = -35.0f, cameraSize = 5.0f, cameraDistance = 20.0f;
    std::string buttonSound;  // the cue every button press plays

    static PlaySceneData Read(const DataNode& node, const LoadContext& context = {});
};

struct GameContent {
    static constexpr const char* BOOT_SCENE = "Boot";

    std::string assetRoot;
    std::vector<std::shared_ptr<const LayeredMusicData>> music;  // the layered pieces (music.json)
    SoundCueLibrary cues;
    std::vector<std::shared_ptr<ActorBasicData>> unitKinds;
    std::vector<std::shared_ptr<AttackMethod>> attackMethods;
    PhysicsLayersData physicsLayers;
    std::vector<EffectData> effects;
    std::vector<ProjectileData> projectiles;
    SquadData squad;
    std::shared_ptr<const EconomyData> economy;
    std::vector<TotemBaseData> totemBases;
    std::vector<ItemKindData> items;
    std::vector<EnemyKindData> enemies;
    SpawnerData spawner;
    AbilityLibrary abilities;
    BlessingLibrary blessings;
    UnitVisualsData unitVisuals;
    FlowData flow;
    ComfortData comfort;
    BattlefieldData battlefield;
    PauseMenuData pauseMenu;
    TitleSceneData title;
    RunStoreData runStore;         // the kept runs (replays.json)
    PlaybackOverlayData playback;  // a watched run's controls (playback.json)
    PlaySceneData play;
    PlayHudData hud;
    EndScreensData endScreens;
    std::shared_ptr<const TutorialData> tutorial;

    // Reads every data file of `assetRoot` the catalog lists for the start (content/DataCatalog.h)
    // and registers the templates in `world`, then runs the world's load checks (template
    // names). Throws DataError on the first problem.
    static std::shared_ptr<GameContent> Load(World& world, const std::string& assetRoot);

    // "Boot" (the game entry, which loads the title), "Title" and "MainScene".
    void RegisterScenes(World& world) const;
    // The screens' data (whose texts are in the language in use), read again after a change.
    void ReadScreens();
};

}  // namespace marimo
