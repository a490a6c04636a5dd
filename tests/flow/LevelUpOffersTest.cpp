/*
 * Tests how level-ups turn into ability offers: one open panel at a time, with further level-ups
 * counted as waiting. Each test builds an OfferScene, raises the level with GetGold and steps the
 * world, since a waiting offer opens in a later frame and not in the call that closes the one
 * before it. The checks read the offer state, the number of cards and the global time scale.
 */
#include "flow/LevelUpOffers.h"

#include <gtest/gtest.h>

#include "content/PauseMenuScreen.h"
#include "economy/LevelManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/UpgradeFixture.h"

namespace marimo {
namespace {

// The real offer panel and selector, and a level manager that levels up on every pickup.
struct OfferScene : testing::UpgradeScreen {
    AbilityLibrary library = testing::ParseAbilities(testing::OFFER_JSON, assets.Refs());
    AbilitySelector* selector = nullptr;
    LevelManager* level = nullptr;
    LevelUpOffers* offers = nullptr;

    OfferScene() {
        // The objective rises by one per level (1 at level 0, 2 at level 1, 3 at level 2), so
        // three pickups give three level-ups.
        level = &world.CreateObject("level").AddComponentWith<LevelManager>([](LevelManager& m) {
            m.goldObjectives = Curve({{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}, {3.0f, 4.0f}});
        });
        selector = &UpgradeTemplates::BuildAbilitySelector(world, canvas->transform(), library, testing::ShippedHud().abilityCard);
        offers = &LevelUpOffers::Build(*selector, *level);
        world.StepFrames(1);  // first frames: level 0 is reported, the panel is hidden
    }

    int Buttons() const {
        int n = 0;
        // A card marked for destruction can still be a child of the layout; counting it would mix
        // a closed offer with the next one.
        for (Transform* child : selector->buttonLayout->transform().Children())
            if (!child->gameObject().IsPendingDestroy() && child->gameObject().GetComponent<AbilityButton>()) ++n;
        return n;
    }

    // Waits out the input delay and picks the first card.
    void PickFirst() {
        // The time scale is 0 while an offer is open, so this wait works only if the delay runs on
        // unscaled time.
        world.StepSeconds(0.7f);
        for (Transform* child : selector->buttonLayout->transform().Children())
            if (!child->gameObject().IsPendingDestroy()) {
                // The click may change the layout's children, so the loop is left at once.
                child->gameObject().GetComponent<Button>()->OnPointerClick({});
                return;
            }
        FAIL() << "no card to pick";
    }
};

TEST(LevelUpOffersTest, LevelUpsDuringAnOpenOfferOpenOneOfferEachAfterwardsOneAtATime) {
    OfferScene s;
    EXPECT_FALSE(s.offers->OfferOpen()) << "level 0 opens nothing";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);

    s.level->GetGold();  // level 1
    ASSERT_TRUE(s.offers->OfferOpen());
    const int cards = s.Buttons();
    s.level->GetGold();  // levels 2 and 3 come while it is open
    s.level->GetGold();
    EXPECT_EQ(s.level->Level0(), 3);
    EXPECT_EQ(s.offers->Waiting(), 2);
    EXPECT_EQ(s.Buttons(), cards) << "no second offer over the open one";

    // The values are the counts left after each opening: 2 waiting become 1, then 0.
    for (int waiting : {1, 0}) {
        s.PickFirst();
        EXPECT_FALSE(s.offers->OfferOpen());
        s.world.StepFrames(1);
        ASSERT_TRUE(s.offers->OfferOpen()) << "the next waiting offer opens on the next frame";
        EXPECT_EQ(s.offers->Waiting(), waiting);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
        // Further frames would reveal cards of a second offer dealt over this one.
        s.world.StepFrames(2);
        EXPECT_EQ(s.Buttons(), cards);
    }
    s.PickFirst();
    s.world.StepFrames(3);
    EXPECT_FALSE(s.offers->OfferOpen());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(AbilitySelector::ActiveAbilities().size(), 3u) << "three picks, one per level-up";
}

TEST(LevelUpOffersTest, ALevelUpUnderThePauseMenuWaitsUntilTheMenuCloses) {
    OfferScene s;
    auto file = DataFile::Load(AssetLoader::DefaultRoot() + "/data/pause_menu.json");
    PauseMenu& menu = PauseMenuScreen::Build(s.world, s.canvas->transform(),
                                             PauseMenuData::Read(file.Root().Child("pauseMenu")),
                                             PauseMenu::Mode::Settings);
    s.world.StepFrames(1);
    menu.Open();
    // Under the open menu the level-up is only counted; the panel must not appear in the frames
    // that follow.
    s.level->GetGold();
    s.world.StepFrames(2);
    EXPECT_FALSE(s.offers->OfferOpen());
    EXPECT_EQ(s.offers->Waiting(), 1);
    menu.Close();
    s.world.StepFrames(1);
    EXPECT_TRUE(s.offers->OfferOpen());
    EXPECT_EQ(s.offers->Waiting(), 0);
}

}  // namespace
}  // namespace marimo
