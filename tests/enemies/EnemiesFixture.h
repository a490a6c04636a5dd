#pragma once
// Fixtures for the enemy tests: enemies, player units and the scene managers, built in code.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/CombatFixture.h"
#include "combat/Damage.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "economy/GoldManager.h"
#include "economy/LevelManager.h"
#include "economy/ScoreManager.h"
#include "enemies/EnemyActor.h"
#include "enemies/EnemyAutoAttacker.h"
#include "platform/core/Curve.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/testing/TestWorld.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "support/LogCapture.h"
#include "support/TextEdit.h"

namespace marimo::testing {

struct EnemySetup {
    glm::vec3 position{0.0f};
    std::shared_ptr<ActorBasicData> kind = std::make_shared<ActorBasicData>("enemy", 7, 2, 2.0f);
    bool agent = true;
    float stunDuration = 0.5f;
    float overMovingDistance = 0.0f;
    float lifeCycleUpdateInterval = 0.2f;
    Curve speedPerDistance = Curve::Constant(1.0f);
    Team team = Team::Enemy;
};

// An enemy with its health gauge, a flip node and a distance-source child, and (optionally) its agent.
inline EnemyActor& BuildEnemy(World& world, const std::string& name, const EnemySetup& setup = {}) {
    World::ConstructionScope scope(world);
    GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(setup.position);
    GameObject& body = world.CreateObject(name + ".body", &object.transform());
    auto& gauge = object.AddComponent<GaugeValue>();
    if (setup.agent) object.AddComponent<NavAgent>();
    auto& enemy = object.AddComponent<EnemyActor>();
    enemy.basicData = setup.kind;
    enemy.team = setup.team;
    enemy.health = &gauge;
    enemy.stunDuration = setup.stunDuration;
    enemy._overMovingDistance = setup.overMovingDistance;
    enemy._lifeCycleUpdateInterval = setup.lifeCycleUpdateInterval;
    enemy._moveSpeedMultiplierPerDistance = setup.speedPerDistance;
    enemy._flipBase = &body;
    enemy._distanceSource = &body;
    return enemy;
}

inline Curve Keys(std::vector<float> values) {
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < values.size(); ++i) keys.push_back({static_cast<float>(i), values[i]});
    return Curve(keys);
}

class EnemiesTest : public CombatTest {
protected:
    NavSystem& nav = NavSystem::Install(world);

    void BuildField() { nav.Build({0, 0}, {30, 30}, {}); }

    EnemyActor& Enemy(const std::string& name, EnemySetup setup = {}) { return BuildEnemy(world, name, setup); }

    // A level manager whose every pickup raises the level by one, with its health curve.
    LevelManager& Level(Curve health = Curve::Constant(1.0f), int levels = 10) {
        std::vector<float> thresholds;
        for (int i = 1; i <= levels; ++i) thresholds.push_back(static_cast<float>(i));
        return world.CreateObject("Level").AddComponentWith<LevelManager>([&](LevelManager& m) {
            m.goldObjectives = Keys(thresholds);
            m.EnemyHealthIncreasePerLevel = health;
        });
    }
    ScoreManager& Score() { return world.CreateObject("Score").AddComponent<ScoreManager>(); }
    GoldManager& Gold() { return world.CreateObject("Gold").AddComponent<GoldManager>(); }

    static void Hit(Actor& attacker, Actor& target, int value = 1) {
        Damage damage(attacker, value, &target);
        damage.ReceiveTo(&target);
    }
};

// A broken-data case: `find` in a good text becomes `replace`, and the error must name `path`.
struct BadCase {
    const char* name;
    const char* find;
    const char* replace;
    const char* path;
};

// Each case breaks the good `text` once; loading it must fail naming the file and the case's path.
template <size_t N, class Load>
void ExpectEachRefused(const std::string& text, const char* file, const BadCase (&cases)[N], Load load) {
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            load(DataFile::Parse(ReplacedOnce(text, c.find, c.replace), file).Root());
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

}  // namespace marimo::testing
