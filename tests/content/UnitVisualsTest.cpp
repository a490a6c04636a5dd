/*
 * Creates units by kind name from the loaded game content and checks the child objects and
 * components that give them their look. The fixture installs the platform and loads the content
 * into the world, after which a kind name is enough to instantiate a unit. Tests find parts by
 * object name, set off a state such as a burn, a cool-down or a time stop, and step the world to
 * see the part switch on and off again. Two tests also apply altered visuals data to check that an
 * unknown effect name is refused.
 */
#include "content/UnitVisuals.h"

#include <gtest/gtest.h>

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "combat/MainThreadDispatcher.h"
#include "content/GameContent.h"
#include "enemies/EnemyActor.h"
#include "enemies/FrozenLook.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataError.h"
#include "platform/backend/Platform.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "presentation/Gauge.h"
#include "presentation/UISpaceManager.h"
#include "squad/MagtonLeapAction.h"
#include "squad/MarimoActor.h"

namespace marimo {
namespace {

struct UnitVisualsTest : ::testing::Test {
    TestWorld world;
    std::shared_ptr<GameContent> content;
    // The platform goes in before the content is loaded. The content is held for the whole test,
    // because tests read kinds, effects and visuals from it.
    void SetUp() override {
        Platform::Install(world);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
    }
    // Searches depth first and includes the root itself. The first match wins, so with two parts
    // of the same name the earlier branch is returned; null means there is none.
    static GameObject* Find(GameObject& root, const std::string& name) {
        if (root.Name() == name) return &root;
        for (Transform* c : root.transform().Children())
            if (GameObject* f = Find(c->gameObject(), name)) return f;
        return nullptr;
    }
    // Gathers the names of marimos and enemies alike, as Apply is given both groups in one list.
    std::vector<std::string> UnitKinds() const {
        std::vector<std::string> kinds;
        for (const auto& k : content->squad.marimoKinds) kinds.push_back(k.name);
        for (const auto& k : content->enemies) kinds.push_back(k.name);
        return kinds;
    }
};

TEST_F(UnitVisualsTest, MarimosAreDrawnAndAnimated) {
    GameObject& m = world.Instantiate("marimo_brawler");
    GameObject* sprite = Find(m, UnitVisuals::SPRITE);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_NE(m.GetComponent<MarimoActor>()->_mainAnimator.Get(), nullptr) << "the body graph drives moving/attack";
    GameObject* buff = Find(m, "Buff");
    ASSERT_NE(buff, nullptr);
    EXPECT_NE(buff->GetComponent<ParticleSystem>(), nullptr) << "a buffed marimo glows";

    // Works on a copy with one field changed, so the rest stays valid and the error can come from
    // the missing effect alone.
    UnitVisualsData glowless = content->unitVisuals;
    glowless.buffEffect = "NoSuchGlow";
    EXPECT_THROW(UnitVisuals::Apply(world, glowless, content->effects, UnitKinds()), DataError);
}

// In a crowd of purple enemies the squad reads apart by the ring each marimo stands on; enemies
// have none. Every shipped kind steps audibly.
TEST_F(UnitVisualsTest, EveryMarimoStandsOnARingAndSteps) {
    for (const MarimoKindData& kind : content->squad.marimoKinds) {
        SCOPED_TRACE(kind.name);
        GameObject& m = world.Instantiate(kind.name);
        GameObject* ring = Find(m, "SquadRing");
        ASSERT_NE(ring, nullptr);
        auto* sr = ring->GetComponent<SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        // The exact number matters: one step lower or higher could put the ring among the shadows
        // or the sprites.
        EXPECT_EQ(sr->SortingOrder(), -49) << "over every shadow, under the sprites";
        EXPECT_NE(m.GetComponent<MarimoActor>()->_stepSound, nullptr) << "footsteps need a step sound";
    }
    GameObject& foe = world.Instantiate("EnemyMinion");
    EXPECT_EQ(Find(foe, "SquadRing"), nullptr);
}

// Fireballs set units burning: the flames show for exactly as long as the burn lasts.
TEST_F(UnitVisualsTest, ABurningUnitShowsFlamesUntilTheBurnEnds) {
    for (const char* kind : {"EnemyMinion", "marimo_brawler"}) {
        SCOPED_TRACE(kind);
        GameObject& unit = world.Instantiate(kind, nullptr, glm::vec3(3, 0, 0));
        // One frame lets the unit's starts run before its parts are checked.
        world.StepFrames(1);
        GameObject* flames = Find(unit, "Burn");
        ASSERT_NE(flames, nullptr);
        EXPECT_NE(flames->GetComponent<ParticleSystem>(), nullptr);
        auto* actor = unit.GetComponent<Actor>();
        // Finding an object by name does not prove that the actor uses it. The actor's own link
        // must lead to the same object, since that link is what a burn has to switch.
        ASSERT_EQ(actor->_burnEffectGO.Get(), flames);
        EXPECT_FALSE(flames->ActiveSelf());
        // Two ticks 0.5 seconds apart end the burn after 1.0 second. The check at 0.8 falls
        // between the first tick and the second, and the one at 0.8 + 0.4 = 1.2 falls after both.
        actor->Burn(0, 2, 0.5f);
        EXPECT_TRUE(flames->ActiveSelf());
        world.StepSeconds(0.8f);
        EXPECT_TRUE(flames->ActiveSelf()) << "one tick of two so far";
        world.StepSeconds(0.4f);
        EXPECT_FALSE(flames->ActiveSelf());
    }
    UnitVisualsData noFlames = content->unitVisuals;
    noFlames.burnEffect = "NoSuchFlames";
    EXPECT_THROW(UnitVisuals::Apply(world, noFlames, content->effects, UnitKinds()), DataError);
}

// The leap's cool-down shows under the health gauge while it runs, filling as it recharges;
// marimos that never leap never show the bar.
TEST_F(UnitVisualsTest, TheLeapersGaugeShowsTheCooldownWhileItRuns) {
    // The canvas and the space for gauges stand before the units are created, and two frames pass
    // before a gauge is asked for.
    Canvas& canvas = UIFactory::CreateCanvas(world, "Canvas");
    GameObject& space = UIFactory::CreateStretched(canvas.transform(), "UISpace").gameObject();
    space.AddComponent<UISpaceManager>();
    GameObject& leaper = world.Instantiate("marimo_leaper");
    GameObject& brawler = world.Instantiate("marimo_brawler", nullptr, glm::vec3(2, 0, 0));
    world.StepFrames(2);
    // Goes from the unit to its gauge instance and from there to the bar, since the gauge is not
    // searched for under the unit itself. Null covers both a missing gauge and a missing bar.
    auto bar = [&](GameObject& unit) -> GameObject* {
        Gauge* gauge = unit.GetComponent<GaugeValue>()->GaugeInstance();
        return gauge ? Find(gauge->gameObject(), "CooldownGauge") : nullptr;
    };
    ASSERT_NE(bar(leaper), nullptr);
    ASSERT_NE(bar(brawler), nullptr);
    EXPECT_FALSE(bar(leaper)->ActiveSelf());
    auto* leap = leaper.GetComponent<MagtonLeapAction>();
    // Starts the timer by hand, so the bar can be tested without a target or a real leap.
    leap->CoolTimer().StartTimer(leap->_cooltime);
    world.StepFrames(2);
    EXPECT_TRUE(bar(leaper)->ActiveSelf()) << "the cool-down runs";
    EXPECT_FALSE(bar(brawler)->ActiveSelf()) << "no leap, no bar";
    // The search begins at the bar, so a part called "Fill" elsewhere in the gauge cannot be
    // picked up by mistake.
    auto* fill = Find(*bar(leaper), "Fill")->GetComponent<Image>();
    const float early = fill->FillAmount();
    world.StepSeconds(leap->_cooltime * 0.5f);
    EXPECT_GT(fill->FillAmount(), early);
    // Half a cool-down plus 0.6 of one makes 1.1, which is past the end with some room for frame
    // rounding.
    world.StepSeconds(leap->_cooltime * 0.6f);
    EXPECT_FALSE(bar(leaper)->ActiveSelf()) << "recharged: the bar goes";
}

TEST_F(UnitVisualsTest, ATimeStopTintsEnemiesUntilItEnds) {
    GameObject& foe = world.Instantiate("EnemyMinion", nullptr, glm::vec3(3, 0, 0));
    world.StepFrames(2);
    auto* look = foe.GetComponent<FrozenLook>();
    ASSERT_NE(look, nullptr);
    // The stop lasts from Begin until End is called on the returned object. Frames are stepped
    // after both, so the look has time to follow before it is checked.
    EnemyTimeStop stop = EnemyTimeStop::Begin();
    world.StepFrames(2);
    EXPECT_TRUE(look->Frozen());
    stop.End();
    world.StepFrames(2);
    EXPECT_FALSE(look->Frozen());
}

}  // namespace
}  // namespace marimo
