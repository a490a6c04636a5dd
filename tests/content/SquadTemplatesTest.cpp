/*
 * Registers the squad's templates from the fixture's data, decorates two of them as a scene would,
 * then instantiates them and follows the references between their parts. The decorations find
 * nodes by position or by name, so the tree's shape is part of what is checked.
 */
#include <gtest/gtest.h>

#include "combat/Attackable.h"
#include "combat/EnemyFinder.h"
#include "combat/Range.h"
#include "enemies/ItemClaimable.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "squad/CameraPositioner.h"
#include "squad/MagtonLeapAction.h"
#include "squad/SquadFixture.h"
#include "squad/VolumeObject.h"

namespace marimo::testing {
namespace {

// Gives the suite its own name; the world, data, unit kind and attack used below come from
// SquadTest.
class SquadTemplatesTest : public SquadTest {};

TEST_F(SquadTemplatesTest, AMarimoTreeIsWiredAndTheSceneAddsItsVisuals) {
    std::vector<std::string> decorated;
    SquadTemplates::Register(world, data, {walkerKind}, {punch});
    // The scene's looks go on as decorations, relying on the node names.
    world.DecorateTemplate("leaper", [&](GameObject& root) {
        decorated.push_back(root.Name());
        // Relies on the body being the first child. The checks on _flipBase below confirm it: that
        // node is named "Body" and has the sprite under it.
        Transform* body = root.transform().GetChild(0);
        root.GetWorld().CreateObject("sprite", body).AddComponent<SpriteRenderer>();
    });
    world.DecorateTemplate(SquadTemplates::PLAYER_CURSOR, [](GameObject& cursor) {
        for (Transform* child : cursor.transform().Children())
            if (child->gameObject().Name() == "CursorVisualizer") child->gameObject().AddComponent<SpriteRenderer>();
    });

    GameObject& o = world.Instantiate("leaper");
    auto& m = *o.GetComponent<MarimoActor>();
    // One entry means the decoration ran exactly once for this instance, on the root and under the
    // template's name.
    EXPECT_EQ(decorated, std::vector<std::string>{"leaper"});
    EXPECT_EQ(m.basicData, walkerKind);
    EXPECT_EQ(m.Team(), Team::Player);
    EXPECT_EQ(m._flipBase->Name(), "Body");
    EXPECT_NE(m._flipBase->GetComponentInChildren<SpriteRenderer>(), nullptr);
    EXPECT_FALSE(m._buffObject->ActiveSelf());
    ASSERT_NE(m.Attackable(), nullptr);
    EXPECT_EQ(m.Attackable()->Method(), punch.get());
    EXPECT_EQ(m.Attackable()->Range()->range, 1.0f);
    EXPECT_NE(m.AI(), nullptr);
    ASSERT_NE(m.AreaSelector(), nullptr);
    // The selector is there from the start but switched off.
    EXPECT_FALSE(m.AreaSelector()->Enabled());  // until it first camps
    Collider2D& volume = *m._volumeObject;
    EXPECT_TRUE(volume.isTrigger());
    EXPECT_EQ(volume.layerName(), "Interactor");
    EXPECT_NE(volume.GetComponent<ItemClaimable>(), nullptr)
        << "marimos pick up what they touch, looks or none";
    // Leads from the volume, a node of its own, back to the marimo's root object.
    EXPECT_EQ(volume.GetComponent<VolumeObject>()->baseTransform.Get(), &o);
    auto* leap = o.GetComponent<MagtonLeapAction>();
    ASSERT_NE(leap, nullptr);
    EXPECT_EQ(m._specialActionHandler.Get(), leap);
    // The two distances differ, 2 and 6, so references wired the wrong way round would be noticed.
    EXPECT_EQ(leap->_targetOutRange->range, 2.0f);
    EXPECT_EQ(leap->_targetInRange->range, 6.0f);
    EXPECT_EQ(leap->_zTransform->Name(), "Visual");
    EXPECT_EQ(leap->hpGaugeController.Get(), m.Health());
    // The one collider in the leap's list is the marimo's own volume, the same object as above and
    // not a copy.
    ASSERT_EQ(leap->_inactiveColliders.size(), 1u);
    EXPECT_EQ(leap->_inactiveColliders[0].Get(), &volume);
    // The leap belongs to the kinds whose data asks for it; a plain walker gets no such component.
    EXPECT_EQ(world.Instantiate("walker").GetComponent<MagtonLeapAction>(), nullptr);

    GameObject& c = world.Instantiate(SquadTemplates::PLAYER_CURSOR);
    auto& cursor = *c.GetComponent<PlayerCursor>();
    EXPECT_EQ(cursor.EnemyFinder()->EnemyFindRange()->range, 8.0f);
    EXPECT_NE(cursor._cursorVisualizer->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(c.GetComponentInChildren<AreaGroup>()->AreaList().size(), 8u);
    EXPECT_EQ(
        world.Instantiate(SquadTemplates::CAMERA_RIG).GetComponent<CameraPositioner>()->_moveDampingFactor,
        4.0f);
}

}  // namespace
}  // namespace marimo::testing
