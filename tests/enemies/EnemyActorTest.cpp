/*
 * Follows an enemy from its creation through steering, stuns and time stops to its death. Health
 * is fixed and the first target chosen at creation, whereas changes of speed reach the agent only
 * when a frame is stepped. Time stops are handles that halt the enemies present when they begin
 * and free them when ended. Death is marked at the hit, but removal, score and dropped items
 * follow when the frame runs. Tests that look at walking build the navigation field first, and the
 * others mostly use enemies without an agent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioObject.h"
#include "audio/AudioObjectComponent.h"
#include "combat/CountingCue.h"
#include "enemies/EnemiesFixture.h"
#include "enemies/Item.h"
#include "enemies/ItemDropper.h"
#include "platform/audio/AudioSystem.h"

namespace marimo::testing {
namespace {

class EnemyActorTest : public EnemiesTest {};

TEST_F(EnemyActorTest, HealthIsTheKindsHpScaledByTheLevelAtCreation) {
    {
        SCOPED_TRACE("no level manager: exactly Hp");
        // The multiplier falls back to 1, so the enemy gets the kind's 7 points unchanged.
        EXPECT_EQ(EnemyActor::EnemyHealthMultiplier(), 1.0f);
        EXPECT_EQ(Enemy("alone").Health()->Current(), 7);
    }
    {
        SCOPED_TRACE("a level manager whose curve has no keys: exactly Hp, not a dead enemy");
        LevelManager& keyless = Level(Curve());
        EXPECT_EQ(Enemy("unscaled").Health()->Current(), 7);
        // The keyless manager must be gone before the next one is created, so that the scaled
        // cases below read the new curve.
        Destroy(&keyless.gameObject());
        world.StepFrames(1);
    }
    // 1 at level 0, 1.5 at level 1.
    LevelManager& level = Level(Curve::Linear(0.0f, 1.0f, 1.0f, 1.5f));
    EnemyActor& old = Enemy("old");
    EXPECT_EQ(old.Health()->Original(), 7);
    level.GetGold();
    ASSERT_EQ(level.Level0(), 1);
    EnemyActor& fresh = Enemy("fresh");
    EXPECT_EQ(fresh.Health()->Original(), 11);  // 10.5 rounded up
    EXPECT_EQ(fresh.Health()->Current(), 11);
    // The older enemy keeps the health it was created with: a level gain affects only enemies
    // created afterwards.
    EXPECT_EQ(old.Health()->Original(), 7);
    EXPECT_EQ(old.Health()->Current(), 7);
}

TEST_F(EnemyActorTest, CountRisesAtCreationAndFallsAtTheEndOfTheFrameOfDeath) {
    // A dying enemy adds to the score, so a score manager is present.
    Score();
    EXPECT_EQ(EnemyActor::Count(), 0);
    EnemyActor& a = Enemy("a", {.agent = false});
    Enemy("b", {.agent = false});
    EXPECT_EQ(EnemyActor::Count(), 2);
    Actor& player = MakeActor("player", Team::Player);
    world.StepFrames(1);
    Hit(player, a, 100);
    // The hit of 100 marks the enemy dead at once, yet it is still counted until the frame has
    // run. Code that uses the count can therefore see dead enemies.
    EXPECT_TRUE(a.IsDied());
    EXPECT_EQ(EnemyActor::Count(), 2);
    world.StepFrames(1);
    EXPECT_EQ(EnemyActor::Count(), 1);
}

TEST_F(EnemyActorTest, SteeringAimsPastTheNearestOpponentByTheOverMovingDistance) {
    BuildField();
    struct Case {
        const char* name;
        float over;
        float expectedX;
    } cases[] = {{"2 past the target", 2.0f, 7.0f}, {"0 aims at it", 0.0f, 5.0f}, {"negative aims at it", -1.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor& target = MakeActor("target", Team::Player, {5, 0, 0});
        EnemyActor& enemy = Enemy("enemy", {.overMovingDistance = c.over});
        // Read without stepping a frame: the first steering happens at creation.
        EXPECT_NEAR(enemy.Agent()->destination().x, c.expectedX, 0.05f);
        EXPECT_NEAR(enemy.Agent()->destination().y, 0.0f, 0.05f);
        // Both are removed before the next round, which would otherwise find the old target at the
        // same place.
        Destroy(&target.gameObject());
        Destroy(&enemy.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(EnemyActorTest, TiesGoToTheRegistrysFirstAndANewTargetWaitsForTheNextStep) {
    BuildField();
    MakeActor("first", Team::Player, {0, 4, 0});
    MakeActor("second", Team::Player, {0, -4, 0});
    MakeActor("same side", Team::Enemy, {0, 1, 0});
    EnemyActor& enemy = Enemy("enemy", {.lifeCycleUpdateInterval = 0.5f});
    // "first" and "second" are both 4 away, and the one created earlier wins. The actor at
    // distance 1 is ignored because it is on the enemy's own side.
    EXPECT_NEAR(enemy.Agent()->destination().y, 4.0f, 0.05f);
    // A nearer one appears: taken at the next steering step, not before.
    MakeActor("nearer", Team::Player, {3, 0, 0});
    // With a steering interval of 0.5 s, the old destination still holds after 0.3 s and the new
    // one has been taken after 0.6 s.
    world.StepSeconds(0.3f);
    EXPECT_NEAR(enemy.Agent()->destination().y, 4.0f, 0.3f);
    world.StepSeconds(0.3f);
    EXPECT_NEAR(enemy.Agent()->destination().x, 3.0f, 0.3f);
}

TEST_F(EnemyActorTest, SpeedFollowsTheDistanceCurveAndFacingTheWalk) {
    BuildField();
    MakeActor("left", Team::Player, {-10, 0, 0});
    EnemyActor& enemy = Enemy("enemy", {.speedPerDistance = Curve::Linear(0.0f, 1.0f, 2.0f, 0.5f)});
    GameObject& body = *enemy._distanceSource;
    // The curve is read at the distance between the source node and the enemy itself. At 2 it
    // gives 0.5, so the kind's speed of 2 becomes 1; back at 0 the full speed returns. The same
    // node is also flipped, and an offset along y is not affected by mirroring x.
    body.transform().SetLocalPosition({0, 2, 0});
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(enemy.Agent()->speed(), 2.0f * 0.5f);
    EXPECT_EQ(body.transform().LocalScale(), glm::vec3(-1, 1, 1));  // walking toward -x
    body.transform().SetLocalPosition({0, 0, 0});
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(enemy.Agent()->speed(), 2.0f);
}

TEST_F(EnemyActorTest, StandingStillFacesPlusX) {
    BuildField();
    EnemyActor& enemy = Enemy("enemy");
    // Turned to the left first, so the check proves that the frame resets the facing instead of
    // finding it unchanged.
    enemy.Flip(-1.0f);
    world.StepFrames(1);
    EXPECT_EQ(enemy._flipBase->transform().LocalScale(), glm::vec3(1, 1, 1));
}

TEST_F(EnemyActorTest, AStunHaltsTheWalkFromTheNextFrameUntilItEnds) {
    BuildField();
    Actor& player = MakeActor("player", Team::Player, {10, 0, 0});
    EnemyActor& enemy = Enemy("enemy", {.stunDuration = 0.5f});
    world.StepFrames(2);
    ASSERT_FLOAT_EQ(enemy.Agent()->speed(), 2.0f);
    Hit(player, enemy);
    // The agent keeps its old speed right after the hit, because speed is written during the
    // frame.
    EXPECT_FLOAT_EQ(enemy.Agent()->speed(), 2.0f);
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(enemy.Agent()->speed(), 0.0f);
    // One frame plus 0.4 s is still inside the 0.5 s stun. The further 0.2 s end it, and walking
    // resumes without another call.
    world.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(enemy.Agent()->speed(), 0.0f);
    world.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(enemy.Agent()->speed(), 2.0f);
}

TEST_F(EnemyActorTest, TimeStopHaltsTheEnemiesPresentFromTheNextFrameAndNotLaterOnes) {
    BuildField();
    MakeActor("player", Team::Player, {10, 0, 0});
    EnemyActor& early = Enemy("early");
    world.StepFrames(1);
    EnemyTimeStop stop = EnemyTimeStop::Begin();
    // The scale drops to 0 as soon as the stop begins, while the agent's speed follows in the next
    // frame.
    EXPECT_EQ(early.MoveSpeedScale01, 0.0f);
    EXPECT_FLOAT_EQ(early.Agent()->speed(), 2.0f);
    // Created during the stop and therefore not part of it; this enemy walks at full speed
    // throughout.
    EnemyActor& late = Enemy("late");
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(early.Agent()->speed(), 0.0f);
    EXPECT_FLOAT_EQ(late.Agent()->speed(), 2.0f);
    stop.End();
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(early.Agent()->speed(), 2.0f);
    EXPECT_FALSE(stop.Running());
    stop.End();  // a second end changes nothing
    EXPECT_EQ(early.MoveSpeedScale01, 1.0f);
}

TEST_F(EnemyActorTest, OverlappingTimeStopsHoldTheirEnemiesUntilTheLastEnds) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
        EnemyActor& before = Enemy("before", {.agent = false});
        EnemyTimeStop first = EnemyTimeStop::Begin();
        EnemyActor& between = Enemy("between", {.agent = false});
        EnemyTimeStop second = EnemyTimeStop::Begin();
        EnemyActor& after = Enemy("after", {.agent = false});
        // "before" is held by both stops, "between" by the second alone and "after" by neither. An
        // enemy moves again only when the last stop holding it has ended, whichever order they end
        // in.
        EXPECT_EQ(before.MoveSpeedScale01, 0.0f);
        EXPECT_EQ(between.MoveSpeedScale01, 0.0f);
        EXPECT_EQ(after.MoveSpeedScale01, 1.0f);
        (firstEndsFirst ? first : second).End();
        EXPECT_EQ(before.MoveSpeedScale01, 0.0f);
        // Halted by the second stop alone: free once that one is over.
        EXPECT_EQ(between.MoveSpeedScale01, firstEndsFirst ? 0.0f : 1.0f);
        (firstEndsFirst ? second : first).End();
        EXPECT_EQ(before.MoveSpeedScale01, 1.0f);
        EXPECT_EQ(between.MoveSpeedScale01, 1.0f);
        // Clears the three enemies, so the second round's stops take hold of its own enemies only.
        for (EnemyActor* e : {&before, &between, &after}) Destroy(&e->gameObject());
        world.StepFrames(1);
    }
}

// Records, when the die sound plays, the score and the items lying around.
class SceneAtPlay : public AudioObjectComponent {
public:
    // Starts at -1 so that a sound that never played can't pass for one that played at score 0.
    int score = -1;
    int items = -1;
    // Only observes: the play info is handed back unchanged.
    AudioPlayInfo Process(AudioObject&, AudioPlayInfo info) override {
        score = ScoreManager::Current()->Score();
        items = static_cast<int>(FindObjectsOfType<Item>().size());
        return info;
    }
};

// The settings folder is the first base, so it is constructed before the world and the audio
// system and outlives both.
class EnemyDeathTest : public OwnSettingsFolder, public EnemiesTest {
protected:
    AudioSystem& audio = AudioSystem::InstallLoopback(world);
};

TEST_F(EnemyDeathTest, ADeadEnemyDropsItsItemsAndScoresTenAfterItsDieSound) {
    // The dropped object carries an Item, which is what both the probe and the final check count.
    world.RegisterTemplate("Coin", [](World& w) -> GameObject& {
        GameObject& coin = w.CreateObject("Coin");
        coin.AddComponent<Item>();
        return coin;
    });
    ScoreManager& score = Score();
    auto dieCue = std::make_shared<AudioObject>();
    dieCue->name = "die";
    auto atPlay = std::make_shared<SceneAtPlay>();
    dieCue->components.push_back(atPlay);
    auto kind = std::make_shared<ActorBasicData>("enemy", 3, 1, 1.0f);
    kind->SetDieSound(dieCue);
    EnemyActor& enemy = Enemy("enemy", {.position = {4, 2, 0}, .kind = kind, .agent = false});
    auto& dropper = enemy.gameObject().AddComponentWith<ItemDropper>([](ItemDropper& d) {
        d.itemPrefab = {"Coin"};
        d.dropCount = 3;
    });
    enemy.itemDropper = &dropper;
    Actor& player = MakeActor("player", Team::Player);
    LogCapture log;
    world.StepFrames(1);
    // A hit of 5 is more than the kind's 3 health points.
    Hit(player, enemy, 5);
    world.StepFrames(1);
    // The probe saw score 0 and no items, while after the same frame there are 10 points and three
    // coins. The die sound must therefore come before the drop and the scoring.
    EXPECT_EQ(atPlay->score, 0);
    EXPECT_EQ(atPlay->items, 0);
    EXPECT_EQ(score.Score(), 10);
    EXPECT_EQ(FindObjectsOfType<Item>().size(), 3u);
    EXPECT_EQ(EnemyActor::Count(), 0);
}

TEST_F(EnemyActorTest, AnEnemyWithoutAgentOrDropperStillDiesAndScores) {
    ScoreManager& score = Score();
    EnemyActor& enemy = Enemy("enemy", {.agent = false});
    // The reference empties once the enemy is destroyed, which lets the test confirm the removal
    // without touching the dead object.
    Ref<EnemyActor> ref(enemy);
    Actor& player = MakeActor("player", Team::Player);
    world.StepFrames(1);
    Hit(player, enemy, 100);
    world.StepFrames(1);
    EXPECT_EQ(score.Score(), 10);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace marimo::testing
