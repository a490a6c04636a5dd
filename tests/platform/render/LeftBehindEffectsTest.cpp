// Effects that outlive the object they were made for: a shot's trail and particles left at the
// top of the scene when the shot goes, effects created at a spot and forgotten, and a weapon
// trail switched on only during a leap.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Each test gets a fresh world from gtest, but the cases looped over inside one test share it, so
// what a case leaves behind stays for the next.
class LeftBehindEffectsTest : public ::testing::Test {
protected:
    // A shot at the origin with an effect on a child node slightly above it.
    GameObject& Shot() {
        auto& shot = world.CreateObject("shot");
        world.CreateObject("effect", &shot.transform()).transform().SetLocalPosition({0, 0.2f, 0});
        return shot;
    }
    // Takes the shot's first child, so it must be called while the effect still hangs under the
    // shot, before SetParent(nullptr) moves it out.
    static GameObject& EffectOf(GameObject& shot) { return shot.transform().Children().front()->gameObject(); }
    // Moves first and steps after, so the frame's update already sees the new place. Ten frames
    // carry the shot 1 unit in x.
    void Fly(GameObject& shot, int frames) {
        for (int i = 0; i < frames; ++i) {
            shot.transform().Translate({0.1f, 0, 0});
            world.StepFrames(1);
        }
    }
    TestWorld world;
};

TEST_F(LeftBehindEffectsTest, TrailLeftBehindByAShotKeepsFadingThenRemovesItself) {
    struct Case {
        const char* shot;
        bool stopEmitting;
    } cases[] = {{"straight shot", false}, {"homing shot", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        GameObject& shot = Shot();
        auto& trail = EffectOf(shot).AddComponent<TrailRenderer>();
        trail.time = 0.5f;
        Fly(shot, 10);
        const glm::vec3 at = trail.transform().Position();
        const int points = trail.PositionCount();
        ASSERT_GE(points, 9);

        // The trail has to leave the shot before Destroy, because children go with their parent.
        // The true argument keeps the world position, which is compared with the saved one below.
        trail.transform().SetParent(nullptr, true);
        if (c.stopEmitting) trail.SetEmitting(false);
        trail.SetAutodestruct(true);
        world.Destroy(&shot);
        Ref<TrailRenderer> left(trail);
        world.StepFrames(1);
        ASSERT_TRUE(left) << "the shot went, its trail stays";
        EXPECT_EQ(left->transform().Parent(), nullptr);
        EXPECT_NEAR(glm::distance(left->transform().Position(), at), 0.0f, 1e-5f) << "keeps its world placement";
        EXPECT_GE(left->PositionCount(), points - 1) << "keeps the path it drew";
        world.StepSeconds(0.4f);  // the oldest points were drawn over 0.5 s ago, the newest not
        ASSERT_TRUE(left);
        EXPECT_GT(left->PositionCount(), 0);
        EXPECT_LT(left->PositionCount(), points) << "fading from the tail";
        // The newest point was born in the last flight frame, so its age is now 1/60 + 0.4 + 0.1,
        // about 0.517 s, just past the 0.5 s life. With no points left, the autodestruct flag set
        // above takes effect.
        world.StepSeconds(0.1f);
        EXPECT_FALSE(left) << "removed itself once faded";
    }
}

TEST_F(LeftBehindEffectsTest, ParticlesLeftBehindByAShot) {
    // The fireball stops its trail particles before leaving them; a straight shot only leaves them.
    struct Case {
        const char* shot;
        bool stop;
        bool aliveAfterTwoSeconds;
    } cases[] = {{"fireball", true, false}, {"straight shot", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        GameObject& shot = Shot();
        ParticleSystem* ps;
        {
            // Nothing calls Play here: the system starts by itself, and the settings are filled in
            // before the scope closes.
            World::ConstructionScope scope(world);
            ps = &EffectOf(shot).AddComponent<ParticleSystem>();
            ps->loop = true;
            ps->destroyOnFinish = true;
            ps->rateOverTime = 30.0f;
            ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
            ps->startSpeedMin = ps->startSpeedMax = 0.0f;
        }
        Fly(shot, 12);
        // Twelve frames are 0.2 s, which at 30 a second gives about 6 particles, and none has
        // reached its 0.5 s life yet.
        ASSERT_GT(ps->ParticleCount(), 3);
        // Particles live in the world: they stay where they were born as the shot flies on.
        const glm::vec3 first = ps->Particles().front().position;

        if (c.stop) ps->Stop();
        ps->transform().SetParent(nullptr, true);
        world.Destroy(&shot);
        Ref<ParticleSystem> left(*ps);
        const int count = ps->ParticleCount();
        world.StepFrames(1);
        ASSERT_TRUE(left);
        EXPECT_NEAR(glm::distance(left->Particles().front().position, first), 0.0f, 1e-5f);
        if (c.stop) {
            EXPECT_LE(left->ParticleCount(), count) << "no new particles once stopped";
            EXPECT_FALSE(left->IsEmitting());
        } else {
            EXPECT_TRUE(left->IsEmitting());
        }
        // Two seconds outlast the 0.5 s lives, so the stopped system has run dry and
        // destroyOnFinish removes it. The looping one keeps emitting and does not finish by
        // itself, so the same flag leaves it in place.
        world.StepSeconds(2.0f);
        EXPECT_EQ(static_cast<bool>(left), c.aliveAfterTwoSeconds);
        if (left) world.Destroy(&left->gameObject());
        world.StepFrames(1);
    }
}

TEST_F(LeftBehindEffectsTest, EffectCreatedAtAPositionPlaysThereAndRemovesItself) {
    // The factory sets the fields after AddComponent and does not call Play, yet the burst at time
    // 0 must still come out in the first frame.
    world.RegisterTemplate("burst", [](World& w) -> GameObject& {
        auto& go = w.CreateObject("burst");
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.destroyOnFinish = true;
        ps.duration = 0.1f;
        ps.bursts = {{0.0f, 8}};
        ps.startLifetimeMin = ps.startLifetimeMax = 0.3f;
        ps.startSpeedMin = ps.startSpeedMax = 0.0f;
        return go;
    });
    // Several at once, as two hits a frame apart or a heal over the whole squad make them.
    const glm::vec3 spots[] = {{0, 0, 0}, {3, -2, 0}, {-1, 4, -0.5f}};
    std::vector<Ref<ParticleSystem>> made;
    for (const glm::vec3& at : spots)
        made.emplace_back(world.Instantiate(Template{"burst"}, nullptr, at).GetComponent<ParticleSystem>());
    world.StepFrames(1);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(made[i]);
        EXPECT_TRUE(made[i]->IsPlaying()) << "plays by itself";
        ASSERT_EQ(made[i]->ParticleCount(), 8);
        for (const Particle& p : made[i]->Particles())
            EXPECT_NEAR(glm::distance(p.position, spots[i]), 0.0f, 1e-5f) << "born where it was created";
    }
    // Now at 1/60 + 0.2, about 0.217 s: the 0.1 s duration is over but the 0.3 s particles still
    // live, so the effects must remain. The next 0.15 s brings the clock to 0.367 s, past the last
    // particle.
    world.StepSeconds(0.2f);
    for (auto& m : made) EXPECT_TRUE(m);
    world.StepSeconds(0.15f);
    for (auto& m : made) EXPECT_FALSE(m) << "removed itself after its last particle";
}

TEST_F(LeftBehindEffectsTest, EffectBuiltOfSeveralEmittersActsAsOne) {
    // A flash on the root and longer-lived sparks on a child object.
    struct Case {
        const char* what;
        bool looping;  // both emitters; ended only by Stop on the root
        bool stop;
    } cases[] = {{"finishing by itself", false, false}, {"stopped at the root", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& root = world.CreateObject("explosion");
        auto& sparksObject = world.CreateObject("sparks", &root.transform());
        ParticleSystem *flash, *sparks;
        {
            World::ConstructionScope scope(world);
            flash = &root.AddComponent<ParticleSystem>();
            sparks = &sparksObject.AddComponent<ParticleSystem>();
            for (ParticleSystem* ps : {flash, sparks}) {
                ps->loop = c.looping;
                ps->duration = 0.1f;
                ps->bursts = {{0.0f, 4}};
                ps->startSpeedMin = ps->startSpeedMax = 0.0f;
            }
            // Only the root carries the flag. It must count the child's particles as its own, or
            // it would go after 0.2 s and take the sparks with it.
            flash->destroyOnFinish = true;
            flash->startLifetimeMin = flash->startLifetimeMax = 0.2f;
            sparks->startLifetimeMin = sparks->startLifetimeMax = 0.6f;
        }
        Ref<GameObject> rootRef(root), sparksRef(sparksObject);
        world.StepSeconds(0.3f);
        ASSERT_TRUE(sparksRef);
        if (c.stop) {
            flash->Stop();
            EXPECT_FALSE(sparks->IsEmitting()) << "stopping the root stops the emitters below";
        }
        world.StepSeconds(0.1f);
        EXPECT_TRUE(rootRef) << "waits for the sparks";
        EXPECT_GT(sparks->ParticleCount(), 0);
        // The clock reaches 1.1 s. Looped sparks born just before the stop at 0.3 s die by about
        // 0.9 s, so both cases are finished by then.
        world.StepSeconds(0.7f);
        EXPECT_FALSE(rootRef);
        EXPECT_FALSE(sparksRef);
    }
}

TEST_F(LeftBehindEffectsTest, WeaponTrailDrawsOnlyWhileItsEmissionIsOn) {
    auto& marimo = world.CreateObject("marimo");
    auto& trail = marimo.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.SetEmitting(false);  // off until the first take-off
    struct Phase {
        const char* what;
        bool emitting;
        int frames;       // moving 0.1 a frame
        int newPoints;    // points recorded during the phase
    } phases[] = {
        {"walking", false, 10, 0},
        {"first flight", true, 10, 10},
        {"landed, walking on", false, 10, 0},
        {"second flight", true, 5, 5},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        trail.SetEmitting(p.emitting);
        EXPECT_EQ(trail.Emitting(), p.emitting);
        // The list may still hold points of an earlier flight, as they live 0.5 s, so only those
        // born after this moment count. By the end of the second flight the first flight's 10
        // points are 0.25 to 0.4 s old: 15 are held and 5 are counted.
        const double before = world.GetTime().Time();
        const glm::vec3 from = marimo.transform().Position();
        for (int i = 0; i < p.frames; ++i) {
            marimo.transform().Translate({0.1f, 0, 0});
            world.StepFrames(1);
        }
        int recorded = 0;
        for (const TrailPoint& point : trail.Points())
            if (point.birth > before) {
                // The first new point must lie past the phase's start. The second flight begins at
                // x = 3, so a point back at x = 2, where the first one ended, would fail.
                if (recorded++ == 0) {
                    EXPECT_GT(point.position.x, from.x) << "starts where the marimo is now";
                }
            }
        EXPECT_EQ(recorded, p.newPoints);
    }
    trail.SetEmitting(false);
    // 0.6 s outlasts the 0.5 s point life, so the trail empties. SetAutodestruct was not called
    // here, so the component remains.
    world.StepSeconds(0.6f);
    EXPECT_EQ(trail.PositionCount(), 0);
    EXPECT_TRUE(trail.IsActiveAndEnabled()) << "a trail that is not left behind stays";
}

}  // namespace
}  // namespace marimo
