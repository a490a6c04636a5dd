/*
 * Ties each data file to the section and reader that load it, and runs a reader on request.
 * Readers store their result in the content, and some also provide it to the load context, where
 * later readers look names up. The table's order is therefore an order of dependencies: sound cues
 * come before projectiles, and the battlefield before the squad, which comes before play. Into and
 * IntoShared serve files that only need storing; the named functions also provide, apply or
 * cross-check what they read.
 */
#include "content/DataCatalog.h"

#include <memory>
#include <type_traits>

#include "audio/AudioObject.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "content/GameContent.h"
#include "content/Languages.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"
#include "platform/device/DisplayData.h"

namespace marimo {

namespace {

using When = DataCatalogEntry::When;

// A reader whose result goes whole into one member of the content.
template <auto Member, auto Read>
void Into(const DataNode& node, LoadContext& context, GameContent& c) {
    // The member and the reader are template arguments, not captures, so each use is a plain
    // function that fits the table's Reader pointer. Into<&GameContent::effects,
    // &EffectTemplates::Read> assigns c.effects.
    c.*Member = Read(node, context);
}

// The same for a member the scenes share.
template <auto Member, auto Read>
void IntoShared(const DataNode& node, LoadContext& context, GameContent& c) {
    using Shared = typename std::remove_reference_t<decltype(c.*Member)>::element_type;
    // Makes a new object on each read instead of changing the old one. When the tutorial is read
    // again after a change of language, a scene still holding the earlier pointer keeps the
    // earlier data.
    c.*Member = std::make_shared<Shared>(Read(node, context));
}

// Before any template: shots, hitboxes, items and volumes are put on these layers.
void ReadPhysicsLayers(const DataNode& n, LoadContext& context, GameContent& c) {
    c.physicsLayers = PhysicsLayersData::Read(n, context);
    c.physicsLayers.Apply();
}

// First: every screen's data names its texts by key.
void ReadLanguages(const DataNode& n, LoadContext& context, GameContent&) {
    // The result goes to Languages and not into the content, hence the unnamed parameter.
    Languages::Use(Languages::Read(n, context));
}

// Before the sound cues, whose "layers" name the pieces.
void ReadMusic(const DataNode& pieces, LoadContext& context, GameContent& c) {
    c.music = LayeredMusicData::Read(pieces, context);
    // Provided from the content's member, after the assignment, not from the temporary that Read
    // returns. The unit kinds and attack methods below keep the same order.
    context.ProvideAll(c.music);
}

// The boot has read it already (the window needs it first); the content does not keep it.
void ReadDisplay(const DataNode& n, LoadContext& context, GameContent&) { DisplayData::Read(n, context); }

void ReadCues(const DataNode& root, LoadContext& context, GameContent& c) {
    c.cues = SoundCueLibrary::Read(root, context);
    // From here on a reader can find a cue by name, as the fireball's explosion and the play
    // scene's button sound do.
    c.cues.ProvideTo(context);
}

// Stores the unit kinds, then offers them to the files that follow in the catalog.
void ReadUnitKinds(const DataNode& kinds, LoadContext& context, GameContent& c) {
    c.unitKinds = ActorBasicData::Read(kinds, context);
    context.ProvideAll(c.unitKinds);
}

// Has to come before any file that names an attack method, since the context knows the methods
// only after this call.
void ReadAttackMethods(const DataNode& methods, LoadContext& context, GameContent& c) {
    c.attackMethods = AttackMethod::Read(methods, context);
    context.ProvideAll(c.attackMethods);
}

// Besides storing the data, this leaves a Field value in the context, which ReadSquad takes as the
// sign that the battlefield has been read.
void ReadBattlefield(const DataNode& n, LoadContext& context, GameContent& c) {
    c.battlefield = BattlefieldData::Read(n, context);
    // The field's size lives in battlefield.json alone: the cursor's bound and the spawn
    // rectangle come from it.
    context.Set(SpawnArea::Field::Around(c.battlefield.center, c.battlefield.size));
}

void ReadSquad(const DataNode& root, LoadContext& context, GameContent& c) {
    c.squad = SquadData::Read(root, context);
    // Without that value c.battlefield may still be at its defaults, with a size of 0, and would
    // give the squad an empty field. The squad then keeps what its own reader gave it.
    if (context.Value<SpawnArea::Field>()) c.squad.SetField(c.battlefield.center, c.battlefield.size);
}

void ReadPlay(const DataNode& n, LoadContext& context, GameContent& c) {
    c.play = PlaySceneData::Read(n, context);
    // The starting squad is checked only when there are kinds to check against, so play.json can
    // also be read into content that has no squad yet. Index(i) pins the error to the entry at
    // fault.
    if (!c.squad.marimoKinds.empty())
        for (size_t i = 0; i < c.play.startingSquad.size(); ++i)
            if (!c.squad.FindKind(c.play.startingSquad[i]))
                n.Child("startingSquad")
                    .Index(i)
                    .Fail("no marimo kind named \"" + c.play.startingSquad[i] + "\" in squad.json");
    // The same idea for the sound: with no cues provided to the context, the name is stored
    // unchecked.
    if (context.Knows<AudioObject>() && !context.Find<AudioObject>(c.play.buttonSound))
        n.Child("buttonSound").Fail("no sound cue named \"" + c.play.buttonSound + "\"");
}

}  // namespace

// The table is built once, on the first call, and lives until the program ends, so references and
// entry pointers taken from it stay valid.
const std::vector<DataCatalogEntry>& DataCatalog() {
    // One entry a line (the build reads the file names off these lines).
    static const std::vector<DataCatalogEntry> catalog = {
        {"languages.json", "languages", When::Start, ReadLanguages},
        {"music.json", "pieces", When::Start, ReadMusic},
        {"sound_cues.json", nullptr, When::Start, ReadCues},
        {"actor_basic_data.json", "actorBasicData", When::Start, ReadUnitKinds},
        {"attack_methods.json", "attackMethods", When::Start, ReadAttackMethods},
        {"physics_layers.json", "physicsLayers", When::Start, ReadPhysicsLayers},
        {"effects.json", "effects", When::Start, Into<&GameContent::effects, &EffectTemplates::Read>},
        {"projectiles.json", "projectiles", When::Start, Into<&GameContent::projectiles, &CombatTemplates::Read>},
        {"battlefield.json", "battlefield", When::Start, ReadBattlefield},
        {"squad.json", nullptr, When::Start, ReadSquad},
        {"play.json", "play", When::Start, ReadPlay},
        {"economy.json", nullptr, When::Start, IntoShared<&GameContent::economy, &EconomyData::Read>},
        {"totem_bases.json", "totemBases", When::Start, Into<&GameContent::totemBases, &TotemBaseData::Read>},
        {"items.json", "items", When::Start, Into<&GameContent::items, &ItemKindData::Read>},
        {"enemies.json", "enemies", When::Start, Into<&GameContent::enemies, &EnemyKindData::Read>},
        {"spawner.json", "spawner", When::Start, Into<&GameContent::spawner, &SpawnerData::Read>},
        {"abilities.json", nullptr, When::Start, Into<&GameContent::abilities, &AbilityLibrary::Read>},
        {"blessings.json", nullptr, When::Start, Into<&GameContent::blessings, &BlessingLibrary::Read>},
        {"unit_visuals.json", "unitVisuals", When::Start, Into<&GameContent::unitVisuals, &UnitVisualsData::Read>},
        {"flow.json", nullptr, When::Start, Into<&GameContent::flow, &FlowData::Read>},
        {"comfort.json", "comfort", When::Start, Into<&GameContent::comfort, &ComfortData::Read>},
        {"pause_menu.json", "pauseMenu", When::Screens, Into<&GameContent::pauseMenu, &PauseMenuData::Read>},
        {"title.json", "title", When::Screens, Into<&GameContent::title, &TitleSceneData::Read>},
        {"hud.json", "hud", When::Screens, Into<&GameContent::hud, &PlayHudData::Read>},
        {"end_screens.json", "endScreens", When::Screens, Into<&GameContent::endScreens, &EndScreensData::Read>},
        {"tutorial.json", "tutorial", When::Screens, IntoShared<&GameContent::tutorial, &TutorialData::Read>},
        {"replays.json", "replays", When::Screens, Into<&GameContent::runStore, &RunStoreData::Read>},
        {"playback.json", "playback", When::Screens, Into<&GameContent::playback, &PlaybackOverlayData::Read>},
        {"strings.en.json", nullptr, When::Owner, nullptr},
        {"strings.de.json", nullptr, When::Owner, nullptr},
        {"strings.es.json", nullptr, When::Owner, nullptr},
        {"strings.fr.json", nullptr, When::Owner, nullptr},
        {"strings.pt-BR.json", nullptr, When::Owner, nullptr},
        {"display.json", "display", When::Boot, ReadDisplay},
    };
    return catalog;
}

// Compares the text of the bare file name, case included: "enemies.json" is found,
// "data/enemies.json" gives null. Entries without a reader are found too, so a caller must not
// assume that `read` is set.
const DataCatalogEntry* FindDataCatalogEntry(std::string_view file) {
    for (const auto& entry : DataCatalog())
        if (file == entry.file) return &entry;
    return nullptr;
}

void ReadDataCatalogEntry(const DataCatalogEntry& entry, const DataFile& file, LoadContext& context,
                          GameContent& content) {
    // Owner entries have no reader: the call returns with content and context untouched.
    if (!entry.read) return;
    const DataNode root = file.Root();
    // With a null section the reader gets the whole root, and so has to check the root's members
    // itself.
    entry.read(entry.section ? ReadSection(root, entry.section) : root, context, content);
}

void ReadDataCatalogEntry(const DataCatalogEntry& entry, LoadContext& context, GameContent& content) {
    // Tested here as well as in the overload above, because that test would come only after the
    // file had been loaded.
    if (!entry.read) return;
    // The asset root is joined without a trailing slash: "assets" and "hud.json" give
    // "assets/data/hud.json". The loaded file is a temporary that lives until this call ends, so
    // it outlasts the reader working on its nodes.
    ReadDataCatalogEntry(entry, DataFile::Load(context.assetRoot + "/data/" + entry.file), context, content);
}

}  // namespace marimo
