/*
 * Follows one damage record from its creation through delivery to several receivers or to none.
 * The constructor notes the owner's team and both positions; each ReceiveTo then lowers the
 * receiver's health, stores that receiver and raises the event. The tests check that a record can
 * be delivered again and that an absent receiver leaves it as it was.
 */
#include <gtest/gtest.h>

#include "combat/Damage.h"
#include "combat/CombatFixture.h"

namespace marimo::testing {
namespace {

using DamageTest = CombatTest;

TEST_F(DamageTest, RecordTakesTheAttackerAndTargetPlaces) {
    auto& owner = MakeActor("owner", Team::Player, {1, 2, 0});
    auto& target = MakeActor("target", Team::Enemy, {4, 6, 0});
    Damage damage(owner, 7, &target);
    EXPECT_EQ(damage.Owner(), &owner);
    EXPECT_EQ(damage.Team(), Team::Player);
    EXPECT_EQ(damage.Value(), 7);
    EXPECT_EQ(damage.Target(), &target);
    EXPECT_EQ(damage.StartPosition(), glm::vec3(1, 2, 0));
    EXPECT_EQ(damage.EndPosition(), glm::vec3(4, 6, 0));
    EXPECT_EQ(damage.ReceivedActor(), nullptr);
}

TEST_F(DamageTest, RecordWithoutTargetAimsAtTheOrigin) {
    auto& owner = MakeActor("owner", Team::Player, {1, 2, 0});
    Damage damage(owner, 3, nullptr);
    EXPECT_EQ(damage.Target(), nullptr);
    EXPECT_EQ(damage.EndPosition(), glm::vec3(0.0f));
}

TEST_F(DamageTest, DeliveryLeavesTheValueAndReportsEachReceiver) {
    auto& owner = MakeActor("owner", Team::Player);
    auto& a = MakeActor("a", Team::Enemy, {}, 10);
    auto& b = MakeActor("b", Team::Enemy, {}, 10);
    Damage damage(owner, 4, &a);
    std::vector<Actor*> reported;
    damage.OnDamageReceived.Subscribe([&](Damage& d) { reported.push_back(d.ReceivedActor()); });
    damage.ReceiveTo(&a);
    // The second delivery takes the full 4 again, so both gauges go from 10 to 6. Only the latest
    // receiver is kept in the record, which is why the event has to report them one by one.
    damage.ReceiveTo(&b);
    EXPECT_EQ(damage.Value(), 4);
    EXPECT_EQ(a.Health()->Current(), 6);
    EXPECT_EQ(b.Health()->Current(), 6);
    EXPECT_EQ(reported, (std::vector<Actor*>{&a, &b}));
    EXPECT_EQ(damage.ReceivedActor(), &b);
}

TEST_F(DamageTest, DeliveryToAnAbsentReceiverChangesNothing) {
    auto& owner = MakeActor("owner", Team::Player);
    auto& first = MakeActor("first", Team::Enemy);
    auto& gone = MakeActor("gone", Team::Enemy);
    Ref<Actor> goneRef = &gone;
    Damage damage(owner, 4, &gone);
    // Delivered before the handler is subscribed, so the event count starts at 0 while the record
    // already holds a receiver that must survive the empty deliveries.
    damage.ReceiveTo(&first);
    int events = 0;
    damage.OnDamageReceived.Subscribe([&](Damage&) { ++events; });

    world.Destroy(&gone.gameObject());
    world.StepFrames(1);
    // Makes sure the reference is really empty, or the delivery below would test a living actor.
    ASSERT_FALSE(goneRef);
    damage.ReceiveTo(goneRef);
    // The cast gives the null a type, so this covers a plain pointer as well as the emptied
    // reference.
    damage.ReceiveTo(static_cast<Actor*>(nullptr));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(damage.ReceivedActor(), &first);
    EXPECT_EQ(damage.Target(), nullptr);  // the target went too
}

}  // namespace
}  // namespace marimo::testing
