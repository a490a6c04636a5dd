/*
 * Plays the gold and totem economy with the shipped data instead of made-up numbers. The fixture
 * reads the data, registers the templates, and builds the managers and the totem bases; the tests
 * then compare the parts with their definitions and step the world through collecting gold,
 * building a totem and its landing. Expected values come mostly from the loaded data, so retuning
 * the JSON should not break them, while the score of 100 per totem and the event name are fixed
 * here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundCueLibrary.h"
#include "combat/CombatFixture.h"
#include "combat/CountingCue.h"
#include "content/EconomyTemplates.h"
#include "content/PlayHud.h"
#include "economy/EnergyManager.h"
#include "economy/GoldCollectObject.h"
#include "economy/GoldCollector.h"
#include "economy/GoldIndicator.h"
#include "economy/GoldManager.h"
#include "economy/LevelManager.h"
#include "economy/MarimoCapacity.h"
#include "economy/ScoreManager.h"
#include "economy/Totem.h"
#include "economy/TotemBase.h"
#include "flow/AnalyticsManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/LoadContext.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "presentation/AnchoringFixture.h"
#include "presentation/UISpaceCoordinator.h"
#include "presentation/UITotemNavigator.h"
#include "squad/MarimoActor.h"
#include "support/CatalogRead.h"

namespace marimo::testing {
namespace {

// The shipped data through the real templates, on a drawing device and the anchoring root.
class EconomyTemplatesTest : public OwnSettingsFolder, public ::testing::Test {
protected:
    // The order matters: the render system comes before anything that draws, the sound cues before
    // economy.json, whose definitions refer to them, and Register before the managers and bases
    // are built. The event subscription is made ahead of all building, so events logged from then
    // on are recorded.
    EconomyTemplatesTest() {
        RenderSystem::Install(world, 270, 480);
        const std::string root = AssetLoader::DefaultRoot();
        LoadContext context;
        ReadCatalogFile<SoundCueLibrary>(root, "sound_cues.json", LoadContext(root)).ProvideTo(context);
        data = std::make_shared<EconomyData>(ReadCatalogFile<EconomyData>(root, "economy.json", context));
        bases = ReadCatalogFile<TotemBaseData>(root, "totem_bases.json");
        AnalyticsManager::Logged().Subscribe([this](const std::string& e) { events.push_back(e); });
        EconomyTemplates::Register(world, data);
        managers = EconomyTemplates::BuildManagers(world, *data, anchoring.layer->transform());
        labels = ReadCatalogFile<PlayHudData>(AssetLoader::DefaultRoot(), "hud.json").worldLabels;
        built = EconomyTemplates::BuildTotemBases(world, bases, *data, anchoring.layer->transform(), labels);
    }

    // Must stay declared before world, which is a reference into it: members are initialized in
    // declaration order.
    anchoringtest::AnchoringWorld anchoring;
    TestWorld& world = anchoring.world;
    std::shared_ptr<EconomyData> data;
    std::vector<TotemBaseData> bases;
    PlayHudData::WorldLabels labels;
    EconomyManagers managers;
    // built[i] is made from bases[i], and the tests rely on this pairing. The pointers are to
    // objects that live in the world, so they are good only as long as those objects are.
    std::vector<TotemBase*> built;
    std::vector<std::string> events;
};

TEST_F(EconomyTemplatesTest, ManagersTakeTheDesignerValues) {
    world.StepFrames(1);
    EXPECT_EQ(LevelManager::Current(), managers.level);
    EXPECT_EQ(managers.level->goldObjectives.Length(), data->level.goldObjectives.Length());
    EXPECT_EQ(GoldManager::Current(), managers.gold);
    EXPECT_EQ(ScoreManager::Current(), managers.score);
    EXPECT_EQ(managers.energy->Energy(), data->energy.defaultEnergy);
    EXPECT_EQ(MarimoCapacity::Current()->Capacity(), data->capacity._defaultCapacity);
    managers.gold->SetGold(1234);
    // The indicator counts up to a new amount over its tween, so the text is read after the full
    // duration plus 0.1 seconds. By then 1234 shows with its thousands separator.
    world.StepSeconds(data->goldIndicator._tweenDuration + 0.1f);
    EXPECT_EQ(managers.goldIndicator->gameObject().GetComponent<Text>()->GetText(), "1,234");
    EXPECT_EQ(managers.score->text->GetText(), "SCORE 0");
}

// Each part of a base starts with its Def as read: a template that adds one without it builds
// a part that looks right and behaves on defaults.
TEST_F(EconomyTemplatesTest, EveryPartOfABaseTakesItsDefinitionWhole) {
    world.StepFrames(1);
    for (size_t i = 0; i < built.size(); ++i) {
        const TotemBase& base = *built[i];
        EXPECT_EQ(base._goldNeedsCounts, bases[i]._goldNeedsCounts) << bases[i].name;
        EXPECT_EQ(base._totemSpacing, bases[i]._totemSpacing) << bases[i].name;
        const UITotemNavigator* navigator = base.Navigator();
        ASSERT_NE(navigator, nullptr) << bases[i].name;
        EXPECT_EQ(navigator->_borderSizeMin, data->navigator._borderSizeMin);
        EXPECT_EQ(navigator->_borderSizeMax, data->navigator._borderSizeMax);
        // The curves are compared by sampling three distances. Both sides evaluate the same input,
        // so exact equality is fair even for floats.
        for (float d : {0.0f, 150.0f, 600.0f}) {
            EXPECT_EQ(navigator->_opacityByDistance.Evaluate(d), data->navigator._opacityByDistance.Evaluate(d)) << d;
            EXPECT_EQ(navigator->_scaleByDistance.Evaluate(d), data->navigator._scaleByDistance.Evaluate(d)) << d;
        }
    }
    std::vector<const UISpaceCoordinator*> followers;
    // Other objects may follow a target too, so the labels of the bases are picked out by their
    // target carrying a TotemBase. There must be exactly one for each base.
    for (const UISpaceCoordinator* f : world.FindObjectsOfType<UISpaceCoordinator>())
        if (f->target && f->target->GetComponent<TotemBase>()) followers.push_back(f);
    ASSERT_EQ(followers.size(), built.size());
    for (const UISpaceCoordinator* f : followers) {
        EXPECT_EQ(f->uiOffset, data->indicator.uiOffset);
        EXPECT_EQ(f->topBand, labels.topBand);
        EXPECT_EQ(f->bottomBand, labels.bottomBand);
    }

    // Gold pieces and totems appear only during play, so they are instantiated straight from their
    // templates to compare them with their definitions.
    const GoldCollectObject* piece = world.Instantiate(EconomyTemplates::GOLD_COLLECT_OBJECT).GetComponent<GoldCollectObject>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->zScale, data->goldCollectObject.zScale);
    EXPECT_EQ(piece->zPos01.Evaluate(0.5f), data->goldCollectObject.zPos01.Evaluate(0.5f));
    EXPECT_EQ(piece->_moveDuration, data->goldCollectObject._moveDuration);
    EXPECT_EQ(piece->_randomOffsetRange, data->goldCollectObject._randomOffsetRange);
    EXPECT_EQ(piece->sfx, data->goldCollectObject.sfx);
    const Totem* totem = world.Instantiate(EconomyTemplates::TOTEM).GetComponent<Totem>();
    ASSERT_NE(totem, nullptr);
    EXPECT_EQ(totem->buildSfx, data->totem.buildSfx);
    // Without this, two null sounds would satisfy the comparison above.
    ASSERT_NE(totem->buildSfx, nullptr) << "the shipped totem has a build sound";
}

// Follows one totem through its two stages: the payment adds the totem, the event and the capacity
// at once, while score and energy wait until it lands.
TEST_F(EconomyTemplatesTest, ABaseBuildsItsFirstTotemFromTheSquadsGoldAndItLands) {
    ASSERT_EQ(built.size(), bases.size());
    TotemBase& base = *built[0];
    const int objective = bases[0]._goldNeedsCounts[0];
    ActorSetup setup;
    setup.team = Team::Player;
    // Half a unit to the side puts a player-team actor right by the base, close enough for the
    // gold to be collected.
    setup.position = base.transform().Position() + glm::vec3(0.5f, 0.0f, 0.0f);
    BuildActor<MarimoActor>(world, "Marimo", setup);
    world.StepFrames(1);
    ASSERT_NE(base.Navigator(), nullptr);
    EXPECT_EQ(base.Navigator()->transform().Parent(), &anchoring.manager->transform());

    // Three more than the objective shows that the base takes just what it needs: with an
    // objective of 10, for instance, 13 is set, 10 is taken and 3 stays.
    managers.gold->SetGold(objective + 3);
    const int energyBefore = managers.energy->Energy();
    // Stops after 1200 frames, so a base that fails to build ends in the failed assertion below
    // and not in an endless loop.
    int frames = 0;
    while (base.CurrentTotemCount() == 0 && frames++ < 1200) world.StepFrames(1);
    ASSERT_EQ(base.CurrentTotemCount(), 1);
    EXPECT_EQ(managers.gold->Gold(), 3);
    EXPECT_EQ(events, std::vector<std::string>{"e_totem_1"});
    EXPECT_EQ(managers.capacity->Capacity(), data->capacity._defaultCapacity + data->capacity._capacityPerTotem);
    EXPECT_EQ(managers.score->Score(), 0) << "still falling";

    Totem* totem = base.CurrentTotems()[0].Get();
    const auto& sprite = totem->_spriteRenderer->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // Any sprite of the definition's list is accepted, as the test does not fix which one a totem
    // gets.
    EXPECT_NE(std::find(data->totem.sprites.begin(), data->totem.sprites.end(), sprite->name), data->totem.sprites.end());

    // The 0.05 seconds beyond the drop let the landing happen despite frame rounding, while
    // staying short enough to find the pedestal still in its "Drop" state.
    world.StepSeconds(data->totem.dropDuration + 0.05f);
    EXPECT_EQ(managers.score->Score(), 100);
    EXPECT_EQ(managers.energy->Energy(), energyBefore + data->energy.energyPerTotem);
    EXPECT_EQ(base.GetComponent<Animator>()->CurrentStateName(), "Drop") << "the pedestal bounces";
    // A further second shows that landing pays its score once and not on each frame at rest. The
    // base has by now moved on to the second entry of its gold needs.
    world.StepSeconds(1.0f);
    EXPECT_EQ(managers.score->Score(), 100);
    EXPECT_EQ(base.GoldObjective(), bases[0]._goldNeedsCounts[1]);
}

TEST_F(EconomyTemplatesTest, APieceFliesInAnArcTowardTheCameraAndSparksOnArrival) {
    TotemBase& base = *built[0];
    ActorSetup setup;
    setup.team = Team::Player;
    setup.position = base.transform().Position() + glm::vec3(1.0f, 0.0f, 0.0f);
    BuildActor<MarimoActor>(world, "Marimo", setup);
    world.StepFrames(2);
    // One gold gives one piece, so the count below is exact. The frames before it ran with the
    // actor already in place but without this gold.
    managers.gold->SetGold(1);
    world.StepFrames(1);
    auto pieces = world.FindObjectsOfType<GoldCollectObject>();
    ASSERT_EQ(pieces.size(), 1u);
    // The Ref turns false once the piece is destroyed, which the plain pointer in the list could
    // not tell. The checks below use it to see the piece alive in mid-flight and gone after
    // arrival.
    Ref<GoldCollectObject> piece = pieces[0];
    world.StepSeconds(data->goldCollectObject._moveDuration * 0.5f);
    ASSERT_TRUE(piece);
    EXPECT_LT(piece->zMoveTransform->transform().LocalPosition().z, 0.0f) << "up is -z";
    // Together with the half already stepped this makes one and a half move durations, safely past
    // the arrival.
    world.StepSeconds(data->goldCollectObject._moveDuration);
    EXPECT_FALSE(piece);
    EXPECT_EQ(base.CollectedGold(), 1);
    EXPECT_NE(world.FindObject("GoldCollectedParticle"), nullptr);
}

}  // namespace
}  // namespace marimo::testing
