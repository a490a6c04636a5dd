/*
 * Builds a small playable world in code, so that economy tests can step it and read the results.
 * The EconomyTest constructor creates the managers first and then registers templates under string
 * names; MakeBase later refers to those names, and the world calls the matching builder when a
 * piece, totem or navigator is needed. MakeBase wires one totem base to its collector, range,
 * animator and indicator. A test then adds marimos, sets the gold and steps frames, with StepUntil
 * for results whose exact frame doesn't matter.
 */
#pragma once
// A play-scene slice for the totem and gold-collection tests: the five managers, a screen layer
// with the anchoring root, totem, navigator and gold-piece templates built in code, totem bases
// with their collectors and indicators, and resting marimos.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/CombatFixture.h"
#include "combat/CountingCue.h"
#include "combat/Range.h"
#include "economy/EnergyManager.h"
#include "economy/GoldCollectObject.h"
#include "economy/GoldCollector.h"
#include "economy/GoldManager.h"
#include "economy/MarimoCapacity.h"
#include "economy/ScoreManager.h"
#include "economy/Totem.h"
#include "economy/TotemBase.h"
#include "economy/UITotemIndicator.h"
#include "flow/AnalyticsManager.h"
#include "platform/core/Curve.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AnchoringFixture.h"
#include "presentation/CounterText.h"
#include "presentation/UITotemNavigator.h"
#include "squad/MarimoActor.h"

namespace marimo::testing {

// Plain pointers into the world that built the parts; nothing here owns them, so they must not be
// used after the base is destroyed. The indicator sits on a root object of its own, not under the
// base.
struct BaseParts {
    TotemBase* base = nullptr;
    GoldCollector* collector = nullptr;
    Animator* animator = nullptr;
    SpriteRenderer* shadow = nullptr;
    UITotemIndicator* indicator = nullptr;
    GameObject* indicatorPanel = nullptr;
    GameObject* totemGroup = nullptr;
};

class EconomyTest : public OwnSettingsFolder, public ::testing::Test {
protected:
    // Tests derive their expected values from these constants: the second totem sits at local y
    // 0.75, launches come at least 0.1 s apart, a flight lasts 0.5 s, and a piece lands at most
    // 0.3 from the base.
    static constexpr float kSpacing = 0.75f;
    static constexpr float kInterval = 0.1f;
    static constexpr float kFlight = 0.5f;
    static constexpr float kSpread = 0.3f;
    static constexpr int kEnergyPerTotem = 3;

    EconomyTest() {
        AnalyticsManager::Logged().Subscribe([this](const std::string& e) { events.push_back(e); });
        gold = &world.CreateObject("Gold").AddComponent<GoldManager>();
        score = &world.CreateObject("Score").AddComponent<ScoreManager>();
        // The lambda sets the field before the component is set up, because EnergyManager already
        // has its energy on creation, before any frame runs.
        energy = &world.CreateObject("Energy").AddComponentWith<EnergyManager>(
            [](EnergyManager& e) { e.energyPerTotem = kEnergyPerTotem; });
        capacity = &world.CreateObject("Capacity").AddComponent<MarimoCapacity>();
        RegisterTemplates();
    }

    // Each builder captures its shared pointers by value, so it can run long after this method has
    // returned. The names given here must match the ones MakeBase assigns.
    void RegisterTemplates() {
        auto sprites = std::vector<std::shared_ptr<Sprite>>{std::make_shared<Sprite>(), std::make_shared<Sprite>()};
        sprites[0]->name = "totem_a";
        sprites[1]->name = "totem_b";
        totemSprites = sprites;
        auto drop = std::make_shared<AnimationClip>();
        drop->name = "drop";
        drop->length = 0.5f;
        drop->loop = false;
        // The event lies at 0.4 s inside a 0.5 s clip that doesn't loop, so one play passes it
        // once. A totem therefore lands 0.4 s into its drop, and tests that wait for a totem must
        // allow for that on top of the flight.
        drop->events.push_back({0.4f, "_OnDropped"});
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "totem";
        controller->AddState("Drop", drop);
        auto sfx = buildSound.cue;
        world.RegisterTemplate("TestTotem", [sprites, controller, sfx](World& w) -> GameObject& {
            GameObject& go = w.CreateObject("Totem");
            auto& renderer = go.AddComponent<SpriteRenderer>();
            auto& totem = go.AddComponent<Totem>();
            totem._totemSprites = sprites;
            totem._spriteRenderer = &renderer;
            totem.buildSfx = sfx;
            auto& animator = go.AddComponent<Animator>();
            animator.SetController(controller);
            // The bound name must equal the event name in the clip, since the string is all that
            // links the two.
            animator.BindEvent("_OnDropped", totem, &Totem::_OnDropped);
            return go;
        });
        world.RegisterTemplate("TestNavigator", [](World& w) -> GameObject& {
            GameObject& go = w.CreateObject("Navigator");
            go.AddComponent<RectTransform>();
            go.AddComponent<UITotemNavigator>();
            return go;
        });
        world.RegisterTemplate("TestSpark", [](World& w) -> GameObject& { return w.CreateObject("Spark"); });
        auto launch = launchSound.cue;
        world.RegisterTemplate("TestPiece", [launch](World& w) -> GameObject& {
            GameObject& go = w.CreateObject("GoldPiece");
            // Three nested objects split the motion: the root travels along the ground, Spin
            // turns, and Lift is raised inside it. This lets a test check the ground position,
            // rotation and height separately.
            GameObject& spin = w.CreateObject("Spin", &go.transform());
            GameObject& lift = w.CreateObject("Lift", &spin.transform());
            auto& piece = go.AddComponent<GoldCollectObject>();
            piece.zMoveTransform = &lift;
            piece.zScale = 2.0f;
            // The curve runs 0, 1, 0 over the flight and is multiplied by zScale, so the height
            // peaks at 1.0 * 2.0 = 2.0 halfway and is back to 0 on arrival.
            piece.zPos01 = Curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
            piece._moveDuration = kFlight;
            piece._randomOffsetRange = kSpread;
            piece._rotationBase = &spin;
            piece._onCollectedParticlePrefab = {"TestSpark"};
            piece.sfx = launch;
            return go;
        });
    }

    // Takes one objective per totem: {3, 5} asks for 3 gold for the first totem and 5 for the
    // second, after which the base is complete. The default range of 3 reaches marimos less than 3
    // units away.
    BaseParts MakeBase(const std::string& name, std::vector<int> objectives, glm::vec3 position = {0, 0, 0},
                       float collectRange = 3.0f) {
        // The scope stays open for the whole build, because the components are added first and
        // their fields and cross references filled in afterwards.
        World::ConstructionScope scope(world);
        BaseParts parts;
        GameObject& go = world.CreateObject(name);
        go.transform().SetPosition(position);
        parts.totemGroup = &world.CreateObject("Totems", &go.transform());
        parts.totemGroup->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        parts.shadow = &world.CreateObject("Shadow", &go.transform()).AddComponent<SpriteRenderer>();
        auto& range = world.CreateObject("CollectRange", &go.transform()).AddComponent<Range>();
        range.range = collectRange;

        auto controller = std::make_shared<AnimatorController>();
        controller->name = "base";
        // The trigger exists so that the base's animator has a "drop" parameter to set. Idle has
        // no clip and no transition is added, so setting it moves nothing.
        controller->AddParameter("drop", AnimatorParameterType::Trigger);
        controller->AddState("Idle", nullptr);
        parts.animator = &go.AddComponent<Animator>();
        parts.animator->SetController(controller);

        parts.collector = &go.AddComponent<GoldCollector>();
        // The range is a component on a child of the base, so its address stays valid after this
        // method returns, for as long as the base exists.
        parts.collector->_autoCollectRange = &range;
        parts.collector->_collectObject = {"TestPiece"};
        parts.collector->_collectInterval = kInterval;

        GameObject& indicatorGo = world.CreateObject(name + " Indicator");
        parts.indicatorPanel = &world.CreateObject("Panel", &indicatorGo.transform());
        parts.indicator = &indicatorGo.AddComponent<UITotemIndicator>();
        parts.indicator->_totemLevelIndicator = MakeCounter("Level", *parts.indicatorPanel);
        parts.indicator->_objectiveGoldIndicator = MakeCounter("Gold", *parts.indicatorPanel);
        // The panel that holds both counters is also the one object listed for an incomplete base,
        // so a test can tell from this panel alone whether a complete base has hidden its
        // indicator.
        parts.indicator->_incompleteObjects = {parts.indicatorPanel};

        parts.base = &go.AddComponent<TotemBase>();
        parts.base->_goldNeedsCounts = std::move(objectives);
        parts.base->_animator = parts.animator;
        parts.base->_totemPrefab = {"TestTotem"};
        parts.base->_totemGroup = parts.totemGroup;
        parts.base->_totemSpacing = kSpacing;
        parts.base->_shadowSpriteRenderer = parts.shadow;
        parts.base->indicator = parts.indicator;
        parts.base->_navigatorPrefab = {"TestNavigator"};
        parts.base->_goldCollector = parts.collector;
        return parts;
    }

    // Text and CounterText go on the same object, with Text added first.
    CounterText* MakeCounter(const std::string& name, GameObject& parent) {
        GameObject& go = world.CreateObject(name, &parent.transform());
        go.AddComponent<Text>();
        return &go.AddComponent<CounterText>();
    }

    // A marimo with no cursor and no agent: it rests and stands still from its first frame.
    MarimoActor& MakeMarimo(glm::vec3 position) {
        ActorSetup setup;
        setup.team = Team::Player;
        setup.position = position;
        return BuildActor<MarimoActor>(world, "Marimo", setup);
    }

    // Steps until the condition holds, at most `frames` frames; whether it came to hold.
    template <class Pred>
    bool StepUntil(Pred pred, int frames = 600) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // last step is followed by a final test: with frames = 10 there are up to 10 steps and 11
        // tests, so the condition must not have side effects. The default of 600 frames is 10 s at
        // 60 frames a second.
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            world.StepFrames(1);
        }
        return pred();
    }

    // A piece removes itself on arrival, so 0 means that nothing is under way, whether the pieces
    // have landed or none was launched.
    int PiecesInFlight() const { return static_cast<int>(world.FindObjectsOfType<GoldCollectObject>().size()); }

    // Must stay declared before world, which is a reference into it; members are initialized in
    // the order they are declared.
    anchoringtest::AnchoringWorld anchoring;
    TestWorld& world = anchoring.world;
    CountingCue buildSound{"build"};
    CountingCue launchSound{"launch"};
    // The same shared sprites that the totem template hands to each totem, so a test can compare
    // them by pointer.
    std::vector<std::shared_ptr<Sprite>> totemSprites;
    GoldManager* gold = nullptr;
    ScoreManager* score = nullptr;
    EnergyManager* energy = nullptr;
    MarimoCapacity* capacity = nullptr;
    // Names of the logged analytics events, in the order they were raised.
    std::vector<std::string> events;
};

}  // namespace marimo::testing
