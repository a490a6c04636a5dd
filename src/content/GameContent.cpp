/*
 * Reads the start data, registers templates and scenes from it, and hooks up the reactions to a
 * language change and to button presses. The order inside loading matters: data comes first, then
 * the templates made from it, then the steps that alter existing templates, and the name checks
 * last. Scene builders look into the content object each time a scene loads, so screen texts that
 * were read again show up with the next scene.
 */
#include "content/GameContent.h"

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "content/DataCatalog.h"
#include "content/EconomyTemplates.h"
#include "content/EnemyTemplates.h"
#include "content/Languages.h"
#include "content/MainScene.h"
#include "content/SquadTemplates.h"
#include "content/UpgradeTemplates.h"
#include "flow/ComfortSettings.h"
#include "flow/GameEntry.h"
#include "platform/assets/DataValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/blessings/BlessButtonInfo.h"

namespace marimo {

PlaySceneData PlaySceneData::Read(const DataNode& n, const LoadContext&) {
    n.CheckFields({"startingSquad", "startingRadius", "cursorStart", "cursorSprite", "cursorScale", "campSprite",
                   "campScale", "hudSortingOrder", "worldUiSortingOrder", "cameraTilt", "cameraSize", "cameraDistance", "buttonSound"});
    PlaySceneData d;
    for (const DataNode& k : n.Child("startingSquad").Elements()) {
        auto name = k.As<std::string>();
        // Only an empty name is refused at this point; the kind is not looked up here. Repeated
        // names are kept.
        if (name.empty()) k.Fail("must name a marimo kind");
        d.startingSquad.push_back(name);
    }
    if (d.startingSquad.empty()) n.Child("startingSquad").Fail("the squad starts with at least one marimo");
    d.startingRadius = ReadFloatIn(n, "startingRadius", 0.0f, 20.0f);
    d.cursorStart = ReadVec2(n, "cursorStart");
    d.cursorSprite = ReadSpriteName(n, "cursorSprite");
    // The minimum above zero matters: Load divides campScale by this value.
    d.cursorScale = ReadFloatIn(n, "cursorScale", 0.05f, 20.0f);
    d.campSprite = ReadSpriteName(n, "campSprite");
    d.campScale = ReadFloatIn(n, "campScale", 0.05f, 50.0f);
    d.hudSortingOrder = ReadIntIn(n, "hudSortingOrder", -1000, 1000);
    d.worldUiSortingOrder = ReadIntIn(n, "worldUiSortingOrder", -1000, 1000);
    // Equal orders are refused too: with the HUD at 100, the world UI may be at most 99.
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
    LoadContext context(root);
    // Entries are read in catalog order into the same object, so one that relies on another's data
    // must come later in the catalog. Those marked Screens wait for ReadScreens below.
    for (const DataCatalogEntry& entry : DataCatalog())
        if (entry.when == DataCatalogEntry::When::Start) ReadDataCatalogEntry(entry, context, *c);

    EffectTemplates::Register(world, c->effects);
    CombatTemplates::Register(world, c->projectiles, c->physicsLayers);
    const SpawnArea::Field field = SpawnArea::Field::Around(c->battlefield.center, c->battlefield.size);
    SquadTemplates::Register(world, c->squad, c->unitKinds, c->attackMethods);
    // The decorator is kept by the world and runs whenever a cursor is made, so it shares
    // ownership of its own copy of the play data instead of pointing into the content.
    auto play = std::make_shared<const PlaySceneData>(c->play);
    // Has to follow SquadTemplates::Register, which provides the template being decorated.
    world.DecorateTemplate(SquadTemplates::PLAYER_CURSOR, [play](GameObject& cursor) {
        World& w = cursor.GetWorld();
        for (Transform* child : cursor.transform().Children()) {
            GameObject& marker = child->gameObject();
            if (marker.Name() != "CursorVisualizer") continue;
            // The cursor ring on the ground, and the camp's circle under it.
            GameObject& camp = w.CreateObject("CampMarker", &marker.transform());
            // The camp marker is a child of the ring's object and inherits its scale, so that
            // scale is divided out first. With campScale 6 and cursorScale 1.5 the local scale is
            // 4, and 4 * 1.5 gives 6 again.
            camp.transform().SetLocalScale(glm::vec3(play->campScale / play->cursorScale));
            auto& campSr = camp.AddComponent<SpriteRenderer>();
            campSr.SetSprite(SpriteLibrary::Get(play->campSprite));
            campSr.SetColor({1, 1, 1, 0.6f});
            // One below the ring's -54, so the ring draws over the camp's circle.
            campSr.SetSortingOrder(-55);
            marker.transform().SetLocalScale(glm::vec3(play->cursorScale));
            auto& sr = marker.AddComponent<SpriteRenderer>();
            sr.SetSprite(SpriteLibrary::Get(play->cursorSprite));
            sr.SetSortingOrder(-54);
        }
    });
    EconomyTemplates::Register(world, c->economy);
    EnemyTemplates::RegisterItems(world, c->items, c->physicsLayers);
    EnemyTemplates::RegisterEnemies(world, c->enemies, c->physicsLayers);
    EnemyTemplates::RegisterSpawner(world, c->spawner, field);
    UpgradeTemplates::RegisterEffectTemplates(world, c->abilities);

    // Looks are laid onto marimo and enemy templates by kind name, so both groups must be
    // registered before this.
    std::vector<std::string> unitKinds;
    for (const auto& kind : c->squad.marimoKinds) unitKinds.push_back(kind.name);
    for (const auto& kind : c->enemies) unitKinds.push_back(kind.name);
    UnitVisuals::Apply(world, c->unitVisuals, c->effects, unitKinds);

    ComfortSettings::Configure(c->comfort);
    c->ReadScreens();
    // A language picked in the settings re-reads the screens' texts; the next scene shows them.
    std::weak_ptr<GameContent> weak = c;
    // The weak pointer keeps this callback from holding the content alive; once the content is
    // gone, a language change does nothing here.
    Languages::OnChange([weak] {
        if (auto content = weak.lock()) content->ReadScreens();
    });

    // Every press of every screen button sounds the same (the play data's cue, checked as it was read).
    auto press = c->cues.Find(c->play.buttonSound);
    // The cue is looked up once at load, so a press needs no search by name.
    Button::AnyClick().Subscribe([press](Button&) { press->Play(); });

    // Stays last, because the checks go by template names and a template registered after them
    // would count as missing.
    world.RunLoadChecks();
    return c;
}

// Overwrites the screen data in place. Abilities and blessings were loaded at the start and remain
// the same objects; only their texts are renewed.
void GameContent::ReadScreens() {
    LoadContext context(assetRoot);
    for (const DataCatalogEntry& entry : DataCatalog())
        if (entry.when == DataCatalogEntry::When::Screens) ReadDataCatalogEntry(entry, context, *this);
    for (const auto& info : abilities.Abilities()) info->Localize();
    for (const auto& info : blessings.Blessings()) info->Localize();
}

void GameContent::RegisterScenes(World& world) const {
    // The scene builders hold a plain pointer to this content, so it must live for as long as the
    // world may load these scenes.
    world.RegisterScene(BOOT_SCENE, [this](World& w) {
        auto& go = w.CreateObject("GameEntry");
        go.AddComponentWith<GameEntry>([this](GameEntry& e) { e.enterSceneName = flow.enterSceneName; });
    });
    world.RegisterScene(TitleScene::NAME, [this](World& w) { TitleScene::Build(w, title, flow, pauseMenu); });
    world.RegisterScene(MainScene::NAME, [this](World& w) { MainScene::Build(w, *this); });
}

}  // namespace marimo
