/*
 * Loads the whole game content into a test world and inspects the units it produces: their
 * sprites, animator, glow and item claiming, the layers that may collide, and the look of enemies
 * during a time stop. The fixture installs the platform into the world and then loads the content,
 * after which units are instantiated by template name. Layer names are read from the loaded
 * visuals data, so the collision test follows that data.
 */
#include "content/UnitVisuals.h"

#include <gtest/gtest.h>

#include "combat/Actor.h"
#include "combat/MainThreadDispatcher.h"
#include "content/FrozenLook.h"
#include "content/GameContent.h"
#include "enemies/EnemyActor.h"
#include "enemies/ItemClaimable.h"
#include "platform/assets/AssetLoader.h"
#include "platform/backend/Platform.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"
#include "squad/MarimoActor.h"

namespace marimo {
namespace {

struct UnitVisualsTest : ::testing::Test {
    TestWorld world;
    std::shared_ptr<GameContent> content;
    void SetUp() override {
        Platform::Install(world);
        content = GameContent::Load(world, AssetLoader::DefaultRoot());
    }
    // Searches depth first, starting with the root itself, and returns the first match. It
    // compares names only and does not ask whether a node is active. Null means that no node has
    // the name.
    static GameObject* Find(GameObject& root, const std::string& name) {
        if (root.Name() == name) return &root;
        for (Transform* c : root.transform().Children())
            if (GameObject* f = Find(c->gameObject(), name)) return f;
        return nullptr;
    }
};

TEST_F(UnitVisualsTest, MarimosAreDrawnAnimatedAndClaimItems) {
    GameObject& m = world.Instantiate("marimo_brawler");
    GameObject* sprite = Find(m, UnitVisuals::SPRITE);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_NE(m.GetComponent<MarimoActor>()->_mainAnimator.Get(), nullptr) << "the body graph drives moving/attack";
    GameObject* volume = Find(m, "Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_NE(volume->GetComponent<ItemClaimable>(), nullptr);
    GameObject* buff = Find(m, "Buff");
    ASSERT_NE(buff, nullptr);
    EXPECT_NE(buff->GetComponent<ParticleSystem>(), nullptr) << "a buffed marimo glows";

    // Works on a copy, so the loaded content keeps its valid effect name. An unknown glow has to
    // be refused by Apply itself, even with the last two arguments left empty.
    UnitVisualsData glowless = content->unitVisuals;
    glowless.buffEffect = "NoSuchGlow";
    EXPECT_THROW(UnitVisuals::Apply(world, glowless, content->effects, {}, {}), std::invalid_argument);
}

TEST_F(UnitVisualsTest, OnlyShotsAndHitboxesItemsAndVolumesMeet) {
    GameObject& foe = world.Instantiate("EnemyMinion", nullptr, glm::vec3(3, 0, 0));
    GameObject* hitbox = Find(foe, UnitVisuals::HITBOX);
    ASSERT_NE(hitbox, nullptr);
    const auto& d = content->unitVisuals;
    // The physics settings record which pairs of layers ignore each other, so the answer is
    // negated to tell which ones meet.
    auto meets = [](const std::string& a, const std::string& b) {
        return !Physics2D::GetIgnoreLayerCollision(Physics2D::NameToLayer(a), Physics2D::NameToLayer(b));
    };
    EXPECT_TRUE(meets(d.shotLayer, d.hitboxLayer));
    EXPECT_TRUE(meets(d.itemLayer, d.volumeLayer));
    // A layer can also be paired with itself: volumes have to meet other volumes.
    EXPECT_TRUE(meets(d.volumeLayer, d.volumeLayer));
    EXPECT_FALSE(meets(d.itemLayer, d.hitboxLayer)) << "coins never touch enemies";
    EXPECT_FALSE(meets(d.shotLayer, d.volumeLayer)) << "shots never touch marimos";
}

TEST_F(UnitVisualsTest, ATimeStopTintsEnemiesUntilItEnds) {
    GameObject& foe = world.Instantiate("EnemyMinion", nullptr, glm::vec3(3, 0, 0));
    // The enemy lives through two frames before the stop begins, so the tint has to reach a unit
    // that is already running.
    world.StepFrames(2);
    auto* look = foe.GetComponent<FrozenLook>();
    ASSERT_NE(look, nullptr);
    EnemyTimeStop stop = EnemyTimeStop::Begin();
    // The look is read only after frames have passed, both here and after End, because it follows
    // the time stop as the world steps.
    world.StepFrames(2);
    EXPECT_TRUE(look->Frozen());
    stop.End();
    world.StepFrames(2);
    EXPECT_FALSE(look->Frozen());
}

}  // namespace
}  // namespace marimo
