#pragma once
// Small fixtures for the squad tests: a test world with physics and a nav mesh, the squad's
// templates registered from data made in code, a cursor with its finder and camp, marimos
// and standing enemies.

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CombatFixture.h"
#include "combat/EnemyFinder.h"
#include "combat/GaugeValue.h"
#include "content/SquadTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/testing/TestWorld.h"
#include "squad/AreaGroup.h"
#include "squad/AreaSelector.h"
#include "squad/MarimoActor.h"
#include "squad/PlayerCursor.h"
#include "squad/RentableArea.h"
#include "squad/SquadData.h"

namespace marimo::testing {

inline std::ostream& operator<<(std::ostream& os, ActionState s) {
    return os << ToString(s);
}
inline std::ostream& operator<<(std::ostream& os, PositioningState s) {
    return os << ToString(s);
}
inline std::ostream& operator<<(std::ostream& os, MoveState s) {
    return os << ToString(s);
}

// Values a test can see at a glance: the attack reaches 1 unit, the finder 8, the camp has
// 8 slots, a strike takes 2 of an enemy's health.
inline SquadData TestSquadData() {
    SquadData data;
    MarimoKindData kind;
    kind.name = "walker";
    kind.basicDataName = "walker";
    kind.attackMethodName = "punch";
    kind.attackRange.range = 1.0f;
    kind.marimo._moveVelocityThreshold = 0.2f;
    kind.agentRadius = 0.3f;
    kind.volumeRadius = 0.35f;
    kind.volume.volumePower = 1.0f;
    data.marimoKinds.push_back(kind);

    LeapData leap;
    leap.name = "leap";
    leap._leapDuration = 0.5f;
    leap._leapPostDelay = 0.2f;
    leap._leapHeight = 2.0f;
    leap._leapMoveEase = "Linear";
    leap._leapPositionOffset = -0.5f;
    leap._targetOutRange.range = 2.0f;
    leap._targetInRange.range = 6.0f;
    leap._cooltime = 3.0f;
    leap._jumpZPosCurve01 =
        Curve({{0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, -4.0f}});
    data.leapActions.push_back(leap);
    MarimoKindData leaper = kind;
    leaper.name = "leaper";
    leaper.leap = "leap";
    data.marimoKinds.push_back(leaper);

    data.camp.areaCount = 8;
    data.cursor.cursorMoveSpeed = 4.0f;
    data.cursor.boundHalfSize = {20.0f, 20.0f};
    data.cursor.boundOffset = {0.0f, 0.0f};
    data.cursor._visualizerDampFactor = 10.0f;
    data.cursor.enemyFindRange.range = 8.0f;
    data.camera._moveDampingFactor = 4.0f;
    data.obstacleProjector._projectRadius = 1.0f;
    return data;
}

class SquadTest : public ::testing::Test {
protected:
    SquadTest() {
        nav.Build({0.0f, 0.0f}, {60.0f, 60.0f}, {});
        walkerKind = std::make_shared<ActorBasicData>("walker", 20, 2, 3.0f);
        punch = std::make_shared<AttackMethod>();
        punch->name = "punch";
        punch->cooltime = 1.0f;
        punch->postDelay = 0.25f;
    }

    TestWorld world;
    NavSystem& nav = NavSystem::Install(world);
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    SquadData data = TestSquadData();
    std::shared_ptr<ActorBasicData> walkerKind;
    std::shared_ptr<AttackMethod> punch;
    PlayerCursor* cursor = nullptr;

    void Register() { SquadTemplates::Register(world, data, {walkerKind}, {punch}); }

    // Registers the templates and puts the cursor (with its finder and camp) at `at`.
    PlayerCursor& MakeCursor(glm::vec3 at = glm::vec3(0.0f)) {
        Register();
        GameObject& o = world.Instantiate(SquadTemplates::PLAYER_CURSOR, nullptr, at);
        cursor = o.GetComponent<PlayerCursor>();
        return *cursor;
    }
    EnemyFinder& Finder() { return *cursor->EnemyFinder(); }
    AreaGroup& Camp() { return *cursor->GetComponentInChildren<AreaGroup>(); }

    MarimoActor& Marimo(glm::vec3 at, const std::string& kind = "walker") {
        GameObject& o = world.Instantiate(kind, nullptr, at);
        return *o.GetComponent<MarimoActor>();
    }
    Actor& Enemy(glm::vec3 at, int hp = 10, const std::string& name = "enemy") {
        ActorSetup setup;
        setup.team = Team::Enemy;
        setup.position = at;
        setup.kind = Kind(hp, 1, "foe");
        setup.stunDuration = 0.0f;
        return BuildActor<CountingActor>(world, name, setup);
    }

    // Steps frames until `done` holds (at most `limit` frames); false when it never did.
    bool StepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.StepFrames(1);
        }
        return done();
    }

    static glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.y}; }
};

}  // namespace marimo::testing

namespace marimo::testing {

// Calls `onUpdate` in its Update hook (before the machines' frame hooks).
struct FrameHook : Component {
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// The marimo's three states after each frame.
struct StateSample {
    uint64_t frame;
    ActionState action;
    PositioningState positioning;
    MoveState move;
};

inline std::vector<ActionState> ActionSequence(const std::vector<StateSample>& samples) {
    std::vector<ActionState> out;
    for (const auto& s : samples)
        if (out.empty() || out.back() != s.action) out.push_back(s.action);
    return out;
}
inline std::vector<PositioningState> PositioningSequence(const std::vector<StateSample>& samples) {
    std::vector<PositioningState> out;
    for (const auto& s : samples)
        if (out.empty() || out.back() != s.positioning) out.push_back(s.positioning);
    return out;
}
// The first frame after which the positioning state was `p`; 0 when never.
inline uint64_t FirstFrameIn(const std::vector<StateSample>& samples, PositioningState p) {
    for (const auto& s : samples)
        if (s.positioning == p) return s.frame;
    return 0;
}

}  // namespace marimo::testing
