#pragma once
// Small fixtures for the physics tests: a world with physics, objects with colliders, a
// recorder of trigger callbacks and a physics-step counter.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/testing/TestWorld.h"

namespace marimo::testkit {

// Every trigger callback its object hears, as "enter B", "stay B", "exit B".
class TriggerRecorder : public Component {
public:
    std::vector<std::string> events;
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e == event;
        return n;
    }

protected:
    void OnTriggerEnter2D(Collider2D& other) override { events.push_back("enter " + other.gameObject().Name()); }
    void OnTriggerStay2D(Collider2D& other) override { events.push_back("stay " + other.gameObject().Name()); }
    void OnTriggerExit2D(Collider2D& other) override { events.push_back("exit " + other.gameObject().Name()); }
};

class StepCounter : public Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

// How an object carries its collider: no rigidbody, or one of a given type.
enum class Carrier { None, Kinematic, Dynamic, Static };

inline const char* ToString(Carrier c) {
    switch (c) {
        case Carrier::None: return "none";
        case Carrier::Kinematic: return "kinematic";
        case Carrier::Dynamic: return "dynamic";
        case Carrier::Static: return "static";
    }
    return "?";
}

class PhysicsWorld : public ::testing::Test {
protected:
    TestWorld world;
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    StepCounter& counter = world.CreateObject("steps").AddComponent<StepCounter>();

    GameObject& Circle(const std::string& name, glm::vec2 at, float radius, bool trigger,
                       Carrier carrier = Carrier::None, const std::string& layer = "Default") {
        GameObject& o = Thing(name, at, carrier);
        auto& c = o.AddComponent<CircleCollider2D>();
        c.SetRadius(radius);
        return Finish(o, c, trigger, layer);
    }

    GameObject& Box(const std::string& name, glm::vec2 at, glm::vec2 size, bool trigger,
                    Carrier carrier = Carrier::None, const std::string& layer = "Default") {
        GameObject& o = Thing(name, at, carrier);
        auto& c = o.AddComponent<BoxCollider2D>();
        c.SetSize(size);
        return Finish(o, c, trigger, layer);
    }

    GameObject& Thing(const std::string& name, glm::vec2 at, Carrier carrier) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0.0f});
        AddBody(o, carrier);
        return o;
    }

    static GameObject& Finish(GameObject& o, Collider2D& c, bool trigger, const std::string& layer) {
        c.SetIsTrigger(trigger);
        c.SetLayer(layer);
        o.AddComponent<TriggerRecorder>();
        return o;
    }

    static void AddBody(GameObject& o, Carrier carrier) {
        if (carrier == Carrier::None) return;
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.SetBodyType(carrier == Carrier::Dynamic     ? BodyType::Dynamic
                       : carrier == Carrier::Kinematic ? BodyType::Kinematic
                                                       : BodyType::Static);
    }

    static TriggerRecorder& Rec(GameObject& o) { return *o.GetComponent<TriggerRecorder>(); }

    // Runs frames until `n` more physics steps have run.
    // Runs frames until `n` more physics steps have run (a 1/60 s frame holds at most one).
    void Steps(int n) {
        int target = counter.steps + n;
        while (counter.steps < target) world.StepFrames(1);
    }
};

}  // namespace marimo::testkit
