/*
 * Checks which combat events make a sound, how often, and in what order with the other effects of
 * a hit. Most tests put a counting cue on an actor kind, a method, a projectile or a feedback,
 * cause the event, step the world and compare the number of plays. One test uses recording cues
 * instead, which write into the same list as the feedback templates and the health handler, so
 * that a single sequence can be compared. The last tests load the game's own data and cues and
 * look at the audio sources that played.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "audio/AudioManagerFixture.h"
#include "audio/SoundCueLibrary.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CombatFixture.h"
#include "combat/CountingCue.h"
#include "combat/Damage.h"
#include "combat/FeedbackController.h"
#include "combat/HomingFireballAttack.h"
#include "combat/ProjectileObject.h"
#include "combat/Range.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/LoadContext.h"
#include "support/CatalogRead.h"

namespace marimo::testing {
namespace {

// --- through the cue's chain ----------------------------------------------------------------

// Plays go to the loopback device: no sound card needed.
class CombatSoundTest : public OwnSettingsFolder, public CombatTest {
protected:
    // The world belongs to a base class, so it already exists when this initialiser installs the
    // loopback device in it.
    AudioSystem& audio = AudioSystem::InstallLoopback(world);
    CountingCue hitCue{"hit"};
    CountingCue dieCue{"die"};

    // The sounds belong to the kind, not to the actor, and are set before the actor is made from
    // it. The unit has a strike power of 1 and the given health.
    CountingActor& Unit(int hp) {
        ActorSetup setup;
        setup.kind = Kind(hp, 1);
        setup.kind->SetHitSound(hitCue.cue);
        setup.kind->SetDieSound(dieCue.cue);
        return MakeActor("unit", setup);
    }
};

struct HitSoundCase {
    std::string name;
    int hp;
    std::vector<int> hits;  // all in one frame
    int burnTicks;          // of 5 each, after the hits
    // Expected right after the hits and again after the burn, since burning must not add to it.
    int hitPlays;
    bool dies;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const HitSoundCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class HitSoundCases : public CombatSoundTest, public ::testing::WithParamInterface<HitSoundCase> {};

TEST_P(HitSoundCases, HitSoundOnEveryHitDieSoundOnceAtRemoval) {
    const HitSoundCase& c = GetParam();
    Actor& striker = MakeActor("striker", Team::Player);
    CountingActor& unit = Unit(c.hp);
    world.StepFrames(1);
    // No frame is stepped between the hits, so a unit killed by the first one is still there to
    // receive the rest.
    for (int value : c.hits) Damage(striker, value, &unit).ReceiveTo(&unit);
    EXPECT_EQ(hitCue.Plays(), c.hitPlays);
    EXPECT_EQ(dieCue.Plays(), 0);  // death itself is silent; the sound comes with the removal
    if (c.burnTicks > 0) {
        unit.Burn(5, c.burnTicks, 0.1f);
        // Waits half a tick longer than the burn lasts, so rounding cannot leave out the last
        // tick. Two ticks give 0.25 s.
        world.StepSeconds(0.1f * static_cast<float>(c.burnTicks) + 0.05f);
    } else {
        // A unit killed by the hits is removed with this frame, which is when its die sound is
        // due.
        world.StepFrames(1);
    }
    EXPECT_EQ(hitCue.Plays(), c.hitPlays);  // burn ticks play no hit sound
    EXPECT_EQ(dieCue.Plays(), c.dies ? 1 : 0);
    // Further frames would show a die sound that is played again after the removal.
    world.StepFrames(2);
    EXPECT_EQ(dieCue.Plays(), c.dies ? 1 : 0);
}

// A hit of 0 still sounds. With 1 health and three hits of 1, the first kills, yet all three sound
// and the die sound comes once. "HitThenBurned" goes from 10 to 6 by the hit, to 1 by the first
// tick, and dies on the second.
INSTANTIATE_TEST_SUITE_P(Cases, HitSoundCases,
                         ::testing::Values(HitSoundCase{"ZeroHit", 10, {0}, 0, 1, false},
                                           HitSoundCase{"PlainHit", 10, {3}, 0, 1, false},
                                           HitSoundCase{"ThreeHitsOnTheLastPoint", 1, {1, 1, 1}, 0, 3, true},
                                           HitSoundCase{"BurnedToDeath", 10, {}, 2, 0, true},
                                           HitSoundCase{"HitThenBurned", 10, {4}, 2, 1, true}),
                         [](const auto& info) { return info.param.name; });

// One combination of present and missing striker and target, with the exact warnings it must log.
struct StrikeSoundCase {
    std::string name;
    bool withSelf;
    bool withTarget;
    std::vector<std::string> warnings;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const StrikeSoundCase& c, std::ostream* os) { *os << c.name; }

class StrikeSoundCases : public CombatSoundTest, public ::testing::WithParamInterface<StrikeSoundCase> {};

TEST_P(StrikeSoundCases, StrikeSoundPlaysFirstWhateverFollows) {
    const StrikeSoundCase& c = GetParam();
    LogCapture log;
    CountingCue strike{"strike"};
    AttackMethod method;
    method.sfx = strike.cue;
    Actor& self = MakeActor("self", Team::Player);
    CountingActor& target = Unit(10);
    method.Attack(c.withSelf ? Ref<Actor>(&self) : Ref<Actor>(), c.withTarget ? Ref<Actor>(&target) : Ref<Actor>());
    // The strike sound does not depend on the outcome: it plays once even when the attack ends in
    // a warning.
    EXPECT_EQ(strike.Plays(), 1);
    EXPECT_EQ(log.warnings, c.warnings);
    // The hit sound needs a hit that lands, so both sides must be there.
    EXPECT_EQ(hitCue.Plays(), c.withSelf && c.withTarget ? 1 : 0);
}

// With both missing, only "Target Null" is logged: the target is checked first, and the first
// failure ends the attack.
INSTANTIATE_TEST_SUITE_P(Cases, StrikeSoundCases,
                         ::testing::Values(StrikeSoundCase{"Strike", true, true, {}},
                                           StrikeSoundCase{"NoTarget", true, false, {"Target Null"}},
                                           StrikeSoundCase{"NoStriker", false, true, {"Self Null"}},
                                           StrikeSoundCase{"Neither", false, false, {"Target Null"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CombatSoundTest, StraightShotSoundsOnItsFirstFrameOnly) {
    CountingCue shotCue{"shot"};
    Actor& striker = MakeActor("striker", Team::Player);
    ProjectileObject* shot = nullptr;
    {
        // Sound, life time and damage are all set inside the scope, so the shot is complete before
        // its first frame.
        World::ConstructionScope scope(world);
        shot = &world.CreateObject("shot").AddComponent<ProjectileObject>();
        shot->sfx = shotCue.cue;
        shot->_lifeTime = 0.5f;
        shot->SetDamage(striker.GetDefaultDamage(nullptr));
    }
    EXPECT_EQ(shotCue.Plays(), 0);
    world.StepFrames(1);
    EXPECT_EQ(shotCue.Plays(), 1);
    // One second outlasts the life time of 0.5 s, so the count also covers the end of the shot.
    world.StepSeconds(1.0f);
    EXPECT_EQ(shotCue.Plays(), 1);
}

TEST_F(CombatSoundTest, FireballSoundsItsExplosionOnceOnArrival) {
    CountingCue boom{"explosion"};
    Actor& striker = MakeActor("striker", Team::Player);
    // Enough health to outlive the direct hit and the burn.
    CountingActor& target = Unit(100);
    target.transform().SetPosition({1, 0, 0});
    {
        World::ConstructionScope scope(world);
        GameObject& object = world.CreateObject("fireball");
        auto& blast = object.AddComponent<Range>();
        blast.range = 1.0f;
        auto& fireball = object.AddComponent<HomingFireballAttack>();
        fireball._speed = 6.0f;  // 0.1 a frame: ten frames to go
        fireball.range = &blast;
        fireball._damageCount = 2;
        fireball._explosionSfx = boom.cue;
        fireball.SetDamage(striker.GetDefaultDamage(&target));
    }
    // Five frames of 0.1 cover half of the distance of 1, so nothing has exploded yet.
    world.StepFrames(5);
    EXPECT_EQ(boom.Plays(), 0);
    // Covers the other half of the flight and leaves time for the burn that follows.
    world.StepSeconds(1.0f);
    EXPECT_EQ(boom.Plays(), 1);
    EXPECT_EQ(hitCue.Plays(), 1);  // the direct hit; the burn ticks are silent
}

// Writes its cue's name into a shared list when played.
class PlayRecorder : public AudioObjectComponent {
public:
    explicit PlayRecorder(std::vector<std::string>& out) : out_(out) {}
    // Passes the play information on unchanged, so recording does not alter the play.
    AudioPlayInfo Process(AudioObject& cue, AudioPlayInfo info) override {
        out_.push_back(cue.name);
        return info;
    }

private:
    // Only a reference: the list must outlive each cue that holds this recorder.
    std::vector<std::string>& out_;
};

TEST_F(CombatSoundTest, KillingHitRunsStunHealthDeathFeedbackHitFeedbackHitSoundThenRemoval) {
    // Static, so the template functions can use it without a capture and it outlives the world and
    // the cues. It also keeps its content between runs in one process, hence the clear that
    // follows.
    static std::vector<std::string> order;
    order.clear();
    world.RegisterTemplate("DeathMark", [](World& w) -> GameObject& {
        order.push_back("death feedback");
        return w.CreateObject("death mark");
    });
    world.RegisterTemplate("HitMark", [](World& w) -> GameObject& {
        order.push_back("hit feedback");
        return w.CreateObject("hit mark");
    });
    auto recorded = [](const std::string& name) {
        auto cue = std::make_shared<AudioObject>();
        cue->name = name;
        cue->components.push_back(std::make_shared<PlayRecorder>(order));
        return cue;
    };
    Actor& striker = MakeActor("striker", Team::Player);
    CountingActor* unit = nullptr;
    {
        // The subscription and both feedbacks are put in place inside the scope, before the unit's
        // first frame.
        World::ConstructionScope scope(world);
        ActorSetup setup;
        setup.kind = Kind(3, 1);
        setup.kind->SetHitSound(recorded("hit sound"));
        setup.kind->SetDieSound(recorded("die sound"));
        unit = &MakeActor("unit", setup);
        // Subscribed before the unit's own handler, which kills it.
        unit->Health()->OnChangedCurrent.Subscribe([&](int current, int) {
            // A stun blend of 0 is written down as stunned, so the entry shows whether the stun
            // was already in effect when the health changed.
            order.push_back((unit->StunBlendValue() == 0.0f ? "stunned, health " : "health ") +
                            std::to_string(current));
        });
        auto& onHit = unit->gameObject().AddComponent<FeedbackController>();
        onHit._particlePrefab = {"HitMark"};
        auto& onDie = unit->gameObject().AddComponent<FeedbackController>();
        onDie._particlePrefab = {"DeathMark"};
        unit->onHitFeedback = &onHit;
        unit->onDieFeedback = &onDie;
    }
    world.StepFrames(1);
    // Drops whatever the first frame recorded, so the list holds the killing hit alone.
    order.clear();
    // A hit of 5 on 3 health is reported as health 0, not -2.
    Damage(striker, 5, unit).ReceiveTo(unit);
    EXPECT_TRUE(unit->IsDied());
    // Separates what happens inside ReceiveTo from what waits for the next frame. Only the die
    // sound may come after this mark.
    order.push_back("end of hit");
    world.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"stunned, health 0", "death feedback", "hit feedback", "hit sound",
                                               "end of hit", "die sound"}));
}


TEST_F(CombatSoundTest, FeedbackWithOnlyASoundPlaysItOnEveryTriggerAndTouchesNothingElse) {
    CountingCue cue{"hit"};
    GameObject& unit = world.CreateObject("unit");
    GameObject& node = world.CreateObject("node", &unit.transform());
    // Position and scale differ from the defaults, so a feedback that reset the node to 0 or 1
    // would be noticed.
    node.transform().SetLocalPosition({1, 2, 3});
    node.transform().SetLocalScale(glm::vec3(2.0f));
    auto& feedback = unit.AddComponent<FeedbackController>();
    feedback.Trigger();
    feedback.Trigger();
    world.StepFrames(5);
    EXPECT_EQ(cue.Plays(), 0);  // not set yet: nothing to play
    feedback.sfx = cue.cue;
    feedback.Trigger();
    feedback.Trigger();
    world.StepFrames(5);
    // Both triggers came within one frame and still count as two plays.
    EXPECT_EQ(cue.Plays(), 2);
    EXPECT_EQ(node.transform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(node.transform().LocalScale(), glm::vec3(2.0f));
}

// --- the game's own cues, on the loopback device ------------------------------------------

struct ShippedCombatSound : testaudio::ShippedCuesFixture {};

TEST_F(ShippedCombatSound, EveryKindAndMethodNamesACueOfTheGame) {
    // A name no cue answers to would fail the load.
    auto kinds = ReadCatalogFile<ActorBasicData>(AssetLoader::DefaultRoot(), "actor_basic_data.json", refs);
    // An empty catalog would let the loop below pass without checking a single kind.
    ASSERT_FALSE(kinds.empty());
    for (auto& kind : kinds) {
        ASSERT_NE(kind->HitSound(), nullptr) << kind->Name();
        ASSERT_NE(kind->DieSound(), nullptr) << kind->Name();
        // Compares pointers: the kind must hold the library's own cue object, not another cue of
        // the same name.
        EXPECT_EQ(kind->HitSound(), library.Get(kind->HitSoundName())) << kind->Name();
        EXPECT_EQ(kind->DieSound(), library.Get(kind->DieSoundName())) << kind->Name();
    }
    auto methods = ReadCatalogFile<AttackMethod>(AssetLoader::DefaultRoot(), "attack_methods.json", refs);
    for (auto& method : methods) {
        ASSERT_NE(method->sfx, nullptr) << method->name;
        EXPECT_EQ(method->sfx, library.Get(method->SfxName())) << method->name;
    }
}

TEST_F(ShippedCombatSound, AHitAndADeathAreHeard) {
    Manager();
    auto kinds = ReadCatalogFile<ActorBasicData>(AssetLoader::DefaultRoot(), "actor_basic_data.json", refs);
    std::shared_ptr<ActorBasicData> minion;
    for (auto& kind : kinds)
        if (kind->Name() == "enemy_minion") minion = kind;
    ASSERT_TRUE(minion);
    ActorSetup setup;
    setup.kind = minion;
    CountingActor& unit = BuildActor(world, "minion", setup);
    setup.team = Team::Player;
    setup.kind = Kind(10, 1);
    CountingActor& striker = BuildActor(world, "striker", setup);
    world.StepFrames(1);

    auto hit = library.Get("hit");
    auto die = library.Get("die");
    Damage(striker, 1, &unit).ReceiveTo(&unit);
    AudioSource* hitSource = hit->LastPlayedSource();
    ASSERT_NE(hitSource, nullptr);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // clip name begins with "hit".
    EXPECT_EQ(hitSource->clip()->name().rfind("hit", 0), 0u) << hitSource->clip()->name();  // one of the hit takes
    EXPECT_TRUE(hitSource->isPlaying());
    EXPECT_EQ(die->LastPlayedSource(), nullptr);

    // Deals the kind's full health to a unit that has already lost 1, so it dies whatever value
    // the data file gives.
    Damage(striker, minion->Hp(), &unit).ReceiveTo(&unit);
    // The killing hit alone leaves the die cue unplayed; it has no source until the unit is
    // removed.
    EXPECT_EQ(die->LastPlayedSource(), nullptr);
    world.StepFrames(1);  // removed after the frame
    AudioSource* dieSource = die->LastPlayedSource();
    ASSERT_NE(dieSource, nullptr);
    EXPECT_EQ(dieSource->clip()->name(), "die");
    EXPECT_TRUE(dieSource->isPlaying());
}

}  // namespace
}  // namespace marimo::testing
