/*
 * Pins down how a base draws gold from marimos resting beside it: pieces leave one at a time, the
 * shared gold value falls at launch, and the base is credited when a piece lands. A test builds a
 * base with a list of objectives, places marimos, sets the gold and steps the world. It then
 * compares the gold still held, the gold the collector still wants and the gold the base has
 * received.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/EconomyFixture.h"
#include "combat/EnemyFinder.h"
#include "platform/core/Time.h"

namespace marimo::testing {
namespace {

class GoldCollectorTest : public EconomyTest {
protected:
    // Launch times: each launch takes one gold from the manager.
    void RecordLaunches() {
        // The callback records a time for whatever change it hears, so tests call this after
        // SetGold; otherwise the starting amount could count as a launch.
        gold->OnChangeGold.Subscribe([this](int) { launches.push_back(Time::GameTime()); });
    }
    // A finder that lists one enemy at `position`, far outside the base's range.
    EnemyFinder& EnemyAt(glm::vec3 position) {
        // Returns the finder, not the enemy. Its range of 50 easily covers the enemy at x = 12
        // that the walking-up case asks for.
        World::ConstructionScope scope(world);
        GameObject& go = world.CreateObject("Finder");
        auto& range = go.AddComponent<Range>();
        range.range = 50.0f;
        auto& finder = go.AddComponent<EnemyFinder>();
        finder.enemyFindRange = &range;
        finder.SetActiveFind(true);
        ActorSetup setup;
        setup.team = Team::Enemy;
        setup.position = position;
        BuildActor(world, "Enemy", setup);
        return finder;
    }

    std::vector<double> launches;
};

TEST_F(GoldCollectorTest, SendsWhatTheSquadHasAndResumesWithNewGold) {
    BaseParts p = MakeBase("Base", {5, 5});
    MakeMarimo({1, 0, 0});
    gold->SetGold(3);
    RecordLaunches();
    std::vector<int> arrived;
    p.collector->OnCollectGold.Subscribe([&](int v) { arrived.push_back(v); });

    world.StepSeconds(1.0f);
    ASSERT_EQ(launches.size(), 3u);
    for (size_t i = 1; i < launches.size(); ++i) {
        const double gap = launches[i] - launches[i - 1];
        EXPECT_GE(gap, kInterval) << "launch " << i;
        // 2.5 / 60 allows about 0.042 s over the interval, since a launch happens on a frame and
        // so falls at or after the moment the interval ends.
        EXPECT_LE(gap, kInterval + 2.5 / 60.0) << "interval plus one frame, launch " << i;
    }
    EXPECT_EQ(gold->Gold(), 0);
    EXPECT_EQ(p.collector->GoldLeft(), 2);
    world.StepSeconds(kFlight);
    EXPECT_EQ(arrived, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(p.base->CollectedGold(), 3);

    gold->SetGold(gold->Gold() + 4);  // new pickups
    // Four new gold against a remainder of two: 4 - 2 = 2 must still be held when the first totem
    // appears, before the second objective of 5 draws on it.
    ASSERT_TRUE(StepUntil([&] { return p.base->CurrentTotemCount() == 1; }));
    EXPECT_EQ(gold->Gold(), 2) << "only the two the objective still wanted left";
}

// A marimo that comes to rest by the base while the clock stands (an offer's new marimo) sends
// nothing until the clock runs again.
TEST_F(GoldCollectorTest, NothingLeavesWhileTheClockStands) {
    MakeBase("Base", {5, 5});
    gold->SetGold(3);
    world.StepFrames(2);  // the collector looks for a launch point and finds none
    Time::SetTimeScale(0.0f);
    MakeMarimo({1, 0, 0});
    // Counted in frames, as game time stands still. EXPECT below lets the test go on to restore
    // the time scale, where a failed ASSERT would return with it still at zero.
    world.StepFrames(600);
    EXPECT_EQ(gold->Gold(), 3);
    Time::SetTimeScale(1.0f);
    // Long enough for one launch and too short for a second, so 3 becomes exactly 2.
    world.StepSeconds(0.1f);
    EXPECT_EQ(gold->Gold(), 2);
}

TEST_F(GoldCollectorTest, NeverSendsMoreThanTheObjectiveWants) {
    BaseParts p = MakeBase("Base", {2, 4});
    MakeMarimo({0, 1, 0});
    gold->SetGold(10);
    RecordLaunches();
    world.StepSeconds(0.35f);  // both leave; the flights are not over
    EXPECT_EQ(launches.size(), 2u);
    EXPECT_EQ(gold->Gold(), 8);
    // The wanted count drops at launch, not on arrival: both pieces are still in the air, yet
    // nothing is left to send. Counting arrivals would let more than two leave during the flight.
    EXPECT_EQ(p.collector->GoldLeft(), 0);
    world.StepSeconds(0.1f);
    EXPECT_EQ(gold->Gold(), 8) << "until the base sets its next objective";
    ASSERT_TRUE(StepUntil([&] { return p.base->CurrentTotemCount() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return gold->Gold() < 8; }));
    EXPECT_EQ(p.base->GoldObjective(), 4);
}

TEST_F(GoldCollectorTest, ObjectivesThreeAndFiveThroughToACompleteBase) {
    BaseParts p = MakeBase("Base", {3, 5});
    MakeMarimo({0, 0, 0});
    MakeMarimo({0.5f, 0.5f, 0});
    gold->SetGold(20);

    ASSERT_TRUE(StepUntil([&] { return p.base->CurrentTotemCount() == 1; }));
    // 20 - 3 = 17, read as soon as the totem appears; the second objective then takes 5 more,
    // which gives the 12 checked below.
    EXPECT_EQ(gold->Gold(), 17);
    EXPECT_EQ(p.base->CurrentTotems()[0]->transform().LocalPosition(), glm::vec3(0.0f));
    world.StepFrames(1);
    EXPECT_EQ(p.indicator->ObjectiveGoldIndicator()->MaxCount(), 5);

    ASSERT_TRUE(StepUntil([&] { return p.base->TotemComplete(); }));
    EXPECT_EQ(p.base->CurrentTotems()[1]->transform().LocalPosition(), glm::vec3(0.0f, kSpacing, 0.0f));
    world.StepSeconds(2.0f);
    EXPECT_EQ(gold->Gold(), 12) << "a complete base collects no more";
    EXPECT_EQ(PiecesInFlight(), 0);
    EXPECT_EQ(p.collector->GoldLeft(), 0);
    EXPECT_FALSE(p.indicatorPanel->ActiveSelf());
    EXPECT_FALSE(p.base->Navigator()->gameObject().ActiveSelf());
    EXPECT_EQ(p.base->CurrentTotemCount(), 2);
}

TEST_F(GoldCollectorTest, OnlyMarimosRestingStillInsideTheRangeAreLaunchPoints) {
    enum class Doing { Resting, Walking, Fighting, NotAMarimo };
    struct Case {
        const char* name;
        // At exactly 3.0 nothing leaves, so the edge of the range counts as outside.
        glm::vec3 position;
        Doing doing;
        bool waitsForRest;  // the base's hint: the squad is there but must rest
    } cases[] = {
        {"resting outside the range", {3.5f, 0, 0}, Doing::Resting, false},
        {"resting exactly at the radius", {3.0f, 0, 0}, Doing::Resting, false},
        {"inside but walking", {1, 0, 0}, Doing::Walking, true},
        {"inside but closing in on an enemy", {1, 0, 0}, Doing::Fighting, true},
        {"inside but a player actor that is no marimo", {1, 0, 0}, Doing::NotAMarimo, false},
    };
    // The last case expects no hint, so a walking or fighting marimo left over from an earlier
    // round would spoil it; base and unit are therefore destroyed at the end of each round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No gold during set-up, because the marimo that is about to fight still rests at first
        // and would send a piece if it could.
        gold->SetGold(0);
        BaseParts p = MakeBase("Base", {5});
        GameObject* unit = nullptr;
        if (c.doing == Doing::NotAMarimo) {
            ActorSetup setup;
            setup.team = Team::Player;
            setup.position = c.position;
            unit = &BuildActor(world, "Ally", setup).gameObject();
        } else {
            MarimoActor& m = MakeMarimo(c.position);
            // A negative threshold counts even standing still as walking.
            if (c.doing == Doing::Walking) m._moveVelocityThreshold = -1.0f;
            if (c.doing == Doing::Fighting) m.SetEnemyFinder(&EnemyAt({12, 0, 0}));
            unit = &m.gameObject();
        }
        world.StepFrames(3);  // the finder lists the enemy after a frame; until then the marimo rests
        gold->SetGold(4);
        world.StepSeconds(1.0f);
        // Confirms that the marimo is in the state the case is about, so that the unspent gold has
        // the intended cause. The ally has no MarimoActor and skips this.
        if (auto* m = unit->GetComponent<MarimoActor>()) {
            if (c.doing == Doing::Walking) {
                EXPECT_EQ(m->CurrentMoveState(), MoveState::Moving);
            }
            if (c.doing == Doing::Fighting) {
                EXPECT_EQ(m->CurrentActionState(), ActionState::MoveForAction);
            }
        }
        EXPECT_EQ(gold->Gold(), 4);
        EXPECT_EQ(PiecesInFlight(), 0);
        EXPECT_EQ(p.collector->GoldLeft(), 5);
        EXPECT_EQ(p.collector->WaitsForRest(), c.waitsForRest);
        gold->SetGold(0);
        // No frame runs after the gold is cleared, so the hint has to follow the gold value at
        // once.
        EXPECT_FALSE(p.collector->WaitsForRest()) << "no gold to hand over, nothing to wait for";
        world.Destroy(&p.base->gameObject());
        world.Destroy(unit);
        world.StepFrames(1);
    }
}

TEST_F(GoldCollectorTest, AMarimoThatStopsWalkingBecomesALaunchPoint) {
    MakeBase("Base", {5});
    MarimoActor& m = MakeMarimo({1, 0, 0});
    m._moveVelocityThreshold = -1.0f;
    gold->SetGold(4);
    world.StepSeconds(0.5f);
    EXPECT_EQ(gold->Gold(), 4);
    EXPECT_TRUE(world.FindObjectOfType<GoldCollector>()->WaitsForRest());
    m._moveVelocityThreshold = 0.1f;  // standing still now reads as stopped
    ASSERT_TRUE(StepUntil([&] { return gold->Gold() < 4; }, 10));
    // Gold remains at this point, so the hint clears because a marimo now rests, not for lack of
    // gold.
    EXPECT_FALSE(world.FindObjectOfType<GoldCollector>()->WaitsForRest());
    EXPECT_EQ(m.CurrentActionState(), ActionState::Rest);
    EXPECT_EQ(m.CurrentMoveState(), MoveState::Stop);
}

TEST_F(GoldCollectorTest, AnObjectiveOfZeroSendsNothing) {
    BaseParts p = MakeBase("Base", {0, 3});
    MakeMarimo({0, 0, 0});
    gold->SetGold(5);
    // A target of zero does not count as already met: no gold leaves and no totem is built.
    world.StepSeconds(1.0f);
    EXPECT_EQ(gold->Gold(), 5);
    EXPECT_EQ(p.base->CurrentTotemCount(), 0);
    EXPECT_FALSE(p.base->TotemComplete());
}

TEST_F(GoldCollectorTest, TwoBasesShareTheOneGoldValue) {
    BaseParts a = MakeBase("A", {2}, {-1, 0, 0});
    BaseParts b = MakeBase("B", {10}, {1, 0, 0});
    MakeMarimo({0, 0, 0});
    gold->SetGold(5);
    // The marimo stands one unit from both bases and serves both. A takes its 2, B gets the other
    // 3 and still wants 10 - 3 = 7.
    world.StepSeconds(2.0f);
    EXPECT_EQ(gold->Gold(), 0);
    EXPECT_EQ(a.collector->GoldLeft(), 0);
    EXPECT_EQ(b.collector->GoldLeft(), 7);
    EXPECT_TRUE(a.base->TotemComplete());
    EXPECT_EQ(b.base->CollectedGold(), 3);
}

TEST_F(GoldCollectorTest, APieceArcsToASpotNearTheBaseWhateverTheMarimoDoes) {
    BaseParts p = MakeBase("Base", {5}, {2, 3, 0});
    MarimoActor& m = MakeMarimo({3, 3, 0});
    gold->SetGold(1);
    world.StepFrames(2);  // the base sets its objective on the first frame, after the collector's first pass
    std::vector<GoldCollectObject*> pieces = world.FindObjectsOfType<GoldCollectObject>();
    ASSERT_EQ(pieces.size(), 1u);
    Ref<GoldCollectObject> piece = pieces[0];
    EXPECT_EQ(piece->Value(), 1);
    EXPECT_EQ(piece->Target(), p.collector);
    EXPECT_EQ(launchSound.Plays(), 1);
    world.Destroy(&m.gameObject());  // the marimo dies mid-flight

    world.StepSeconds(kFlight * 0.5f);
    ASSERT_TRUE(piece);
    const glm::vec3 lifted = piece->zMoveTransform->transform().LocalPosition();
    EXPECT_GT(HeightOf(lifted), 0.5f) << "lifted along the arc, toward the camera";
    EXPECT_LE(HeightOf(lifted), 2.0f) << "never above the curve's top times zScale";
    EXPECT_FLOAT_EQ(piece->transform().Position().z, 0.0f) << "the piece itself stays on the ground";
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity; anything else means the piece has
    // turned.
    EXPECT_NE(piece->_rotationBase->transform().LocalRotation(), glm::quat(1, 0, 0, 0));

    glm::vec3 last = piece->transform().Position();
    std::vector<int> arrived;
    p.collector->OnCollectGold.Subscribe([&](int v) {
        arrived.push_back(v);
        // Read inside the callback, while the piece still exists. Were it already gone, `last`
        // would keep the mid-flight position and the comparison with the spark would fail.
        if (auto* o = piece.Get()) last = o->transform().Position();
    });
    world.StepSeconds(kFlight);
    EXPECT_EQ(arrived, std::vector<int>{1});
    EXPECT_FALSE(piece) << "the piece removes itself on arrival";
    EXPECT_LE(glm::length(last - glm::vec3(2, 3, 0)), kSpread + 1e-4f);
    GameObject* spark = world.FindObject("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->transform().Position(), last);
    EXPECT_EQ(p.base->CollectedGold(), 1);
}

TEST_F(GoldCollectorTest, StopsWhenGoldIsSpentBetweenPasses) {
    BaseParts p = MakeBase("Base", {10});
    MakeMarimo({0, 0, 0});
    gold->SetGold(6);
    world.StepFrames(2);
    EXPECT_EQ(gold->Gold(), 5);
    gold->SetGold(0);  // bought away by a blessing
    // One piece left before the gold was cleared, so 10 - 1 = 9 stays wanted, and the gold must
    // not drop below zero.
    world.StepSeconds(1.0f);
    EXPECT_EQ(gold->Gold(), 0);
    EXPECT_EQ(p.collector->GoldLeft(), 9);
}

}  // namespace
}  // namespace marimo::testing
