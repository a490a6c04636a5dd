/*
 * Turns a small description of a combatant into a live object: the setup's values go into an actor
 * that shares its object with a health gauge. The MakeActor overload with loose arguments fills an
 * ActorSetup and passes it to the other overload, which calls BuildActor on the fixture's own
 * world. A test with a world from elsewhere can call BuildActor directly. The returned references
 * point at components of that world, so they must not be used once the object is destroyed.
 */
#pragma once
// Small fixtures for the combat tests: a test world, unit kinds and actors built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/GaugeValue.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/testing/TestWorld.h"
#include "support/LogCapture.h"

namespace marimo::testing {

// An actor that counts its OnDied calls.
class CountingActor : public Actor {
public:
    int diedCalls = 0;

protected:
    void OnDied() override {
        ++diedCalls;
        Actor::OnDied();
    }
};

inline std::shared_ptr<ActorBasicData> Kind(int hp, int attack, const std::string& name = "kind") {
    return std::make_shared<ActorBasicData>(name, hp, attack, 1.0f);
}

struct ActorSetup {
    Team team = Team::Enemy;
    glm::vec3 position{0.0f};
    // Each new setup gets its own kind, but a copied setup still points at the same one.
    std::shared_ptr<ActorBasicData> kind = Kind(10, 5);
    float stunDuration = 1.0f;
    int priority = 0;
};

// An actor with its health gauge on a new object of `world`.
template <class T = CountingActor>
T& BuildActor(World& world, const std::string& name, const ActorSetup& setup) {
    GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(setup.position);
    // The gauge comes first because the actor's setup callback stores its address.
    auto& gauge = object.AddComponent<GaugeValue>();
    return object.AddComponentWith<T>([&](T& actor) {
        actor.basicData = setup.kind;
        actor.team = setup.team;
        actor.health = &gauge;
        actor.stunDuration = setup.stunDuration;
        actor._priority = setup.priority;
    });
}

class CombatTest : public ::testing::Test {
protected:
    TestWorld world;

    using ActorSetup = marimo::testing::ActorSetup;
    static std::shared_ptr<ActorBasicData> Kind(int hp, int attack, const std::string& name = "kind") {
        return marimo::testing::Kind(hp, attack, name);
    }

    template <class T = CountingActor>
    T& MakeActor(const std::string& name, const ActorSetup& setup) {
        return BuildActor<T>(world, name, setup);
    }
    template <class T = CountingActor>
    T& MakeActor(const std::string& name, Team team, glm::vec3 position = glm::vec3(0.0f), int hp = 10, int attack = 5) {
        ActorSetup setup;
        setup.team = team;
        setup.position = position;
        setup.kind = Kind(hp, attack);
        return MakeActor<T>(name, setup);
    }

    static bool InRegistry(const Actor& actor) {
        // Compares addresses, so another actor with equal fields is no match.
        for (Actor* a : Actor::CurrentActiveInstances())
            if (a == &actor) return true;
        return false;
    }
};

}  // namespace marimo::testing
