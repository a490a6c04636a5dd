/*
 * Tests the ability offer from the draw to the pick: which abilities come up, how they appear as
 * cards, how the open offer holds the time scale at 0, and how picks use up a budget until it
 * closes. Most tests build an OfferScreen, open an offer with ShowAbilities, step the world past
 * the input delay, click a card by its title and then read the owned list. Effects of picks land
 * outside the selector, in the kinds' and methods' multipliers, in static state of Item and Actor
 * and in a static list of active abilities, so several tests check those places as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "UpgradeFixture.h"
#include "combat/Actor.h"
#include "combat/Attackable.h"
#include "combat/CombatFixture.h"
#include "economy/LevelManager.h"
#include "enemies/Item.h"
#include "flow/LevelUpOffers.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"
#include "squad/MarimoActor.h"
#include "support/CatalogRead.h"
#include "upgrades/abilities/AbilityBase.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/abilities/AutoItemGet.h"
#include "upgrades/blessings/BlessingLibrary.h"

namespace marimo {
namespace {

using InfoList = std::vector<std::shared_ptr<AbilityInfo>>;

// Reduces an offer to its ids in order, since the tests rely on position as well as content.
std::vector<std::string> Ids(const InfoList& infos) {
    std::vector<std::string> out;
    for (const auto& info : infos) out.push_back(info->id);
    return out;
}

// The library is parsed against the base's assets, which exist by then because a base is built
// before the members. Tests change this library's costs directly, and the selector sees the
// change.
struct OfferScreen : testing::UpgradeScreen {
    AbilityLibrary library = testing::ParseAbilities(testing::OFFER_JSON, assets.Refs());
    AbilitySelector* selector = nullptr;

    OfferScreen() {
        selector = &UpgradeTemplates::BuildAbilitySelector(world, canvas->transform(), library, testing::ShippedHud().abilityCard);
        world.StepFrames(1);  // the selector's first frame
    }

    // Compares pointers from the same library and wants exactly one match, so an ability listed
    // twice does not count as owned.
    bool Owns(const std::string& id) const {
        return std::count(selector->OwnedAbilities().begin(), selector->OwnedAbilities().end(),
                          library.FindAbility(id)) == 1;
    }

    // Opens offers (picking the heal when `id` is not among them) until `id` is picked.
    void Own(const std::string& id) {
        // What is offered varies from draw to draw, so the wanted ability may need several offers.
        // Picking the heal otherwise closes the current offer before the next opens; 50 tries keep
        // a broken draw from looping forever.
        for (int tries = 0; tries < 50 && !Owns(id); ++tries) {
            selector->ShowAbilities(1);
            // Picking through a button only works once the delay has passed.
            world.StepSeconds(1.0f);
            if (!ClickOffered(id)) ClickOffered("hp");
        }
        // ASSERT leaves this helper but not the test that called it, so a caller that depends on
        // the ability has to check again itself.
        ASSERT_TRUE(Owns(id)) << id << " was never offered";
    }

    // Gives the live cards in row order. Destroyed cards stay among the children until a frame has
    // run, so those pending destruction are skipped; otherwise a card just picked could be found
    // again.
    std::vector<AbilityButton*> Buttons() const {
        std::vector<AbilityButton*> out;
        for (Transform* child : selector->buttonLayout->transform().Children())
            if (!child->gameObject().IsPendingDestroy())
                if (auto* b = child->gameObject().GetComponent<AbilityButton>()) out.push_back(b);
        return out;
    }

    // Clicks the button whose title is the ability's name, as the pointer would.
    bool ClickOffered(const std::string& id) {
        // The id must exist in the library, as the result is used without a check. The return
        // value says that a card with this title was there and got the click, not that the click
        // had any effect.
        const std::string title = library.FindAbility(id)->Name;
        for (AbilityButton* b : Buttons())
            if (b->_title->GetText() == title) {
                b->gameObject().GetComponent<Button>()->OnPointerClick({});
                return true;
            }
        return false;
    }
};

// The order is fixed: heal first, then one summon, then two unique abilities. A single draw proves
// little, so 60 are made, and both summons must turn up among them.
TEST(AbilitySelectorTest, AnOfferHasTheHealOneMarimoAbilityAndTwoDifferentUniqueOnes) {
    OfferScreen s;
    std::set<std::string> seenMarimo;
    for (int i = 0; i < 60; ++i) {
        const std::vector<std::string> offer = Ids(s.selector->GetAbilityInfosAvailable());
        ASSERT_EQ(offer.size(), 4u);
        EXPECT_EQ(offer[0], "hp");
        EXPECT_TRUE(offer[1] == "summon_a" || offer[1] == "summon_b");
        seenMarimo.insert(offer[1]);
        EXPECT_NE(offer[2], offer[3]);
        for (int u : {2, 3}) EXPECT_TRUE(std::set<std::string>({"auto", "atk", "spd", "def"}).count(offer[u]));
    }
    EXPECT_EQ(seenMarimo.size(), 2u);
}

// An ability aimed at one kind or attack method is still offered and picked as always; the card
// only says when no marimo of the squad would gain from it.
TEST(AbilitySelectorTest, ACardSaysWhenNoMarimoOfTheSquadGainsFromIt) {
    OfferScreen s;
    // Adds a player-side marimo of the given kind. An empty method name leaves it without an
    // Attackable, so an ability aimed at an attack method finds nothing on it.
    auto marimo = [&](const std::string& kind, const std::string& method) {
        testing::ActorSetup setup;
        setup.team = Team::Player;
        setup.kind = s.assets.kinds.at(kind);
        MarimoActor& m = testing::BuildActor<MarimoActor>(s.world, kind, setup);
        if (!method.empty()) {
            auto& attack = m.gameObject().AddComponent<Attackable>();
            attack.method = s.assets.methods.at(method);
            m.attackable = &attack;
        }
        return &m.gameObject();
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> squad;  // kind, attack method
        // The two flags differ in the third case: a shooter with a punch gains from speed, which
        // looks at the method, but not from power, which looks at the kind.
        bool power, speed;  // reaches: power aims at brawlers, speed at the punch
    } cases[] = {
        {"a brawler that punches", {{"brawler", "punch"}}, true, true},
        {"only shooters", {{"shooter", ""}, {"shooter", ""}}, false, false},
        {"a shooter that punches", {{"shooter", "punch"}}, false, true},
        {"no squad", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        for (const auto& [kind, method] : c.squad) made.push_back(marimo(kind, method));
        s.world.StepFrames(1);
        EXPECT_EQ(s.library.FindAbility("atk")->Method->ReachesSquad(), c.power);
        EXPECT_EQ(s.library.FindAbility("spd")->Method->ReachesSquad(), c.speed);
        // The heal is aimed at no kind or method, so it reaches the squad even in the case with no
        // marimo at all.
        EXPECT_TRUE(s.library.FindAbility("hp")->Method->ReachesSquad());
        // Offers until "Power" is on one: its card carries the mark exactly when nobody gains.
        bool seen = false;
        // "Power" is one of four unique abilities and two are shown at a time, so it may take
        // several offers to appear. The check after the loop keeps a case from passing without
        // having seen the card.
        for (int tries = 0; tries < 50 && !seen; ++tries) {
            s.selector->ShowAbilities(1);
            for (AbilityButton* b : s.Buttons()) {
                const bool power = b->_title->GetText() == s.library.FindAbility("atk")->Name;
                seen = seen || power;
                if (power) {
                    // The mark is the reverse of reaching: with only shooters, power is false and
                    // the mark must be on.
                    EXPECT_EQ(b->_notInSquadMark->ActiveSelf(), !c.power);
                }
                if (b->_title->GetText() == s.library.FindAbility("hp")->Name) {
                    EXPECT_FALSE(b->_notInSquadMark->ActiveSelf());
                }
            }
            // Lets the input delay run out, so the heal's click counts and closes this offer
            // before the next try.
            s.world.StepSeconds(1.0f);
            s.ClickOffered("hp");
            s.world.StepFrames(1);
        }
        EXPECT_TRUE(seen);
        for (GameObject* m : made) s.world.Destroy(m);
        // The frame completes the destruction; leftover marimos would otherwise count towards the
        // next case's squad.
        s.world.StepFrames(1);
    }
}

TEST(AbilitySelectorTest, WithAllUniqueOwnedOnlyTheHealAndOneMarimoAbilityAreOffered) {
    OfferScreen s;
    for (const char* id : {"auto", "atk", "spd", "def"}) s.Own(id);
    // Repeated here because a failed ASSERT inside Own does not stop this test.
    for (const char* id : {"auto", "atk", "spd", "def"}) ASSERT_TRUE(s.Owns(id));
    for (int i = 0; i < 20; ++i) {
        const std::vector<std::string> offer = Ids(s.selector->GetAbilityInfosAvailable());
        // With no unique ability left the offer shrinks to two entries instead of filling the
        // places with repeats.
        ASSERT_EQ(offer.size(), 2u);
        EXPECT_EQ(offer[0], "hp");
        EXPECT_NE(offer[1].find("summon_"), std::string::npos);
    }
}

TEST(AbilitySelectorTest, TheLastUniqueAbilityIsOfferedEveryTimeUntilPickedAndNeverAfter) {
    OfferScreen s;
    // Cuts the unique pool to two, so that one pick leaves a single candidate.
    s.selector->_uniqueAbilities = {s.library.FindAbility("auto"), s.library.FindAbility("atk")};
    s.Own("hp");  // not unique: can come back
    // Own "atk": with two left both are offered.
    s.Own("atk");
    // Unique abilities come after the heal and the summon, so the one remaining must be the last
    // entry, in all ten draws.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Ids(s.selector->GetAbilityInfosAvailable()).back(), "auto");
    s.Own("auto");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Ids(s.selector->GetAbilityInfosAvailable()).size(), 2u);
}

TEST(AbilitySelectorTest, OpeningPausesTheGameAndShowsOneButtonPerAbilityWithItsTexts) {
    OfferScreen s;
    EXPECT_FALSE(s.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    // The argument is neither the budget nor the number of cards: with 3 passed in, Cost() is
    // still 1 and four cards appear.
    s.selector->ShowAbilities(3);
    EXPECT_TRUE(s.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(s.selector->Cost(), 1);
    ASSERT_EQ(s.Buttons().size(), 4u);
    EXPECT_EQ(Ids(s.selector->CurrentAbilityItems()).front(), "hp");
    EXPECT_EQ(s.Buttons()[0]->_title->GetText(), "Heal");
    EXPECT_EQ(s.Buttons()[0]->_desc->GetText(), "Heals the squad");
    EXPECT_EQ(s.Buttons()[0]->_icon->SpriteName(), "icon_heal");
}

// The row takes hud.json's layout whole; the offer centres it.
TEST(AbilitySelectorTest, TheCardsStandCentredInTheirRowAtTheSpacingOfTheData) {
    OfferScreen s;
    s.selector->ShowAbilities(3);
    auto* row = s.selector->buttonLayout->GetComponent<HorizontalLayoutGroup>();
    ASSERT_NE(row, nullptr);
    // Lays the row out now, so that the corners read below belong to placed cards.
    row->LayoutNow();
    const float spacing = testing::ShippedHud().abilityCard.row.spacing;
    // With a spacing of 0, cards that ignored the data and simply touched would pass the gap
    // check.
    ASSERT_GT(spacing, 0.0f) << "a gap the check can see";
    const std::vector<AbilityButton*> buttons = s.Buttons();
    ASSERT_EQ(buttons.size(), 4u);
    // Left and right edges in the layer's units (corners: lower-left first, upper-right third).
    auto left = [](const Component& c) { return c.gameObject().GetComponent<RectTransform>()->CanvasCorners()[0].x; };
    auto right = [](const Component& c) { return c.gameObject().GetComponent<RectTransform>()->CanvasCorners()[2].x; };
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_NEAR(left(*buttons[i]) - right(*buttons[i - 1]), spacing, 1e-3f) << i;
    // Equal free space before the first card and after the last means the group is centred,
    // whatever the row's width.
    EXPECT_NEAR(left(*buttons.front()) - left(*row), right(*row) - right(*buttons.back()), 1e-3f);
}

// Guards against a tap meant for the game landing on a card that has just appeared. The delay has
// to run on real time, because the open offer has stopped game time.
TEST(AbilitySelectorTest, ClicksAreIgnoredForAFrameAndSixTenthsOfASecondOfRealTime) {
    OfferScreen s;
    s.selector->ShowAbilities(1);
    const double opened = Time::RealTime();
    // The card is there, so the click itself reports true; what must hold is that nothing became
    // owned.
    EXPECT_FALSE(s.ClickOffered("hp") && !s.selector->OwnedAbilities().empty());
    // At time scale 0 only real time passes.
    s.world.StepFrames(1);
    while (Time::RealTime() - opened < 0.55) s.world.StepFrames(1);
    // The two waits stop on either side of 0.6 s: just past 0.55 s the click changes nothing and
    // the game stays paused, past 0.65 s the same click picks.
    s.ClickOffered("hp");
    EXPECT_TRUE(s.selector->OwnedAbilities().empty());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    while (Time::RealTime() - opened < 0.65) s.world.StepFrames(1);
    s.ClickOffered("hp");
    EXPECT_EQ(Ids(s.selector->OwnedAbilities()), std::vector<std::string>{"hp"});
}

TEST(AbilitySelectorTest, APickActivatesRemembersAndClosesTheOffer) {
    OfferScreen s;
    s.Own("atk");
    // The effect writes to the shared kind, so it is seen there and not on any one marimo.
    EXPECT_FLOAT_EQ(s.assets.kinds.at("brawler")->AttackMultiplier(), 1.5f);
    // Own may have picked heals on the way to "atk", so a count of one also requires that those
    // are not listed here. The list holds effects, not the abilities that carry them.
    EXPECT_EQ(AbilitySelector::ActiveAbilities().size(), 1u);
    EXPECT_EQ(AbilitySelector::ActiveAbilities()[0], s.library.FindEffect("power"));
    EXPECT_TRUE(s.selector->CurrentAbilityItems().empty());
    EXPECT_TRUE(s.Buttons().empty());
    EXPECT_FALSE(s.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    // The cards are already gone for Buttons(), which skips those pending destruction; the
    // transforms leave the row after a frame.
    s.world.StepFrames(1);
    EXPECT_TRUE(s.selector->buttonLayout->transform().Children().empty());
}

TEST(AbilitySelectorTest, ACostZeroAbilityKeepsTheOfferOpenForAnotherPick) {
    OfferScreen s;
    // A free pick takes 0 from the budget of 1, so the offer has to stay open and lose just the
    // picked card, going from four to three.
    s.library.FindAbility("hp")->Cost = 0;
    s.selector->ShowAbilities(1);
    s.world.StepSeconds(1.0f);
    s.ClickOffered("hp");
    EXPECT_EQ(s.selector->Cost(), 1);
    EXPECT_TRUE(s.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(s.Buttons().size(), 3u);
    EXPECT_FALSE(s.ClickOffered("hp"));  // its button is gone
    // The second pick uses up the budget, which closes the offer and lets time run again.
    s.ClickOffered(s.selector->CurrentAbilityItems().front()->id);
    EXPECT_EQ(s.selector->OwnedAbilities().size(), 2u);
    EXPECT_FALSE(s.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST(AbilitySelectorTest, AButtonCostingMoreThanTheBudgetIsShownButCannotBeClicked) {
    OfferScreen s;
    // The heal is free so that clicking it later leaves the offer open with its budget still at 1.
    s.library.FindAbility("hp")->Cost = 0;
    // Either summon may be drawn, so both get a price above the budget of 1.
    s.library.FindAbility("summon_a")->Cost = 2;
    s.library.FindAbility("summon_b")->Cost = 2;
    s.selector->ShowAbilities(1);
    s.world.StepSeconds(1.0f);
    // Second place in the row is the summon's, after the heal.
    auto marimoButton = s.Buttons()[1];
    EXPECT_FALSE(marimoButton->gameObject().GetComponent<Button>()->Interactable());
    // A click delivered straight to the disabled button must be refused too, not just greyed out.
    marimoButton->gameObject().GetComponent<Button>()->OnPointerClick({});
    EXPECT_TRUE(s.selector->OwnedAbilities().empty());
    s.ClickOffered("hp");
    // The budget is still 1 after the free heal, so a card costing 2 stays locked.
    EXPECT_FALSE(marimoButton->gameObject().GetComponent<Button>()->Interactable());
}

// With both pools empty, the heal at 2 is the sole candidate against a budget of 1. If the offer
// stayed open, the game would be paused with nothing to click.
TEST(AbilitySelectorTest, AnOfferWithNothingThatFitsTheBudgetClosesAtOnce) {
    OfferScreen s;
    s.selector->_uniqueAbilities.clear();
    s.selector->_marimoAbilities.clear();
    s.library.FindAbility("hp")->Cost = 2;
    s.selector->ShowAbilities(1);
    EXPECT_FALSE(s.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

// The effects sit in shared methods and in a static of Actor, so they outlast the selector unless
// they are undone. Both multipliers go from 0.5 back to 1, and the list must end empty so that
// nothing is undone twice.
TEST(AbilitySelectorTest, StartUpTakesEveryActivatedEffectBackInOrderAndForgetsThem) {
    OfferScreen s;
    s.Own("spd");
    s.Own("def");
    ASSERT_FLOAT_EQ(s.assets.methods.at("punch")->CooltimeMultiplier(), 0.5f);
    ASSERT_FLOAT_EQ(Actor::ReceiveDamageMultiplierForPlayer(), 0.5f);
    AbilitySelector::DeactiveAllActivedAbilities();
    EXPECT_FLOAT_EQ(s.assets.methods.at("punch")->CooltimeMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(Actor::ReceiveDamageMultiplierForPlayer(), 1.0f);
    EXPECT_TRUE(AbilitySelector::ActiveAbilities().empty());
}

TEST(AbilitySelectorTest, ANewGameOffersPickedUniqueAbilitiesAgainWithTheirEffectsTakenBack) {
    OfferScreen s;
    s.Own("auto");
    s.Own("atk");
    ASSERT_TRUE(Item::AutoPickup());
    // A retry: the scene (and its selector) is built again; start-up does not run.
    s.world.Destroy(&s.selector->gameObject());
    // Finishes the old selector's destruction before its successor is built.
    s.world.StepFrames(1);
    AbilitySelector& next = UpgradeTemplates::BuildAbilitySelector(s.world, s.canvas->transform(), s.library, testing::ShippedHud().abilityCard);
    s.world.StepFrames(1);
    // The test never calls the clean-up itself: building the new selector and running its first
    // frame must be enough to undo the old effects.
    EXPECT_FALSE(Item::AutoPickup());
    EXPECT_FLOAT_EQ(s.assets.kinds.at("brawler")->AttackMultiplier(), 1.0f);
    EXPECT_TRUE(next.OwnedAbilities().empty());
    bool offeredAgain = false;
    // "auto" is one of four unique abilities with two shown per offer, so one draw might miss it.
    for (int i = 0; i < 30; ++i) {
        const auto ids = Ids(next.GetAbilityInfosAvailable());
        offeredAgain = offeredAgain || std::count(ids.begin(), ids.end(), "auto");
    }
    EXPECT_TRUE(offeredAgain);
}

TEST(AbilitySelectorTest, TheGameScreenOpensAnOfferOnEveryLevelUpButNotForLevelZero) {
    testing::UpgradeScreen s;
    AbilityLibrary abilities = testing::ParseAbilities(testing::OFFER_JSON, s.assets.Refs());
    BlessingLibrary blessings = ReadCatalogRoot<BlessingLibrary>(
        DataFile::Parse(R"({"methods": {"heal": {"kind": "HealAll", "_healAmount01": 0.5}},
                           "blessings": {"b": {"Price": 1, "Energy": 0, "MarimoCount": 0, "GuideText": "g",
                                               "Method": "heal", "eventMsgText": null}},
                           "buttons": [{"blessing": "b", "icon": "icon_b"}, {"blessing": "b", "icon": "icon_c"}]})",
                        "blessings.json")
            .Root(),
        "blessings.json", s.assets.Refs());
    LevelManager& level = s.world.CreateObject("level").AddComponentWith<LevelManager>([](LevelManager& m) {
        // The objective starts at 1, so the single GetGold call below is enough for level 1.
        m.goldObjectives = Curve({{0.0f, 1.0f}, {1.0f, 2.0f}});
    });
    UpgradeTemplates::Screens screens = UpgradeTemplates::BuildUpgradeScreens(s.world, s.canvas->transform(),
                                                                             abilities, blessings, testing::ShippedHud());
    // Connected before the first frame, because that is when level 0 is reported; the test needs
    // that report to arrive and be ignored.
    LevelUpOffers::Build(*screens.selector, level);
    // Both entries name the same blessing, so the number of buttons follows the "buttons" list and
    // not the number of blessings.
    EXPECT_EQ(screens.blessButtons.size(), 2u);
    ASSERT_NE(screens.guide, nullptr);
    s.world.StepFrames(1);  // the level manager reports level 0
    EXPECT_FALSE(screens.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    level.GetGold();  // level 1
    EXPECT_TRUE(screens.selector->ui->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(screens.selector->CurrentAbilityItems().size(), 4u);
}

// Goes through the pointer and hit testing instead of calling the button, so it also covers the
// card's place on screen.
TEST(AbilitySelectorTest, AFingerOnTheFirstCardPicksItOnlyAfterTheInputDelay) {
    uitest::UIWorld ui;
    testing::UpgradeAssets assets;
    AbilityLibrary library = testing::ParseAbilities(testing::OFFER_JSON, assets.Refs());
    AbilitySelector& selector = UpgradeTemplates::BuildAbilitySelector(ui.world, ui.Root(), library, testing::ShippedHud().abilityCard);
    ui.world.StepFrames(1);
    selector.ShowAbilities(1);
    // Four cards of 240 with gaps of 20, centred: the first spans -510 ... -270.
    const glm::vec2 firstCard = uitest::Px(-390.0f, 0.0f);
    // -390 is the middle of the first card, -510 + 120. The tap hits it but comes within the
    // delay.
    ui.Tap(firstCard);
    EXPECT_TRUE(selector.OwnedAbilities().empty());
    // 0.7 s is past the 0.6 s delay, so the same tap now picks.
    ui.world.StepSeconds(0.7f);
    ui.Tap(firstCard);
    EXPECT_EQ(Ids(selector.OwnedAbilities()), std::vector<std::string>{"hp"});
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace marimo
