/*
 * Follows dropped items from scattering to their end: a claim by touch, a claim by themselves
 * under auto pickup, or fading away unclaimed. The fixture registers a hand-built Coin template,
 * and the tests instantiate coins from it, place claimers or call Claim() directly, then step the
 * world. Results are read from the gold, score and level managers, the count of pickup sounds, and
 * Ref handles that turn false once an item is gone. A claimed item stays alive until its frame is
 * over, so several claims can reach it and still must count once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "combat/CountingCue.h"
#include "combat/FeedbackController.h"
#include "enemies/EnemiesFixture.h"
#include "enemies/Item.h"
#include "enemies/ItemClaimable.h"
#include "enemies/ItemDropper.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo::testing {
namespace {

class ItemTest : public OwnSettingsFolder, public EnemiesTest {
protected:
    PhysicsSystem& physics = PhysicsSystem::Install(world);
    AudioSystem& audio = AudioSystem::InstallLoopback(world);
    CountingCue pickup{"pickup"};
    std::vector<std::shared_ptr<Sprite>> looks{std::make_shared<Sprite>(), std::make_shared<Sprite>()};
    // Read when a coin is instantiated and not when the template is registered, so a test can
    // change it for the coins it makes afterwards.
    float predelay = 0.5f;

    ItemTest() {
        looks[0]->name = "coin_1";
        looks[1]->name = "coin_2";
        world.RegisterTemplate("Coin", [this](World& w) -> GameObject& {
            GameObject& coin = w.CreateObject("Coin");
            // The sprite sits on a child, so the look can be tilted without turning the coin's
            // body and collider.
            GameObject& look = w.CreateObject("Look", &coin.transform());
            auto& renderer = look.AddComponent<SpriteRenderer>();
            auto& body = coin.AddComponent<Rigidbody2D>();
            body.SetLinearDamping(3.0f);
            auto& trigger = coin.AddComponent<CircleCollider2D>();
            trigger.SetIsTrigger(true);
            trigger.SetRadius(0.3f);
            auto& feedback = coin.AddComponent<FeedbackController>();
            feedback.sfx = pickup.cue;
            auto& item = coin.AddComponent<Item>();
            item._sprites = looks;
            item._spriteRenderer = &renderer;
            // Degrees to either side of 90, which gives tilts from 60 to 120.
            item._randomRotationRange = 30.0f;
            item.claimPredelay = predelay;
            item.collider = &trigger;
            item.feedback = &feedback;
            return coin;
        });
    }

    Item& Coin(glm::vec3 at = glm::vec3(0.0f)) {
        return *world.Instantiate("Coin", nullptr, at).GetComponent<Item>();
    }
    GameObject& Claimer(glm::vec3 at, const std::string& name = "marimo") {
        World::ConstructionScope scope(world);
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        // Together with the coin's radius of 0.3, contact begins when the centres are 0.8 apart.
        o.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        o.AddComponent<ItemClaimable>();
        return o;
    }
    static size_t Lying() { return FindObjectsOfType<Item>().size(); }
};

TEST_F(ItemTest, ADropScattersItsItemsFromWithinHalfAUnitOfTheDropper) {
    // Held on the heap so that it can be ended by the delete below, before Drop(), while the
    // references created under it stay in scope.
    World::ConstructionScope* scope = new World::ConstructionScope(world);
    GameObject& enemy = world.CreateObject("enemy");
    enemy.transform().SetPosition({3, 1, 0});
    auto& dropper = enemy.AddComponent<ItemDropper>();
    dropper.itemPrefab = {"Coin"};
    dropper.dropCount = 3;
    dropper.spreadForce = 3.0f;
    delete scope;
    dropper.Drop();
    std::vector<Item*> items = FindObjectsOfType<Item>();
    ASSERT_EQ(items.size(), 3u);
    std::vector<glm::vec3> start;
    for (Item* item : items) {
        // Start positions are taken before any step, because the pushed coins begin to slide as
        // soon as physics runs.
        const glm::vec3 p = item->transform().Position();
        EXPECT_LE(glm::length(glm::vec2(p) - glm::vec2(3, 1)), 0.5f);
        EXPECT_EQ(p.z, 0.0f);
        start.push_back(p);
    }
    world.StepSeconds(0.5f);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_GT(glm::length(items[i]->transform().Position() - start[i]), 0.01f) << "item " << i << " did not slide";
}

TEST_F(ItemTest, AnItemShowsARandomLookTiltedAroundNinetyDegrees) {
    std::set<std::string> seen;
    // With an even pick between two looks, the chance that 20 coins all show the same one is about
    // 1 in 500,000.
    for (int i = 0; i < 20; ++i) Coin({float(i), 0, 0});
    world.StepFrames(1);
    for (Item* item : FindObjectsOfType<Item>()) {
        auto* renderer = item->_spriteRenderer.Get();
        ASSERT_NE(renderer->GetSprite(), nullptr);
        seen.insert(renderer->GetSprite()->name);
        const glm::quat q = renderer->transform().LocalRotation();
        // The angle of a quaternion is not negative; the direction of the turn is in its axis. The
        // sign of z makes it a signed angle, so a tilt the wrong way would fall outside the range.
        const float degrees = glm::degrees(glm::angle(q)) * (glm::axis(q).z < 0 ? -1.0f : 1.0f);
        EXPECT_GE(degrees, 60.0f - 1e-3f);
        EXPECT_LE(degrees, 120.0f + 1e-3f);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"coin_1", "coin_2"}));
}

TEST_F(ItemTest, NoClaimBeforeThePredelayAndAClaimOnTheNextTouchAfterIt) {
    GoldManager& gold = Gold();
    Item& item = Coin({2, 2, 0});
    Ref<Item> ref(item);
    // The claimer overlaps the coin from the start. The touch begins during the delay, and the
    // coin must still be claimed afterwards without the claimer leaving and coming back.
    Claimer({2, 2, 0});
    world.StepSeconds(0.45f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(gold.Gold(), 0);
    world.StepSeconds(0.1f);
    // At 0.55 seconds the delay of 0.5 is over; two more frames leave room for the touch to be
    // handled and the coin to be removed.
    world.StepFrames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(gold.Gold(), 1);
    EXPECT_EQ(pickup.Plays(), 1);
}

TEST_F(ItemTest, AClaimAddsGoldScoreAndALevelPickupSkippingEachMissingManager) {
    struct Case {
        const char* name;
        bool gold, score, level;
    } cases[] = {{"all", true, true, true},   {"none", false, false, false}, {"gold only", true, false, false},
                 {"score only", false, true, false}, {"level only", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager exists only in the cases that ask for it; the null pointers also steer the
        // checks and the clean-up below.
        GoldManager* g = c.gold ? &Gold() : nullptr;
        ScoreManager* s = c.score ? &Score() : nullptr;
        LevelManager* l = c.level ? &Level() : nullptr;
        Ref<Item> item(Coin());
        world.StepFrames(1);
        // A direct call works well before the claim delay of 0.5 seconds is over; the delay holds
        // back touches, not this method.
        item->Claim();
        if (g) {
            EXPECT_EQ(g->Gold(), 1);
        }
        if (s) {
            EXPECT_EQ(s->Score(), 10);
        }
        if (l) {
            EXPECT_EQ(l->Point(), 1);
        }
        EXPECT_EQ(pickup.Plays(), 1);
        world.StepFrames(1);
        EXPECT_FALSE(item);
        // The managers must be gone before the next case, or a case meant to run without them
        // would still find them. The step after the loop completes the removal, and the play count
        // starts again from zero.
        for (Component* m : std::initializer_list<Component*>{g, s, l})
            if (m) Destroy(&m->gameObject());
        world.StepFrames(1);
        pickup.counter->plays = 0;
    }
}

TEST_F(ItemTest, AnItemIsClaimedOnceWhateverClaimsItInItsLastFrame) {
    GoldManager& gold = Gold();
    ScoreManager& score = Score();
    {
        SCOPED_TRACE("two claimers in one step");
        // Without a delay, both claimers can touch the coin in the same physics step. Each is 0.1
        // away, deep inside the contact distance of 0.8.
        predelay = 0.0f;
        Coin({5, 5, 0});
        Claimer({5, 5.1f, 0}, "a");
        Claimer({5, 4.9f, 0}, "b");
        world.StepFrames(3);
        EXPECT_EQ(Lying(), 0u);
        EXPECT_EQ(gold.Gold(), 1);
        EXPECT_EQ(score.Score(), 10);
    }
    {
        SCOPED_TRACE("a touch and the self-claim in one frame");
        Item& item = Coin({-5, -5, 0});
        world.StepFrames(1);
        item.Claim();
        EXPECT_TRUE(item.Claimed());
        Item::SetAutoPickup(true);
        // The second claim in the same frame must do nothing. The totals of 2 below are one from
        // the block above and one from this coin.
        item.Claim();
        world.StepFrames(1);
        EXPECT_EQ(gold.Gold(), 2);
        EXPECT_EQ(pickup.Plays(), 2);
    }
}

TEST_F(ItemTest, WithAutoPickupAnItemClaimsItselfAfterTwoCountedSeconds) {
    GoldManager& gold = Gold();
    Item::SetAutoPickup(true);
    Ref<Item> item(Coin());
    world.StepSeconds(1.99f);
    EXPECT_TRUE(item);
    world.StepSeconds(0.02f);
    // 2.01 seconds have been counted by now; the extra frame lets the claimed item disappear.
    world.StepFrames(1);
    EXPECT_FALSE(item);
    EXPECT_EQ(gold.Gold(), 1);
}

TEST_F(ItemTest, AtTimeScaleZeroAnItemNeverClaimsItself) {
    Item::SetAutoPickup(true);
    Ref<Item> item(Coin());
    Time::SetTimeScale(0.0f);
    // Stepping goes on while game time stands still, so the timer must stay at exactly zero.
    world.StepSeconds(10.0f);
    EXPECT_TRUE(item);
    EXPECT_EQ(item->Timer(), 0.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(ItemTest, TheSelfClaimCountsOnlyWhileTheFlagIsOn) {
    Ref<Item> item(Coin());
    world.StepSeconds(1.0f);
    EXPECT_EQ(item->Timer(), 0.0f);
    Item::SetAutoPickup(true);
    world.StepSeconds(1.0f);
    Item::SetAutoPickup(false);
    // Switching the flag off pauses the count and does not reset it: about 1 second remains on the
    // timer after these 5.
    world.StepSeconds(5.0f);
    const float counted = item->Timer();
    EXPECT_NEAR(counted, 1.0f, 0.02f);
    Item::SetAutoPickup(true);
    // Brings the count to about 1.98 seconds, just short of the limit of 2; the 0.05 after it
    // takes it to 2.03.
    world.StepSeconds(2.0f - counted - 0.02f);
    EXPECT_TRUE(item);
    world.StepSeconds(0.05f);
    EXPECT_FALSE(item);
}

// A coin nobody walks over fades over its last seconds and then goes, giving nothing; one with
// no lifetime stays; a claim in time still counts.
TEST_F(ItemTest, AnOldCoinFadesAndGoesUnclaimed) {
    GoldManager& gold = Gold();
    Item& lasting = Coin({5, 0, 0});
    Item& fading = Coin();
    // Living 4 seconds with a fade of 1, the coin starts to fade at 3. The steps below look at 2.9
    // with full alpha, 3.5 with half, and 4.1 when it is gone.
    fading._lifetime = 4.0f;
    fading._fadeDuration = 1.0f;
    Ref<Item> ref(&fading);
    auto* look = fading.GetComponentInChildren<SpriteRenderer>();
    world.StepSeconds(2.9f);
    EXPECT_FLOAT_EQ(look->GetColor().a, 1.0f) << "no fade before the last second";
    world.StepSeconds(0.6f);
    EXPECT_NEAR(look->GetColor().a, 0.5f, 0.05f);
    world.StepSeconds(0.6f);
    EXPECT_FALSE(ref) << "gone at the end of its life";
    EXPECT_EQ(gold.Gold(), 0);
    world.StepSeconds(60.0f);
    EXPECT_NE(FindObjectOfType<Item>(), nullptr) << "without a lifetime it stays";
    EXPECT_EQ(FindObjectOfType<Item>(), &lasting);

    Item& caught = Coin({-5, 0, 0});
    caught._lifetime = 2.0f;
    caught._fadeDuration = 1.0f;
    world.StepSeconds(1.0f);
    // The claimer arrives when the fade begins, at 1 of 2 seconds. The claim delay of 0.5 is long
    // over, so the coin is claimed at once while it is fading.
    Claimer({-5, 0, 0});
    world.StepSeconds(0.2f);
    EXPECT_EQ(gold.Gold(), 1);
}

// A claimable coin near a marimo drifts to it and is claimed; one out of range, or still in
// its claim delay, stays where it lies.
TEST_F(ItemTest, ACoinNearAMarimoDriftsToItOnceClaimable) {
    GoldManager& gold = Gold();
    BuildActor(world, "marimo", {Team::Player, {0, 0, 0}});
    // Stands at the same point as the actor, so a coin that drifts there also meets something that
    // can claim it.
    GameObject& volume = Claimer({0, 0, 0}, "volume");
    (void)volume;
    // At 1.4 the coin is inside the pull range of 1.5 but beyond the contact distance of 0.8, so
    // it cannot be claimed without moving.
    Item& near = Coin({1.4f, 0, 0});
    Item& far = Coin({-4, 0, 0});
    for (Item* item : {&near, &far}) {
        item->_pullRange = 1.5f;
        item->_pullSpeed = 2.0f;
    }
    world.StepSeconds(predelay - 0.1f);
    EXPECT_NEAR(near.transform().Position().x, 1.4f, 1e-3f) << "no pull during the claim delay";
    // About 0.1 seconds of delay remain, then 0.9 of pull. At speed 2 that is enough for 1.8
    // units, while 0.6 already brings the coin into contact.
    world.StepSeconds(1.0f);
    EXPECT_EQ(gold.Gold(), 1) << "the near coin came and was claimed";
    EXPECT_NEAR(far.transform().Position().x, -4.0f, 1e-3f) << "a coin out of range stays";
}

}  // namespace
}  // namespace marimo::testing
