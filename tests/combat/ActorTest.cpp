/*
 * Tests units in a stepped world: the registry of active actors and its nearest-unit searches,
 * health, stun, burn and death, and the damage an attacker deals by default. Units are made
 * through the combat fixture, hit with Damage records or set burning, and then the world is
 * stepped frame by frame so that timed effects and deferred deaths take place. Expected search
 * results come from plain walks over the same registry. Feedback is observed through templates
 * that count how often they are made, and steps late in a frame through probe components created
 * after the unit they watch.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include <limits>
#include <string>
#include <vector>

#include "combat/AttackBuffTotem.h"
#include "combat/EnumExtension.h"
#include "combat/Damage.h"
#include "combat/FeedbackController.h"
#include "combat/Range.h"
#include "combat/CombatFixture.h"

namespace marimo::testing {
namespace {

// Counts how often a template was made: a feedback's particles stand for its trigger.
struct Marks {
    // Static so that the template functions can count without capturing the fixture; SetUp sets
    // both back to zero before each test.
    static inline int hit = 0;
    static inline int die = 0;
};

// Records whether the watched actor is in the registry after the frame, after the actor's own
// after-frame step (it is made later, so it runs later).
class RegistryProbe : public Component {
public:
    Ref<Actor> watched;
    // Compared by address and never dereferenced, so it may outlive the unit it points to.
    const Actor* watchedRaw = nullptr;
    // Gets one entry per frame, so a test can clear it and then look at a single frame.
    std::vector<bool> seen;

protected:
    void LateUpdate() override {
        bool found = false;
        for (Actor* a : Actor::CurrentActiveInstances()) found = found || a == watchedRaw;
        seen.push_back(found);
    }
};

// Counts the times its object is shown.
class ShowCounter : public Component {
public:
    int shown = 0;

protected:
    void OnEnable() override { ++shown; }
};

class ActorTest : public CombatTest {
protected:
    void SetUp() override {
        Marks::hit = Marks::die = 0;
        world.RegisterTemplate("HitMark", [](World& w) -> GameObject& {
            ++Marks::hit;
            return w.CreateObject("hit mark");
        });
        world.RegisterTemplate("DieMark", [](World& w) -> GameObject& {
            ++Marks::die;
            return w.CreateObject("die mark");
        });
    }

    // An enemy with hit and death feedback.
    CountingActor& MakeTarget(int hp) {
        // The scope lasts until this function returns. A kind with zero health dies while being
        // created, and its death feedback plays only because both feedbacks are already attached
        // by then.
        World::ConstructionScope scope(world);  // the feedback is set before the actor is created
        ActorSetup setup;
        setup.kind = Kind(hp, 1);
        CountingActor& actor = MakeActor("target", setup);
        auto& hit = actor.gameObject().AddComponent<FeedbackController>();
        hit._particlePrefab = {"HitMark"};
        auto& die = actor.gameObject().AddComponent<FeedbackController>();
        die._particlePrefab = {"DieMark"};
        actor.onHitFeedback = &hit;
        actor.onDieFeedback = &die;
        return actor;
    }

    // Without an explicit owner the hit comes from the shared attacker, so SetUpAttacker must have
    // run first. A test that passes its own owner can leave it null.
    void Hit(Actor& target, int value, Actor* from = nullptr) {
        Actor& owner = from ? *from : *attacker;
        Damage damage(owner, value, &target);
        damage.ReceiveTo(&target);
    }

    void SetUpAttacker() { attacker = &MakeActor("attacker", Team::Player, {5, 0, 0}); }

    Actor* attacker = nullptr;
};

TEST_F(ActorTest, RegistryHoldsEnabledActorsOnce) {
    auto& a = MakeActor("a", Team::Player);
    auto& b = MakeActor("b", Team::Enemy);
    EXPECT_EQ(Actor::CurrentActiveInstances().size(), 2u);
    EXPECT_TRUE(InRegistry(a));

    a.gameObject().SetActive(false);
    EXPECT_FALSE(InRegistry(a));
    EXPECT_TRUE(InRegistry(b));
    a.gameObject().SetActive(true);
    // Enabling an actor that is already enabled must not register it a second time; the count
    // stays at 2.
    a.SetEnabled(true);
    EXPECT_EQ(Actor::CurrentActiveInstances().size(), 2u);

    world.Destroy(&b.gameObject());
    world.StepFrames(1);
    EXPECT_EQ(Actor::CurrentActiveInstances().size(), 1u);
    EXPECT_TRUE(InRegistry(a));
}

// What a walk of the whole registry picks: the first of the nearest of that side.
Actor* NearestByWalk(Team side, glm::vec3 from) {
    // The null check accepts the first unit of the side whatever its distance. After that the
    // strict comparison keeps the earlier unit on a tie, so registry order decides between equal
    // distances.
    Actor* nearest = nullptr;
    float best = 0.0f;
    for (Actor* a : Actor::CurrentActiveInstances()) {
        if (a->Team() != side) continue;
        const glm::vec3 d = a->transform().Position() - from;
        const float d2 = glm::dot(d, d);
        if (!nearest || d2 < best) {
            nearest = a;
            best = d2;
        }
    }
    return nearest;
}

TEST_F(ActorTest, NearestOfASideAgreesWithAWalkOfTheRegistryTiesIncluded) {
    // Units on a ring and its centre, so many distances tie; removals in between reshuffle
    // the registry (swap-remove) and the side lists differently.
    std::vector<Actor*> made;
    // Three groups of eight: units 0 to 7 all at the centre, 8 to 15 at radius 2 and 16 to 23 at
    // radius 4. Every third unit is an enemy, giving 8 enemies and 16 players. Unit 9, for
    // example, is an enemy at about (1.41, 1.41).
    for (int i = 0; i < 24; ++i) {
        const float a = 6.2831853f * float(i % 8) / 8.0f;
        const float r = i < 8 ? 0.0f : i < 16 ? 2.0f : 4.0f;
        made.push_back(&MakeActor("u" + std::to_string(i), i % 3 == 0 ? Team::Enemy : Team::Player,
                                  {r * std::cos(a), r * std::sin(a), 0.0f}));
    }
    const std::vector<glm::vec3> probes = {{0, 0, 0}, {2, 0, 0}, {-3, 3, 0}, {0.5f, -0.5f, 0}, {9, 9, 0}};
    auto checkAll = [&](const char* when) {
        for (Team side : {Team::Player, Team::Enemy})
            for (const glm::vec3& p : probes) {
                float d2 = -1.0f;
                Actor* got = Actor::NearestOf(side, p, &d2);
                Actor* want = NearestByWalk(side, p);
                // The exact unit is compared, not just its distance, so the search must also break
                // ties in registry order.
                EXPECT_EQ(got, want) << when << " side " << int(side) << " at " << p.x << "," << p.y;
                if (want) {
                    const glm::vec3 d = want->transform().Position() - p;
                    // Exact float equality holds only while the search computes the squared
                    // distance the same way as this line.
                    EXPECT_EQ(d2, glm::dot(d, d));
                }
            }
    };
    checkAll("all enabled");
    // Takes out two enemies (0 and 9) and four players, leaving 18 units. Bringing 13 back before
    // 0 then gives an order different from the one in which they were made.
    for (int i : {0, 5, 9, 13, 17, 22}) made[static_cast<size_t>(i)]->gameObject().SetActive(false);
    checkAll("after removals");
    for (int i : {13, 0}) made[static_cast<size_t>(i)]->gameObject().SetActive(true);
    checkAll("after some came back");
    // Positions may be kept between searches: each kind of move must be seen by the next one.
    made[4]->transform().SetPosition({2.0f, 0.0f, 0.0f});  // onto another unit: a tie
    checkAll("one moved onto another");
    GameObject& holder = world.CreateObject("holder");
    made[10]->transform().SetParent(&holder.transform());
    checkAll("under a parent");
    // Only the parent moves here. Unit 10 changes its world position without a call on its own
    // transform, so a position kept from an earlier search would now be stale.
    holder.transform().SetPosition({-1.0f, 1.0f, 0.0f});
    checkAll("its parent moved");

    size_t players = 0;
    for (Actor* a : Actor::CurrentActiveInstances()) players += a->Team() == Team::Player;
    EXPECT_EQ(Actor::ActiveInstancesOf(Team::Player).size(), players);
    // Units are only ever Player or Enemy here, so whatever is not a player must be in the enemy
    // list; a unit missing from a list or left over in one breaks the sums.
    EXPECT_EQ(Actor::ActiveInstancesOf(Team::Enemy).size(), Actor::CurrentActiveInstances().size() - players);
}

// The walk an item's pull made: the first of the nearest of that side strictly inside the limit.
Actor* NearestOnGroundByWalk(Team side, glm::vec2 from, float below) {
    Actor* nearest = nullptr;
    // The limit is compared with squared distances, so 2.56 stands for a reach of 1.6. Starting
    // from it with a strict comparison leaves out a unit exactly at the limit, and the result is
    // null when nobody is closer.
    float best = below;
    for (Actor* a : Actor::CurrentActiveInstances()) {
        if (a->Team() != side) continue;
        // Height is dropped: only x and y count on the ground.
        const glm::vec2 d = glm::vec2(a->transform().Position()) - from;
        const float d2 = glm::dot(d, d);
        if (d2 < best) {
            nearest = a;
            best = d2;
        }
    }
    return nearest;
}

TEST_F(ActorTest, NearestOnGroundAgreesWithAWalkAsUnitsMoveAndLeave) {
    // A ring with ties, one unit under a moving parent; probes inside the side's bounds, just
    // at the limit and far outside, where the search skips the walk. After every kind of change
    // (a unit moved, its parent moved, one removed) the answers must still match.
    GameObject& holder = world.CreateObject("holder");
    std::vector<Actor*> made;
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * float(i % 6) / 6.0f;
        const float r = i < 6 ? 1.0f : 3.0f;
        made.push_back(&MakeActor("g" + std::to_string(i), i % 4 == 0 ? Team::Enemy : Team::Player,
                                  {r * std::cos(a), r * std::sin(a), 0.0f}));
    }
    made[7]->transform().SetParent(&holder.transform());
    // The probes are placed around the outer ring of radius 3. From (-4.5, 0.2) the unit at (-3,
    // 0) has a squared distance of 2.29, inside the limit 2.56 but outside 2.25. From (30, 30)
    // nobody is within even the largest limit.
    const std::vector<glm::vec2> probes = {{0, 0}, {1, 0}, {4.6f, 0}, {-4.5f, 0.2f}, {0, 5.5f}, {30, 30}};
    auto checkAll = [&](const char* when) {
        for (Team side : {Team::Player, Team::Enemy})
            for (const glm::vec2& p : probes)
                for (float below : {0.25f, 2.56f, 2.25f, 100.0f}) {
                    float d2 = -1.0f;
                    Actor* got = Actor::NearestOnGround(side, p, below, &d2);
                    EXPECT_EQ(got, NearestOnGroundByWalk(side, p, below))
                        << when << " side " << int(side) << " at " << p.x << "," << p.y << " below " << below;
                    if (got) {
                        const glm::vec2 d = glm::vec2(got->transform().Position()) - p;
                        EXPECT_EQ(d2, glm::dot(d, d));
                    }
                }
    };
    checkAll("placed");
    // From the probe (4.6, 0) this unit is now at a squared distance of 0.36 + 0.16 = 0.52, so it
    // is found with the limit 2.25 but not with 0.25.
    made[3]->transform().SetPosition({4.0f, 0.4f, 0.0f});
    checkAll("one moved out to a probe");
    // Carries unit 7 from about (1.5, 2.6) to (1.5, 5.1), within the limit 2.56 of the probe (0,
    // 5.5), which had no unit that near before.
    holder.transform().SetPosition({0.0f, 2.5f, 0.0f});
    checkAll("a parent moved");
    made[5]->gameObject().SetActive(false);
    made[1]->gameObject().SetActive(false);
    checkAll("two left");
    made[1]->gameObject().SetActive(true);
    checkAll("one came back");
}

TEST_F(ActorTest, NearestOfASideWithNoneIsNull) {
    // The registry is not empty, so the null for the enemy side comes from the choice of side.
    MakeActor("p", Team::Player);
    float d2 = 7.0f;
    EXPECT_EQ(Actor::NearestOf(Team::Enemy, glm::vec3(0.0f), &d2), nullptr);
    EXPECT_NE(Actor::NearestOf(Team::Player, glm::vec3(1.0f)), nullptr);
}

TEST_F(ActorTest, CreationFillsHealthFromTheKind) {
    auto& a = MakeActor("a", Team::Player, {}, 25);
    EXPECT_EQ(a.Health()->Original(), 25);
    EXPECT_EQ(a.Health()->Current(), 25);
    EXPECT_FALSE(a.IsDied());
    // A blend value of 1 means not stunned; a hit drops it to 0.
    EXPECT_EQ(a.StunBlendValue(), 1.0f);
}

TEST_F(ActorTest, KillingHitKeepsTheUnitRegisteredUntilTheEndOfItsFrame) {
    SetUpAttacker();
    CountingActor& target = MakeTarget(1);
    Ref<CountingActor> ref = &target;
    auto& probe = world.CreateObject("probe").AddComponent<RegistryProbe>();
    probe.watchedRaw = &target;
    world.StepFrames(1);  // everything has started

    // Three hits in one frame on a unit with 1 health left.
    Hit(target, 1);
    Hit(target, 1);
    Hit(target, 1);
    EXPECT_TRUE(target.IsDied());
    EXPECT_TRUE(InRegistry(target));
    // The first hit already empties the health. The two after it still play hit feedback, but
    // neither takes health below zero nor repeats the death feedback. OnDied has not run yet, as
    // it waits for the after-frame step.
    EXPECT_EQ(target.Health()->Current(), 0);
    EXPECT_EQ(Marks::die, 1);
    EXPECT_EQ(Marks::hit, 3);
    EXPECT_EQ(target.diedCalls, 0);

    // Drops the entry from the warm-up frame, so exactly one is left to check after the next step.
    probe.seen.clear();
    world.StepFrames(1);
    // Seen in the registry after its own after-frame step, gone after the frame.
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_TRUE(probe.seen[0]);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Actor::CurrentActiveInstances().size(), 1u);  // the attacker
    world.StepFrames(2);
    EXPECT_EQ(Marks::die, 1);
}

TEST_F(ActorTest, OnDiedRunsOnceInTheAfterFrameStep) {
    CountingActor& target = MakeTarget(2);
    SetUpAttacker();
    world.StepFrames(1);
    Hit(target, 5);
    // OnDied runs in the after-frame step; look at it through a component made after the actor.
    struct DiedProbe : Component {
        Ref<CountingActor> actor;
        // Starts at -1 so that a probe that never saw the living actor differs from one that saw
        // zero calls.
        int seen = -1;
        void LateUpdate() override {
            if (actor) seen = actor->diedCalls;
        }
    };
    auto& probe = world.CreateObject("probe").AddComponent<DiedProbe>();
    probe.actor = &target;
    // The actor is freed by the end of this frame, so its call count can only be read from inside
    // the frame.
    world.StepFrames(1);
    EXPECT_EQ(probe.seen, 1);
    EXPECT_FALSE(probe.actor);
}

TEST_F(ActorTest, KindWithNoHealthDiesAtCreationAndGoesAfterItsFirstFrame) {
    CountingActor& actor = MakeTarget(0);
    Ref<CountingActor> ref = &actor;
    EXPECT_TRUE(actor.IsDied());
    // No hit was needed: filling the health with 0 at creation already kills, and the unit still
    // stays registered until its first frame ends.
    EXPECT_EQ(Marks::die, 1);
    EXPECT_TRUE(InRegistry(actor));
    world.StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Actor::CurrentActiveInstances().empty());
}

// Frames last 1/60 s. The last check but one is 54 frames after the second hit, when a stun timed
// from the first hit would be over; the last is at 62 frames, just past the full second.
TEST_F(ActorTest, StunEndsItsDurationAfterTheLastHit) {
    SetUpAttacker();
    CountingActor& target = MakeTarget(100);  // stunDuration 1
    world.StepFrames(1);
    Hit(target, 1);
    EXPECT_EQ(target.StunBlendValue(), 0.0f);
    world.StepFrames(18);  // 0.3 s
    Hit(target, 1);
    world.StepFrames(54);  // 0.9 s after the second hit, 1.2 s after the first
    EXPECT_EQ(target.StunBlendValue(), 0.0f);
    world.StepFrames(8);  // past 1 s after the second hit
    EXPECT_EQ(target.StunBlendValue(), 1.0f);
}

TEST_F(ActorTest, HitOfZeroStillStunsAndPlaysFeedbackAndReportsTheUnchangedHealth) {
    SetUpAttacker();
    CountingActor& target = MakeTarget(10);
    std::vector<std::pair<int, int>> events;
    // Subscribed after the unit is created, so the initial fill is not counted. The hit of zero
    // still reports once, with current and maximum unchanged.
    target.Health()->OnChangedCurrent.Subscribe([&](int current, int maximum) { events.emplace_back(current, maximum); });
    Hit(target, 0);
    EXPECT_EQ(target.StunBlendValue(), 0.0f);
    EXPECT_EQ(Marks::hit, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(10, 10));
    EXPECT_FALSE(target.IsDied());
}

TEST_F(ActorTest, HitLargerThanTheHealthLeftStopsAtZeroAndKills) {
    SetUpAttacker();
    CountingActor& target = MakeTarget(10);
    Hit(target, 25);
    EXPECT_EQ(target.Health()->Current(), 0);
    EXPECT_TRUE(target.IsDied());
}

struct FactorCase {
    Team team;
    float factor;
    int hit;
    int expectedLoss;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const FactorCase& c, std::ostream* os) { *os << (c.team == Team::Player ? "player" : "enemy") << " x" << c.factor << " hit " << c.hit; }

class PlayerDamageFactorTest : public ActorTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(PlayerDamageFactorTest, TakesTheFactorRoundedUp) {
    const FactorCase c = GetParam();
    Actor::SetReceiveDamageMultiplierForPlayer(c.factor);
    // The owner is on the opposing side in each case, so only the side of the target differs
    // between the player and enemy rows.
    auto& owner = MakeActor("owner", EnumExtension::Inverse(c.team));
    ActorSetup setup;
    setup.team = c.team;
    setup.kind = Kind(20, 1);
    auto& target = MakeActor("target", setup);
    Hit(target, c.hit, &owner);
    EXPECT_EQ(20 - target.Health()->Current(), c.expectedLoss);
}

// With factor 0.5 a hit of 3 costs a player 1.5, rounded up to 2, while an enemy still loses the
// full 3. A factor of 0 removes the damage altogether.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerDamageFactorTest,
                         ::testing::Values(FactorCase{Team::Player, 0.5f, 3, 2}, FactorCase{Team::Player, 1.0f, 3, 3},
                                           FactorCase{Team::Enemy, 0.5f, 3, 3}, FactorCase{Team::Player, 0.0f, 3, 0},
                                           // 1.1f x 10 is exactly 11 in single precision (12 in double).
                                           FactorCase{Team::Player, 1.1f, 10, 11}));

TEST_F(ActorTest, BurnTicksWithoutStunOrFeedbackOrPlayerFactor) {
    Actor::SetReceiveDamageMultiplierForPlayer(0.5f);
    ActorSetup setup;
    setup.team = Team::Player;
    setup.kind = Kind(20, 1);
    auto& target = MakeActor("target", setup);
    world.StepFrames(1);
    // Two ticks of 3, the first after 0.3 s: nothing by frame 17, 17 health left by frame 19 and
    // 14 by frame 39. With the player factor each tick would cost 2 instead of 3.
    target.Burn(3, 2, 0.3f);
    world.StepFrames(17);
    EXPECT_EQ(target.Health()->Current(), 20);
    world.StepFrames(2);
    EXPECT_EQ(target.Health()->Current(), 17);
    world.StepFrames(20);
    EXPECT_EQ(target.Health()->Current(), 14);
    EXPECT_EQ(target.StunBlendValue(), 1.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(target.Health()->Current(), 14);
}

TEST_F(ActorTest, BurnWithNoTicksShowsAndHidesTheEffectAtOnce) {
    auto& target = MakeActor("target", Team::Enemy, {}, 20);
    GameObject& effect = world.CreateObject("burn effect", &target.transform());
    auto& counter = effect.AddComponent<ShowCounter>();
    effect.SetActive(false);
    target._burnEffectGO = &effect;
    // Taken after the set-up, so showings of the effect before the burn do not count.
    const int shownBefore = counter.shown;
    target.Burn(5, 0, 0.3f);
    EXPECT_EQ(counter.shown, shownBefore + 1);
    // Hidden again before any frame is stepped, so a burn without ticks does not wait for its
    // interval.
    EXPECT_FALSE(effect.ActiveSelf());
    world.StepSeconds(1.0f);
    EXPECT_EQ(target.Health()->Current(), 20);
}

TEST_F(ActorTest, NewBurnReplacesTheRunningOneAndKeepsTheEffectShown) {
    auto& target = MakeActor("target", Team::Enemy, {}, 100);
    GameObject& effect = world.CreateObject("burn effect", &target.transform());
    effect.SetActive(false);
    target._burnEffectGO = &effect;
    world.StepFrames(1);

    target.Burn(10, 5, 0.5f);
    world.StepFrames(31);  // one tick of the first burn
    EXPECT_EQ(target.Health()->Current(), 90);
    target.Burn(1, 2, 0.3f);
    EXPECT_TRUE(effect.ActiveSelf());
    world.StepFrames(19);  // the second burn's first tick; the first burn's second never comes
    EXPECT_EQ(target.Health()->Current(), 89);
    EXPECT_TRUE(effect.ActiveSelf());
    world.StepFrames(20);
    // 70 frames after the first burn began, its second tick would have been due at frame 60 and
    // taken 10 more. Losing only 1 here proves that it was replaced.
    EXPECT_EQ(target.Health()->Current(), 88);
    EXPECT_FALSE(effect.ActiveSelf());
    world.StepSeconds(3.0f);
    EXPECT_EQ(target.Health()->Current(), 88);
}

TEST_F(ActorTest, BurnTickThatEmptiesHealthKills) {
    CountingActor& target = MakeTarget(4);
    Ref<CountingActor> ref = &target;
    world.StepFrames(1);
    target.Burn(3, 3, 0.3f);
    world.StepSeconds(0.4f);  // the first tick leaves 1
    ASSERT_TRUE(ref);
    EXPECT_FALSE(target.IsDied());
    EXPECT_EQ(target.Health()->Current(), 1);
    // The second tick kills; the dead unit is freed at the end of that frame, so only the
    // handle and the death feedback can be looked at afterwards.
    world.StepSeconds(0.3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Marks::die, 1);
}

TEST_F(ActorTest, DieTwicePlaysTheDeathFeedbackOnce) {
    CountingActor& target = MakeTarget(10);
    // Calls Die directly, without a hit, so the guard against a second death must be in Die itself
    // and not only in the handling of damage.
    target.Die();
    target.Die();
    EXPECT_TRUE(target.IsDied());
    EXPECT_EQ(Marks::die, 1);
}

// --- default damage ---------------------------------------------------------------------

class DefaultDamageTest : public CombatTest {
protected:
    AttackBuffTotem& PlaceTotem(glm::vec3 at, float radius, float buff) {
        // Keeps the totem from being created until its range and buff are set and the function
        // returns.
        World::ConstructionScope scope(world);
        GameObject& object = world.CreateObject("buff totem");
        object.transform().SetPosition(at);
        auto& range = object.AddComponent<Range>();
        range.range = radius;
        auto& totem = object.AddComponent<AttackBuffTotem>();
        totem.range = &range;
        totem.buffPercent01 = buff;
        return totem;
    }
};

struct DefaultDamageCase {
    std::string name;
    Team team;
    int attack;
    float multiplier;
    bool totem;
    glm::vec3 attackerAt;
    int expected;
    // Comes last with a default, so only the endless-totem cases have to give a radius.
    float totemRadius = 3.0f;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const DefaultDamageCase& c, std::ostream* os) { *os << c.name; }

class DefaultDamageCases : public DefaultDamageTest, public ::testing::WithParamInterface<DefaultDamageCase> {};

TEST_P(DefaultDamageCases, ValueOfTheRecord) {
    const auto& c = GetParam();
    if (c.totem) PlaceTotem({0, 0, 0}, c.totemRadius, 0.25f);
    ActorSetup setup;
    setup.team = c.team;
    setup.position = c.attackerAt;
    setup.kind = Kind(10, c.attack);
    // The multiplier is set on the kind before the actor is made from it.
    setup.kind->SetAttackMultiplier(c.multiplier);
    auto& attacker = MakeActor("attacker", setup);
    auto damage = attacker.GetDefaultDamage(nullptr);
    EXPECT_EQ(damage->Value(), c.expected);
}

// The totem stands at the origin and adds 25% for players only: 10 becomes 12.5 and rounds up to
// 13. The player at distance 3 from a totem of radius 3 gets nothing, so the edge of the range is
// outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDamageCases,
    ::testing::Values(DefaultDamageCase{"PlayerInTotemRange", Team::Player, 10, 1.0f, true, {1, 0, 0}, 13},
                      DefaultDamageCase{"PlayerOutsideTotemRange", Team::Player, 10, 1.0f, true, {3, 0, 0}, 10},
                      DefaultDamageCase{"EnemyInTotemRange", Team::Enemy, 10, 1.0f, true, {1, 0, 0}, 10},
                      DefaultDamageCase{"NoTotem", Team::Player, 10, 1.0f, false, {0, 0, 0}, 10},
                      DefaultDamageCase{"MultiplierRoundsUp", Team::Player, 5, 1.5f, false, {0, 0, 0}, 8},
                      // 3 x 1.5 rounds up to 5 first, then 1.25 x 5 to 7 (6 if rounded only once).
                      DefaultDamageCase{"MultiplierThenTotemEachRoundUp", Team::Player, 3, 1.5f, true, {1, 0, 0}, 7},
                      DefaultDamageCase{"FarInsideAnEndlessTotem", Team::Player, 10, 1.0f, true, {1e5f, 0, 0}, 13,
                                        std::numeric_limits<float>::infinity()},
                      DefaultDamageCase{"EnemyInsideAnEndlessTotem", Team::Enemy, 10, 1.0f, true, {1e5f, 0, 0}, 10,
                                        std::numeric_limits<float>::infinity()},
                      // Single precision: 1.1f x 10 is 11, where double would give 12.
                      DefaultDamageCase{"SinglePrecision", Team::Enemy, 10, 1.1f, false, {0, 0, 0}, 11}),
    [](const auto& info) { return info.param.name; });

TEST_F(DefaultDamageTest, ActorWithoutKindDealsNothing) {
    LogCapture log;
    ActorSetup setup;
    setup.kind = nullptr;
    auto& attacker = MakeActor("kindless", setup);
    // Without a kind there is still a damage record to read, with the value 0 rather than a null
    // pointer.
    EXPECT_EQ(attacker.GetDefaultDamage(nullptr)->Value(), 0);
}

TEST_F(DefaultDamageTest, DisablingAnyTotemEmptiesCurrent) {
    auto& first = PlaceTotem({0, 0, 0}, 1.0f, 0.5f);
    auto& second = PlaceTotem({5, 0, 0}, 1.0f, 0.5f);
    EXPECT_EQ(AttackBuffTotem::Current(), &second);
    // The first totem is not the current one, yet disabling it clears Current while the second is
    // still enabled. The second becomes current again only by being disabled and enabled.
    first.SetEnabled(false);
    EXPECT_EQ(AttackBuffTotem::Current(), nullptr);
    second.SetEnabled(false);
    second.SetEnabled(true);
    EXPECT_EQ(AttackBuffTotem::Current(), &second);
}

}  // namespace
}  // namespace marimo::testing
