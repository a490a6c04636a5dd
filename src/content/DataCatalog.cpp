#include "content/DataCatalog.h"

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "content/GameContent.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

namespace {

using When = DataCatalogEntry::When;

// Without a battlefield read before, the spawner checks its ring's radii alone.
std::optional<SpawnArea::Field> FieldOf(const LoadContext& context) {
    if (const auto* field = context.Value<SpawnArea::Field>()) return *field;
    return std::nullopt;
}

void ReadCues(const DataNode& root, LoadContext& context, GameContent& c) {
    c.cues = SoundCueLibrary::Read(root, context);
    c.cues.ProvideTo(context);
}

void ReadUnitKinds(const DataNode& kinds, LoadContext& context, GameContent& c) {
    c.unitKinds = ActorBasicData::Read(kinds, context);
    context.ProvideAll(c.unitKinds);
}

void ReadAttackMethods(const DataNode& methods, LoadContext& context, GameContent& c) {
    c.attackMethods = AttackMethod::Read(methods, context);
    context.ProvideAll(c.attackMethods);
}

void ReadEffects(const DataNode& n, LoadContext&, GameContent& c) { c.effects = EffectTemplates::Read(n); }

void ReadProjectiles(const DataNode& n, LoadContext&, GameContent& c) {
    c.projectiles = CombatTemplates::Read(n, c.cues);
}

void ReadBattlefield(const DataNode& n, LoadContext& context, GameContent& c) {
    c.battlefield = BattlefieldData::Read(n);
    // The field's size lives in battlefield.json alone: the cursor's bound and the spawn
    // rectangle come from it.
    context.Set(SpawnArea::Field::Around(c.battlefield.center, c.battlefield.size));
}

void ReadSquad(const DataNode& root, LoadContext& context, GameContent& c) {
    c.squad = SquadData::FromData(root, context);
    if (context.Value<SpawnArea::Field>()) c.squad.SetField(c.battlefield.center, c.battlefield.size);
}

void ReadPlay(const DataNode& n, LoadContext& context, GameContent& c) {
    c.play = PlaySceneData::Read(n);
    if (!c.squad.marimoKinds.empty())
        for (size_t i = 0; i < c.play.startingSquad.size(); ++i)
            if (!c.squad.FindKind(c.play.startingSquad[i]))
                n.Child("startingSquad")
                    .Index(i)
                    .Fail("no marimo kind named \"" + c.play.startingSquad[i] + "\" in squad.json");
    if (context.Knows<AudioObject>() && !context.Find<AudioObject>(c.play.buttonSound))
        n.Child("buttonSound").Fail("no sound cue named \"" + c.play.buttonSound + "\"");
}

void ReadEconomy(const DataNode& root, LoadContext& context, GameContent& c) {
    c.economy = std::make_shared<const EconomyData>(EconomyData::FromData(root, context));
}

void ReadTotemBases(const DataNode& n, LoadContext&, GameContent& c) { c.totemBases = TotemBaseData::Read(n); }

void ReadItems(const DataNode& n, LoadContext& context, GameContent& c) {
    c.items = ItemKindData::Read(n, context);
}

void ReadEnemies(const DataNode& n, LoadContext& context, GameContent& c) {
    c.enemies = EnemyKindData::Read(n, context);
}

void ReadSpawner(const DataNode& n, LoadContext& context, GameContent& c) {
    c.spawner = SpawnerData::Read(n, context, FieldOf(context));
}

void ReadAbilities(const DataNode& root, LoadContext& context, GameContent& c) {
    c.abilities = AbilityLibrary::Read(root, context);
}

void ReadBlessings(const DataNode& root, LoadContext& context, GameContent& c) {
    c.blessings = BlessingLibrary::Read(root, context);
}

void ReadUnitVisuals(const DataNode& n, LoadContext&, GameContent& c) { c.unitVisuals = UnitVisualsData::Read(n); }

void ReadFlow(const DataNode& root, LoadContext&, GameContent& c) { c.flow = FlowData::Read(root, c.cues); }

void ReadComfort(const DataNode& n, LoadContext&, GameContent& c) { c.comfort = ComfortData::Read(n); }

void ReadPauseMenu(const DataNode& n, LoadContext&, GameContent& c) { c.pauseMenu = PauseMenuData::Read(n); }
void ReadTitle(const DataNode& n, LoadContext&, GameContent& c) { c.title = TitleSceneData::Read(n); }
void ReadHud(const DataNode& n, LoadContext&, GameContent& c) { c.hud = PlayHudData::Read(n); }
void ReadEndScreens(const DataNode& n, LoadContext&, GameContent& c) { c.endScreens = EndScreensData::Read(n); }
void ReadTutorial(const DataNode& n, LoadContext&, GameContent& c) {
    c.tutorial = std::make_shared<const TutorialData>(TutorialData::Read(n));
}

}  // namespace

const std::vector<DataCatalogEntry>& DataCatalog() {
    // One entry a line (the build reads the file names off these lines).
    static const std::vector<DataCatalogEntry> catalog = {
        {"sound_cues.json", nullptr, When::Start, ReadCues},
        {"actor_basic_data.json", "actorBasicData", When::Start, ReadUnitKinds},
        {"attack_methods.json", "attackMethods", When::Start, ReadAttackMethods},
        {"effects.json", "effects", When::Start, ReadEffects},
        {"projectiles.json", "projectiles", When::Start, ReadProjectiles},
        {"battlefield.json", "battlefield", When::Start, ReadBattlefield},
        {"squad.json", nullptr, When::Start, ReadSquad},
        {"play.json", "play", When::Start, ReadPlay},
        {"economy.json", nullptr, When::Start, ReadEconomy},
        {"totem_bases.json", "totemBases", When::Start, ReadTotemBases},
        {"items.json", "items", When::Start, ReadItems},
        {"enemies.json", "enemies", When::Start, ReadEnemies},
        {"spawner.json", "spawner", When::Start, ReadSpawner},
        {"abilities.json", nullptr, When::Start, ReadAbilities},
        {"blessings.json", nullptr, When::Start, ReadBlessings},
        {"unit_visuals.json", "unitVisuals", When::Start, ReadUnitVisuals},
        {"flow.json", nullptr, When::Start, ReadFlow},
        {"comfort.json", "comfort", When::Start, ReadComfort},
        {"pause_menu.json", "pauseMenu", When::Screens, ReadPauseMenu},
        {"title.json", "title", When::Screens, ReadTitle},
        {"hud.json", "hud", When::Screens, ReadHud},
        {"end_screens.json", "endScreens", When::Screens, ReadEndScreens},
        {"tutorial.json", "tutorial", When::Screens, ReadTutorial},
        {"languages.json", "languages", When::Owner, nullptr},
        {"strings.en.json", nullptr, When::Owner, nullptr},
        {"strings.de.json", nullptr, When::Owner, nullptr},
        {"strings.es.json", nullptr, When::Owner, nullptr},
        {"strings.fr.json", nullptr, When::Owner, nullptr},
        {"strings.pt-BR.json", nullptr, When::Owner, nullptr},
        {"music.json", nullptr, When::Owner, nullptr},
        {"display.json", "display", When::Owner, nullptr},
    };
    return catalog;
}

const DataCatalogEntry* FindDataCatalogEntry(std::string_view file) {
    for (const auto& entry : DataCatalog())
        if (file == entry.file) return &entry;
    return nullptr;
}

void ReadDataCatalogEntry(const DataCatalogEntry& entry, const DataFile& file, LoadContext& context,
                          GameContent& content) {
    if (!entry.read) return;
    const DataNode root = file.Root();
    entry.read(entry.section ? ReadSection(root, entry.section) : root, context, content);
}

void ReadDataCatalogEntry(const DataCatalogEntry& entry, LoadContext& context, GameContent& content) {
    if (!entry.read) return;
    ReadDataCatalogEntry(entry, DataFile::Load(context.assetRoot + "/data/" + entry.file), context, content);
}

}  // namespace marimo
