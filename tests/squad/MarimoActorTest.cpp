#include <gtest/gtest.h>

#include "combat/ActionStateDisplayer.h"
#include "combat/Attackable.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "squad/SquadFixture.h"
#include "support/LogCapture.h"

namespace marimo::testing {
namespace {

class MarimoActorTest : public SquadTest {
protected:
    // Steps frame by frame, sampling the states, until `stop` holds or `limit` frames passed.
    std::vector<StateSample> Record(MarimoActor& m, const std::function<bool()>& stop, int limit = 600) {
        std::vector<StateSample> out;
        for (int i = 0; i < limit && !stop(); ++i) {
            world.StepFrames(1);
            out.push_back({Time::FrameCount(), m.CurrentActionState(), m.CurrentPositioningState(),
                           m.CurrentMoveState()});
        }
        return out;
    }
    // A marimo settled in the centre slot of a cursor at the origin.
    MarimoActor& SettledMarimo(glm::vec3 at = glm::vec3(0.0f)) {
        MakeCursor();
        MarimoActor& m = Marimo(at);
        world.StepFrames(30);
        return m;
    }
    static int Hp(const Actor& a) { return a.Health()->Current(); }
    static bool Alive(const Ref<Actor>& a) { return static_cast<bool>(a); }

    // The clock stands under every screen that stops play (pause menu, offer, tutorial, end
    // screen): ten seconds of frames without a strike on `enemy`, then the strike comes within a
    // second once the clock runs again.
    void ExpectNoStrikeUntilTheClockRuns(const Actor& enemy) {
        const int hp = Hp(enemy);
        world.StepFrames(600);
        EXPECT_EQ(Hp(enemy), hp) << "a strike landed while the clock stood";
        Time::SetTimeScale(1.0f);
        EXPECT_TRUE(StepUntil([&] { return Hp(enemy) < hp; }, 60)) << "no strike once the clock ran again";
    }
};

TEST_F(MarimoActorTest, ANewMarimoRestsRentsTheCentreSlotAndWalksThere) {
    MakeCursor();
    MarimoActor& m = Marimo({4, 0, 0});
    world.StepFrames(1);
    EXPECT_EQ(m.CurrentActionState(), ActionState::Rest);
    EXPECT_EQ(m.CurrentPositioningState(), PositioningState::InCamp);
    EXPECT_EQ(m.CurrentMoveState(), MoveState::Stop);
    EXPECT_EQ(m.EnemyFinder(), &Finder());
    ASSERT_TRUE(m.AreaSelector()->Enabled());
    ASSERT_NE(m.AreaSelector()->RentedArea(), nullptr);
    EXPECT_EQ(m.AreaSelector()->RentedArea()->gameObject().Name(), "RentableArea 1");
    EXPECT_FLOAT_EQ(m.AI()->speed(), 3.0f);
    EXPECT_TRUE(StepUntil([&] { return m.CurrentMoveState() == MoveState::Moving; }, 30));
    // Walking left mirrors the body.
    EXPECT_TRUE(StepUntil([&] { return m._flipBase->transform().LocalScale() == glm::vec3(-1, 1, 1); }, 5));
    EXPECT_TRUE(StepUntil([&] { return m.CurrentMoveState() == MoveState::Stop; }, 300));
    EXPECT_LT(glm::length(Flat(m.transform().Position())), 0.3f);
}

TEST_F(MarimoActorTest, TheUsualCycleFromCampToStrikesAndBack) {
    punch->_moveSpeedMultiplier01 = 0.5f;
    MarimoActor& m = SettledMarimo();
    Actor& enemy = Enemy({5, 0, 0}, 4);  // two strikes of 2
    const Ref<Actor> target(enemy);
    cursor->EnemyFinderActive();

    std::vector<int> hpAfterFrame;
    std::vector<StateSample> samples;
    bool sawVolumeOffInApproach = false, sawSlotWhileApproaching = false;
    for (int i = 0; i < 600; ++i) {
        world.StepFrames(1);
        samples.push_back(
            {Time::FrameCount(), m.CurrentActionState(), m.CurrentPositioningState(), m.CurrentMoveState()});
        hpAfterFrame.push_back(Alive(target) ? Hp(*target) : 0);
        if (m.CurrentPositioningState() == PositioningState::NearTarget) {
            sawVolumeOffInApproach |= !m._volumeObject->Enabled();
            sawSlotWhileApproaching |= m.AreaSelector()->RentedArea() != nullptr;
            EXPECT_FLOAT_EQ(m.AI()->speed(), 1.5f);  // approach speed: 3 x 1 x 0.5
        }
        if (!Alive(target) && m.CurrentActionState() == ActionState::Rest &&
            m.CurrentPositioningState() == PositioningState::InCamp)
            break;
    }
    EXPECT_EQ(ActionSequence(samples),
              (std::vector<ActionState>{ActionState::Rest, ActionState::MoveForAction, ActionState::Action,
                                        ActionState::Rest}));
    EXPECT_EQ(PositioningSequence(samples),
              (std::vector<PositioningState>{PositioningState::InCamp, PositioningState::StayPosition,
                                             PositioningState::NearTarget, PositioningState::StayPosition,
                                             PositioningState::InCamp}));
    // It stops first and only on the next frame walks to the enemy.
    const uint64_t stay = FirstFrameIn(samples, PositioningState::StayPosition);
    const uint64_t near = FirstFrameIn(samples, PositioningState::NearTarget);
    ASSERT_NE(stay, 0u);
    EXPECT_EQ(near, stay + 1);
    EXPECT_TRUE(sawVolumeOffInApproach);
    EXPECT_FALSE(sawSlotWhileApproaching);
    EXPECT_TRUE(m._volumeObject->Enabled());  // back on once NearTarget was left

    // Two strikes, one cool-down (1 s = 60 frames) apart.
    std::vector<size_t> strikes;
    for (size_t i = 1; i < hpAfterFrame.size(); ++i)
        if (hpAfterFrame[i] < hpAfterFrame[i - 1]) strikes.push_back(i);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_NEAR(static_cast<double>(strikes[1] - strikes[0]), 60.0, 1.0);
    EXPECT_FALSE(Alive(target));
}

TEST_F(MarimoActorTest, TheStrikeGoesToTheTargetTakenAtEntry) {
    MarimoActor& m = SettledMarimo();
    Actor& first = Enemy({0.6f, 0, 0}, 10, "first");
    Actor& second = Enemy({0.9f, 0, 0}, 10, "second");
    const Ref<Actor> firstRef(first);
    m.ActionTimer().StartTimer(0.5f);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Action; }, 10));
    // Now the second is nearer; the strike still goes to the first.
    second.transform().SetPosition({0.1f, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return Hp(first) < 10 || Hp(second) < 10; }, 60));
    EXPECT_EQ(Hp(first), 8);
    EXPECT_EQ(Hp(second), 10);
}

TEST_F(MarimoActorTest, AStrikeAtATargetGoneMeanwhileDoesNoDamageAndStillStartsTheCooldown) {
    MarimoActor& m = SettledMarimo();
    Actor& first = Enemy({0.2f, 0, 0}, 10, "first");
    Actor& second = Enemy({0.6f, 0, 0}, 10, "second");
    const Ref<Actor> firstRef(first);
    m.ActionTimer().StartTimer(0.5f);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Action; }, 10));
    LogCapture log;
    first.Health()->SetCurrent(0);  // dies; removed after this frame
    ASSERT_TRUE(StepUntil([&] { return !log.warnings.empty(); }, 60));
    EXPECT_TRUE(m.ActionTimer().NowWorking());  // the strike restarted the cool-down
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(Hp(second), 10);
    EXPECT_EQ(log.warnings, std::vector<std::string>{"Target Null"});
}

TEST_F(MarimoActorTest, DuringTheCooldownItWaitsInRangeAndGivesUpWhenTheEnemyLeaves) {
    MarimoActor& m = SettledMarimo();
    Actor& enemy = Enemy({0.5f, 0, 0}, 10);
    const uint64_t started = Time::FrameCount();
    m.ActionTimer().StartTimer(0.5f);  // 30 frames
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Action; }, 10));
    // Frame by frame it waits; the strike falls as soon as the timer has stopped.
    ASSERT_TRUE(StepUntil(
        [&] {
            EXPECT_TRUE(Hp(enemy) == 10 || !m.ActionTimer().NowWorking() ||
                        Time::FrameCount() >= started + 30);
            return Hp(enemy) < 10;
        },
        60));
    EXPECT_EQ(Hp(enemy), 8);
    EXPECT_GE(Time::FrameCount(), started + 30);
    EXPECT_LE(Time::FrameCount(), started + 31);
    EXPECT_EQ(m.CurrentActionState(), ActionState::Action);

    // The post delay passes, the cool-down runs again; now the enemy steps out of range.
    // After the post delay MoveForAction enters Action again in the same frame, to wait out
    // the cool-down.
    world.StepSeconds(0.3f);
    ASSERT_EQ(m.CurrentActionState(), ActionState::Action);
    ASSERT_TRUE(m.ActionTimer().NowWorking());
    enemy.transform().SetPosition({3, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return m.CurrentPositioningState() == PositioningState::NearTarget; }, 5));
    EXPECT_EQ(m.CurrentActionState(), ActionState::MoveForAction);
    EXPECT_TRUE(m.ActionTimer().NowWorking());
    EXPECT_EQ(Hp(enemy), 8);
}

// Rest's routine ends in the physics step that finds the enemy; Action takes over in that
// frame's frame phase. An enemy killed meanwhile (in an Update hook) is still the target: the
// strike changes nothing, and once it is removed the marimo goes back through MoveForAction
// to Rest.
TEST_F(MarimoActorTest, AnEnemyKilledInTheFrameRestFoundItIsStruckForNothing) {
    MarimoActor& m = SettledMarimo();
    CountingActor& enemy = static_cast<CountingActor&>(Enemy({0.5f, 0, 0}, 10));
    const Ref<CountingActor> target(enemy);
    auto& hook = world.CreateObject("hook").AddComponent<FrameHook>();
    hook.onUpdate = [&] {
        if (m.ActionFsm().State() == ActionState::Rest &&
            m.PositioningFsm().State() == PositioningState::StayPosition && target && !target->IsDied())
            target->Health()->SetCurrent(0);
    };
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Action; }, 10));
    EXPECT_TRUE(m.ActionTimer().NowWorking());
    EXPECT_FALSE(target);  // removed after that frame, once
    // The post delay (0.25 s) holds it in Action, then MoveForAction finds nothing: Rest.
    world.StepSeconds(0.2f);
    EXPECT_EQ(m.CurrentActionState(), ActionState::Action);
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Rest; }, 10));
    ASSERT_TRUE(StepUntil([&] { return m.CurrentPositioningState() == PositioningState::InCamp; }, 3));
}

TEST_F(MarimoActorTest, AMarimoMadeBesideAnEnemyWhileTheClockStandsStrikesOnlyOnceItRuns) {
    MakeCursor();
    Actor& enemy = Enemy({0.5f, 0, 0}, 10);
    cursor->EnemyFinderActive();
    world.StepFrames(2);
    Time::SetTimeScale(0.0f);  // an offer is up; its choice brings a new marimo
    MarimoActor& m = Marimo({0, 0, 0});
    ExpectNoStrikeUntilTheClockRuns(enemy);
    EXPECT_EQ(m.CurrentActionState(), ActionState::Action);
}

// Waiting in range, it looks at its cool-down once a frame; a cool-down that runs out after it
// looked (restarted meanwhile, so its routine comes later in the frame) is seen on the next
// frame, which may be the first one of a stopped clock.
TEST_F(MarimoActorTest, ACoolDownThatRunsOutAsTheClockStopsStrikesOnlyOnceItRuns) {
    MarimoActor& m = SettledMarimo();
    Actor& enemy = Enemy({0.5f, 0, 0}, 10);
    m.ActionTimer().StartTimer(0.5f);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Action; }, 10));
    m.ActionTimer().StartTimer(0.2f);
    ASSERT_TRUE(StepUntil([&] { return !m.ActionTimer().NowWorking() || Hp(enemy) < 10; }, 60));
    ASSERT_EQ(Hp(enemy), 10) << "the strike fell in the frame the cool-down ended: nothing left to see";
    Time::SetTimeScale(0.0f);
    ExpectNoStrikeUntilTheClockRuns(enemy);
}

TEST_F(MarimoActorTest, SwitchingTheFinderOffSendsEveryMarimoBackToCamp) {
    MakeCursor();
    std::vector<MarimoActor*> squad{&Marimo({0, 0, 0}), &Marimo({0.5f, 0.5f, 0}), &Marimo({-0.5f, 0.5f, 0})};
    world.StepFrames(30);
    Enemy({6, 0, 0}, 100);
    cursor->EnemyFinderActive();
    auto all = [&](auto pred) {
        for (MarimoActor* m : squad)
            if (!pred(*m)) return false;
        return true;
    };
    ASSERT_TRUE(StepUntil(
        [&] {
            return all(
                [](MarimoActor& m) { return m.CurrentPositioningState() == PositioningState::NearTarget; });
        },
        10));
    world.StepFrames(20);  // walking to the enemy
    cursor->EnemyFinderInactive();
    // The next physics step sends them to camp; the next frame's MoveForAction asks for Rest.
    ASSERT_TRUE(StepUntil(
        [&] { return all([](MarimoActor& m) { return m.CurrentActionState() == ActionState::Rest; }); }, 3));
    for (MarimoActor* m : squad) {
        EXPECT_EQ(m->CurrentPositioningState(), PositioningState::InCamp);
        EXPECT_TRUE(m->_volumeObject->Enabled());
        EXPECT_NE(m->AreaSelector()->RentedArea(), nullptr);
    }
}

TEST_F(MarimoActorTest, BeforeTheFirstSwitchOnTheSquadRestsBesideEnemies) {
    MarimoActor& m = SettledMarimo();
    Actor& enemy = Enemy({0.3f, 0, 0}, 10);
    world.StepFrames(120);
    EXPECT_EQ(m.CurrentActionState(), ActionState::Rest);
    EXPECT_EQ(m.CurrentPositioningState(), PositioningState::InCamp);
    EXPECT_EQ(Hp(enemy), 10);
}

TEST_F(MarimoActorTest, OverlappingBuffsLastUntilTheLastOneEnds) {
    struct Case {
        const char* name;
        float first, second;  // durations; the second starts 0.5 s after the first
        float lastEnd;
    } cases[] = {
        {"the earlier ends first", 1.0f, 1.5f, 2.0f},
        {"the later ends first", 2.0f, 0.5f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarimoActor& m = SettledMarimo({static_cast<float>(&c - cases) * 3.0f, 0, 0});
        GameObject& marker = *m._buffObject;
        ASSERT_FALSE(marker.ActiveSelf());
        const double start = Time::GameTime();
        m.Buff(c.first);
        EXPECT_TRUE(marker.ActiveSelf());
        EXPECT_FLOAT_EQ(m.ActionTimer().Speed01(), 2.0f);
        world.StepSeconds(0.5f);
        m.Buff(c.second);
        // Until the last buff ends both stay.
        ASSERT_TRUE(StepUntil([&] { return Time::GameTime() - start >= c.lastEnd - 0.05; }, 300));
        EXPECT_TRUE(marker.ActiveSelf());
        EXPECT_FLOAT_EQ(m.ActionTimer().Speed01(), 2.0f);
        EXPECT_EQ(m.RunningBuffCount(), 1);
        world.StepSeconds(0.1f);
        EXPECT_FALSE(marker.ActiveSelf());
        EXPECT_FLOAT_EQ(m.ActionTimer().Speed01(), 1.0f);
        EXPECT_EQ(m.RunningBuffCount(), 0);
        Destroy(&m.gameObject());
        Destroy(&cursor->gameObject());
        world.StepFrames(1);
    }
}

TEST_F(MarimoActorTest, ABuffCutOffWithItsObjectGivesTheCooldownSpeedBack) {
    MarimoActor& m = SettledMarimo();
    Timer timer = m.ActionTimer();  // the timer outlives the marimo
    m.Buff(5.0f);
    m.Buff(3.0f);
    EXPECT_EQ(m.RunningBuffCount(), 2);
    m.gameObject().SetActive(false);  // ends its routines
    EXPECT_EQ(m.RunningBuffCount(), 0);
    EXPECT_FLOAT_EQ(timer.Speed01(), 1.0f);
}

TEST_F(MarimoActorTest, AWalkingSpeedChangeReachesAMarimoAtItsNextEntry) {
    MakeCursor();
    MarimoActor& m = Marimo({6, 0, 0});
    world.StepFrames(2);
    ASSERT_EQ(m.CurrentPositioningState(), PositioningState::InCamp);
    MarimoActor::moveSpeedMultiplier = 2.0f;
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(m.AI()->speed(), 3.0f);  // still walking to camp at the old speed
    Enemy({-6, 0, 0}, 10);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentPositioningState() == PositioningState::NearTarget; }, 10));
    EXPECT_FLOAT_EQ(m.AI()->speed(), 6.0f);
}

TEST_F(MarimoActorTest, ADesiredSpeedExactlyAtTheThresholdChangesNothing) {
    MakeCursor();
    MarimoActor& m = Marimo({20, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return m.CurrentMoveState() == MoveState::Moving; }, 30));
    world.StepSeconds(1.0f);  // walking steadily straight left, at full speed
    const glm::vec2 v = m.AI()->desiredVelocity();
    world.StepFrames(1);
    ASSERT_EQ(m.AI()->desiredVelocity(), v) << "not steady enough for an exact threshold";
    ASSERT_EQ(v.y, 0.0f);
    m._moveVelocityThreshold = glm::length(v);
    m.Flip(1.0f);
    world.StepFrames(3);
    ASSERT_EQ(m.AI()->desiredVelocity(), v);
    EXPECT_EQ(m.CurrentMoveState(), MoveState::Moving);        // not below: no Stop
    EXPECT_EQ(m._flipBase->transform().LocalScale().x, 1.0f);  // |x| not above: no turn
    m._moveVelocityThreshold = glm::length(v) * 0.999f;
    world.StepFrames(1);
    EXPECT_EQ(m._flipBase->transform().LocalScale().x, -1.0f);
    // Just above the speed: Stop; back at exactly the speed, Stop holds.
    m._moveVelocityThreshold = glm::length(v) * 1.001f;
    world.StepFrames(1);
    EXPECT_EQ(m.CurrentMoveState(), MoveState::Stop);
    m._moveVelocityThreshold = glm::length(v);
    world.StepFrames(3);
    ASSERT_EQ(m.AI()->desiredVelocity(), v);
    EXPECT_EQ(m.CurrentMoveState(), MoveState::Stop);
}

TEST_F(MarimoActorTest, TheFlipSignOfZeroIsPlus) {
    EXPECT_EQ(MarimoActor::FlipSignOf(0.0f), 1.0f);
    EXPECT_EQ(MarimoActor::FlipSignOf(-0.0f), 1.0f);
    EXPECT_EQ(MarimoActor::FlipSignOf(-0.01f), -1.0f);
    EXPECT_EQ(MarimoActor::FlipSignOf(3.0f), 1.0f);
}

TEST_F(MarimoActorTest, TheActionStateDisplayerShowsTheMarimosActionState) {
    MarimoActor& m = SettledMarimo();
    const std::vector<Color> colors{{0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    GameObject& label = world.CreateObject("label");
    auto& sprite = label.AddComponent<SpriteRenderer>();
    label.AddComponentWith<ActionStateDisplayer>([&](ActionStateDisplayer& d) {
        d.actor = &m;
        d.stateColors = colors;
        d.renderer = &sprite;
    });
    world.StepFrames(1);
    EXPECT_EQ(sprite.GetColor(), colors[1]);  // Rest
    Enemy({0.5f, 0, 0}, 100);
    cursor->EnemyFinderActive();
    ASSERT_TRUE(StepUntil([&] { return m.CurrentActionState() == ActionState::Action; }, 10));
    world.StepFrames(1);
    EXPECT_EQ(sprite.GetColor(), colors[2]);  // Action
}

}  // namespace
}  // namespace marimo::testing
