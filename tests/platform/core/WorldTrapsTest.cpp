/*
 * Covers three corners of object placement and lifetime: where an instantiated template lands
 * under a parent, what becomes of a component removed inside its own enable hook, and how a
 * reference without a target fails. Each test builds its own TestWorld, which the free Instantiate
 * and World::Current() reach without being handed it. Removal is checked after stepping frames, so
 * the order is create, destroy, step, then look.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

// The free Instantiate and the world's agree: left out, the template's placement stands.
TEST(InstantiateTest, TheFreeCallKeepsTheTemplatesPlacementLikeTheWorlds) {
    TestWorld w;
    w.RegisterTemplate("Slot", [](World& world) -> GameObject& {
        GameObject& o = world.CreateObject("slot");
        o.transform().SetLocalPosition({1.0f, 2.0f, 0.0f});
        return o;
    });
    GameObject& camp = w.CreateObject("camp");
    camp.transform().SetPosition({10.0f, 0.0f, 0.0f});
    GameObject& viaWorld = w.Instantiate(Template{"Slot"}, &camp.transform());
    GameObject& viaFree = Instantiate(Template{"Slot"}, &camp.transform());
    EXPECT_EQ(viaFree.transform().LocalPosition(), viaWorld.transform().LocalPosition());
    // The template's local (1, 2, 0) is kept as an offset from camp at (10, 0, 0), which gives
    // (11, 2, 0).
    EXPECT_EQ(viaFree.transform().Position(), glm::vec3(11.0f, 2.0f, 0.0f));
    // A position passed in is a world position: the result stays at x = 0 instead of gaining
    // camp's 10.
    GameObject& placed = Instantiate(Template{"Slot"}, &camp.transform(), glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(placed.transform().Position(), glm::vec3(0.0f, 5.0f, 0.0f));
}

// Destroys itself (or its object) in its enable hook, as a second game entry does.
struct SelfRemoving : Component {
    bool wholeObject = false;
    // Static because the instance is gone when the test looks. It also outlives the world, so the
    // test zeroes it for each pass.
    static inline int startsSeen = 0;
    void OnEnable() override {
        if (wholeObject)
            World::Current().Destroy(&gameObject());
        else
            World::Current().Destroy(this);
    }
    void Start() override { ++startsSeen; }
};

TEST(ComponentLifetimeTest, DestroyedInItsOwnEnableHookItNeverGetsAFirstFrame) {
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object" : "component");
        TestWorld w;
        SelfRemoving::startsSeen = 0;
        // OnEnable picks its branch from wholeObject, so the flag is set in this callback; after
        // AddComponentWith returns, the hook may already have run.
        Ref<SelfRemoving> ref =
            &w.CreateObject("entry").AddComponentWith<SelfRemoving>([&](SelfRemoving& c) { c.wholeObject = wholeObject; });
        w.StepFrames(2);
        EXPECT_FALSE(ref);
        EXPECT_EQ(SelfRemoving::startsSeen, 0);
    }
}

struct Probe : Component {
    int Value() const { return 1; }
};

TEST(RefTest, DereferencingAnAbsentObjectThrowsNamingTheType) {
    TestWorld w;
    GameObject& o = w.CreateObject("unit");
    Ref<Probe> ref = &o.AddComponent<Probe>();
    EXPECT_EQ(ref->Value(), 1);
    w.Destroy(&o);
    w.StepFrames(1);
    struct Case {
        Ref<Probe> ref;
        const char* why;
    };
    for (const Case& c : {Case{ref, "after its object was destroyed"}, Case{Ref<Probe>(), "while it was never set"}}) {
        try {
            (void)c.ref->Value();
            ADD_FAILURE() << "no throw";
        } catch (const DeadRefError& e) {
            const std::string what = e.what();
            // The expected text is the full C++ type name, so renaming Probe or moving it to
            // another namespace breaks this check.
            EXPECT_NE(what.find("Ref<marimo::(anonymous namespace)::Probe>"), std::string::npos) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
        EXPECT_THROW((void)*c.ref, DeadRefError);
    }
}

}  // namespace
}  // namespace marimo
