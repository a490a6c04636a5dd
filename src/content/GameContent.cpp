#include "content/GameContent.h"

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CombatDataRefs.h"
#include "content/EconomyTemplates.h"
#include "content/EnemyTemplates.h"
#include "content/Languages.h"
#include "content/MainScene.h"
#include "content/SquadTemplates.h"
#include "content/UpgradeTemplates.h"
#include "enemies/EnemyDataRefs.h"
#include "flow/ComfortSettings.h"
#include "flow/GameEntry.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/UpgradeDataRefs.h"
#include "upgrades/blessings/BlessButtonInfo.h"

namespace marimo {

namespace {

template <class T>
std::shared_ptr<T> Named(const std::vector<std::shared_ptr<T>>& list, const std::string& name) {
    for (const auto& item : list)
        if (item && item->Key() == name) return item;
    return nullptr;
}

DataNode Section(const std::string& root, const std::string& file, const char* name) {
    DataNode top = DataFile::Load(root + "/data/" + file).Root();
    top.CheckFields({name});  // a misspelt or stray section is caught, not ignored
    return top.Child(name);
}

}  // namespace

PlaySceneData PlaySceneData::Read(const DataNode& n) {
    n.CheckFields({"startingSquad", "startingRadius", "cursorStart", "cursorSprite", "cursorScale", "campSprite",
                   "campScale", "hudSortingOrder", "worldUiSortingOrder", "cameraTilt", "cameraSize", "cameraDistance", "buttonSound"});
    PlaySceneData d;
    for (const DataNode& k : n.Child("startingSquad").Elements()) {
        auto name = k.As<std::string>();
        if (name.empty()) k.Fail("must name a marimo kind");
        d.startingSquad.push_back(name);
    }
    if (d.startingSquad.empty()) n.Child("startingSquad").Fail("the squad starts with at least one marimo");
    d.startingRadius = ReadFloatIn(n, "startingRadius", 0.0f, 20.0f);
    d.cursorStart = ReadVec2(n, "cursorStart");
    d.cursorSprite = ReadSpriteName(n, "cursorSprite");
    d.cursorScale = ReadFloatIn(n, "cursorScale", 0.05f, 20.0f);
    d.campSprite = ReadSpriteName(n, "campSprite");
    d.campScale = ReadFloatIn(n, "campScale", 0.05f, 50.0f);
    d.hudSortingOrder = ReadIntIn(n, "hudSortingOrder", -1000, 1000);
    d.worldUiSortingOrder = ReadIntIn(n, "worldUiSortingOrder", -1000, 1000);
    if (d.worldUiSortingOrder >= d.hudSortingOrder)
        n.Child("worldUiSortingOrder").Fail("must be below hudSortingOrder: the HUD lies over what is over the world");
    d.buttonSound = ReadName(n, "buttonSound");
    d.cameraTilt = ReadFloatIn(n, "cameraTilt", -89.0f, 0.0f);
    d.cameraSize = ReadFloatIn(n, "cameraSize", 0.5f, 100.0f);
    d.cameraDistance = ReadFloatIn(n, "cameraDistance", 1.0f, 1000.0f);
    return d;
}

std::shared_ptr<GameContent> GameContent::Load(World& world, const std::string& root) {
    auto c = std::make_shared<GameContent>();
    c->assetRoot = root;
    // The texts first: every screen's data names its texts by key.
    Languages::LoadAndUse(root);
    c->cues = SoundCueLibrary::LoadDefault(root);
    CombatDataRefs combatRefs = CombatDataRefs::WithSoundCues(c->cues);
    c->unitKinds = ActorBasicData::LoadFile(root + "/data/actor_basic_data.json", combatRefs);
    c->attackMethods = AttackMethod::LoadFile(root + "/data/attack_methods.json", combatRefs);

    // Before any template: shots, hitboxes, items and volumes are put on these layers.
    c->physicsLayers =
        PhysicsLayersData::Read(Section(root, "physics_layers.json", PhysicsLayersData::SECTION));
    c->physicsLayers.Apply();
    c->effects = EffectTemplates::Read(Section(root, "effects.json", "effects"));
    EffectTemplates::Register(world, c->effects);
    c->projectiles = CombatTemplates::Read(Section(root, "projectiles.json", "projectiles"), c->cues);
    CombatTemplates::Register(world, c->projectiles, c->physicsLayers);

    const DataNode playNode = Section(root, "play.json", "play");
    c->play = PlaySceneData::Read(playNode);
    // The field's size lives in battlefield.json alone: the cursor's bound and the spawn
    // rectangle come from it.
    c->battlefield = BattlefieldData::Read(Section(root, "battlefield.json", "battlefield"));
    const SpawnArea::Field field = SpawnArea::Field::Around(c->battlefield.center, c->battlefield.size);
    c->squad = SquadData::LoadFile(root + "/data/squad.json", combatRefs);
    c->squad.SetField(c->battlefield.center, c->battlefield.size);
    SquadTemplates::Register(world, c->squad, c->unitKinds, c->attackMethods);
    auto play = std::make_shared<const PlaySceneData>(c->play);
    world.DecorateTemplate(SquadTemplates::PLAYER_CURSOR, [play](GameObject& cursor) {
        World& w = cursor.GetWorld();
        for (Transform* child : cursor.transform().Children()) {
            GameObject& marker = child->gameObject();
            if (marker.Name() != "CursorVisualizer") continue;
            // The cursor ring on the ground, and the camp's circle under it.
            GameObject& camp = w.CreateObject("CampMarker", &marker.transform());
            camp.transform().SetLocalScale(glm::vec3(play->campScale / play->cursorScale));
            auto& campSr = camp.AddComponent<SpriteRenderer>();
            campSr.SetSprite(SpriteLibrary::Get(play->campSprite));
            campSr.SetColor({1, 1, 1, 0.6f});
            campSr.SetSortingOrder(-55);
            marker.transform().SetLocalScale(glm::vec3(play->cursorScale));
            auto& sr = marker.AddComponent<SpriteRenderer>();
            sr.SetSprite(SpriteLibrary::Get(play->cursorSprite));
            sr.SetSortingOrder(-54);
        }
    });
    for (size_t i = 0; i < c->play.startingSquad.size(); ++i)
        if (!c->squad.FindKind(c->play.startingSquad[i]))
            playNode.Child("startingSquad")
                .Index(i)
                .Fail("no marimo kind named \"" + c->play.startingSquad[i] + "\" in squad.json");

    c->economy = std::make_shared<const EconomyData>(EconomyData::LoadFile(root + "/" + EconomyData::FILE_NAME, combatRefs));
    c->totemBases = TotemBaseData::LoadFile(root + "/" + TotemBaseData::FILE_NAME);
    EconomyTemplates::Register(world, c->economy);

    EnemyDataRefs enemyRefs;
    enemyRefs.combat = combatRefs;
    auto kinds = c->unitKinds;
    auto methods = c->attackMethods;
    enemyRefs.basicData = [kinds](const std::string& name) { return Named(kinds, name); };
    enemyRefs.attackMethod = [methods](const std::string& name) { return Named(methods, name); };
    c->items = ItemKindData::LoadFile(root + "/" + ItemKindData::FILE_NAME, enemyRefs);
    EnemyTemplates::RegisterItems(world, c->items, c->physicsLayers);
    c->enemies = EnemyKindData::LoadFile(root + "/" + EnemyKindData::FILE_NAME, enemyRefs);
    EnemyTemplates::RegisterEnemies(world, c->enemies, c->physicsLayers);
    c->spawner = SpawnerData::LoadFile(root + "/" + SpawnerData::FILE_NAME, enemyRefs, field);
    EnemyTemplates::RegisterSpawner(world, c->spawner, field);

    UpgradeDataRefs upgradeRefs = UpgradeTemplates::DataRefs(world, c->unitKinds, c->attackMethods, &c->cues);
    c->abilities = AbilityLibrary::Load(root + "/" + AbilityLibrary::FILE_NAME, upgradeRefs);
    c->blessings = BlessingLibrary::Load(root + "/" + BlessingLibrary::FILE_NAME, upgradeRefs);
    UpgradeTemplates::RegisterEffectTemplates(world, c->abilities);

    c->unitVisuals = UnitVisualsData::Read(Section(root, "unit_visuals.json", "unitVisuals"));
    std::vector<std::string> unitKinds;
    for (const auto& kind : c->squad.marimoKinds) unitKinds.push_back(kind.name);
    for (const auto& kind : c->enemies) unitKinds.push_back(kind.name);
    UnitVisuals::Apply(world, c->unitVisuals, c->effects, unitKinds);

    c->flow = FlowData::Load(root, c->cues);
    ComfortSettings::Configure(ComfortData::Read(Section(root, "comfort.json", "comfort")));
    c->ReadScreens();
    // A language picked in the settings re-reads the screens' texts; the next scene shows them.
    std::weak_ptr<GameContent> weak = c;
    Languages::OnChange([weak] {
        if (auto content = weak.lock()) content->ReadScreens();
    });

    auto press = c->cues.Find(c->play.buttonSound);
    if (!press)
        playNode.Child("buttonSound").Fail("no sound cue named \"" + c->play.buttonSound + "\"");
    // Every press of every screen button sounds the same.
    Button::AnyClick().Subscribe([press](Button&) { press->Play(); });

    world.RunLoadChecks();
    return c;
}

void GameContent::ReadScreens() {
    const std::string& root = assetRoot;
    pauseMenu = PauseMenuData::Read(Section(root, "pause_menu.json", "pauseMenu"));
    title = TitleSceneData::Read(Section(root, "title.json", "title"));
    hud = PlayHudData::Load(root);
    endScreens = EndScreensData::Load(root);
    tutorial = std::make_shared<const TutorialData>(TutorialData::Load(root));
    for (const auto& info : abilities.Abilities()) info->Localize();
    for (const auto& info : blessings.Blessings()) info->Localize();
}

void GameContent::RegisterScenes(World& world) const {
    world.RegisterScene(BOOT_SCENE, [this](World& w) {
        auto& go = w.CreateObject("GameEntry");
        go.AddComponentWith<GameEntry>([this](GameEntry& e) { e.enterSceneName = flow.enterSceneName; });
    });
    world.RegisterScene(TitleScene::NAME, [this](World& w) { TitleScene::Build(w, title, flow, pauseMenu); });
    world.RegisterScene(MainScene::NAME, [this](World& w) { MainScene::Build(w, *this); });
}

}  // namespace marimo
