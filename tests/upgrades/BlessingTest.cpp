/*
 * Tests blessings from the button to the effect and back to the data file that defines them. A tap
 * goes through the button's press, release and click; the button checks cooldown, room, gold and
 * energy, and if all allow it, it pays and runs the blessing's effect. BlessingScreen supplies the
 * managers those checks read, and CountingBlessing replaces real effects so that a test can see
 * whether a purchase went through. The last use time is shared by all buttons and starts at 0, so
 * tests let more than two seconds pass before a tap that should buy. The later tests call the
 * effects directly and check how the catalog is read and refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UpgradeFixture.h"
#include "combat/CombatFixture.h"
#include "combat/GaugeValue.h"
#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "economy/MarimoCapacity.h"
#include "flow/AnalyticsManager.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"
#include "squad/MarimoActor.h"
#include "support/CatalogRead.h"
#include "support/ThrownMessage.h"
#include "upgrades/blessings/BlessButtonBase.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BlessMethodBase.h"
#include "upgrades/blessings/BlessingLibrary.h"
#include "upgrades/blessings/BuffAll.h"
#include "upgrades/blessings/GuideViewer.h"
#include "upgrades/blessings/HealAll.h"

namespace marimo {
namespace {

// An effect that counts its uses.
class CountingBlessing : public BlessMethodBase {
public:
    using BlessMethodBase::BlessMethodBase;
    // Counts per effect object; Blessing() makes a new one for each call, so two buttons never
    // share a count by accident.
    int uses = 0;
    const char* KindName() const override { return "Counting"; }
    void DoAction() override {
        BlessMethodBase::DoAction();
        ++uses;
    }
};

// Leaves eventMsgText unset, so a purchase sends no analytics event unless the test fills it in.
// Without a method it uses a counting one, which Uses() depends on.
std::shared_ptr<BlessButtonInfo> Blessing(int price, int energy, int marimoCount,
                                          std::shared_ptr<BlessMethodBase> method = nullptr) {
    auto info = std::make_shared<BlessButtonInfo>();
    info->id = "test";
    info->Price = price;
    info->Energy = energy;
    info->MarimoCount = marimoCount;
    info->GuideText = "Guide";
    info->Method = method ? method : std::make_shared<CountingBlessing>("count");
    return info;
}

// The starting stock that the numbers in the tests build on: 100 gold, 10 energy and room for 4
// marimos.
struct BlessingScreen : testing::UpgradeScreen {
    GoldManager* gold = nullptr;
    EnergyManager* energy = nullptr;
    MarimoCapacity* capacity = nullptr;

    BlessingScreen() {
        GameObject& managers = world.CreateObject("managers");
        gold = &managers.AddComponent<GoldManager>();
        energy = &managers.AddComponentWith<EnergyManager>([](EnergyManager& e) { e.defaultEnergy = 10; });
        capacity = &managers.AddComponent<MarimoCapacity>();  // capacity 4
        gold->SetGold(100);
    }

    MarimoActor& Marimo(glm::vec3 position = {}, int hp = 10) {
        testing::ActorSetup setup;
        setup.team = Team::Player;
        setup.position = position;
        setup.kind = testing::Kind(hp, 1, "marimo");
        return testing::BuildActor<MarimoActor>(world, "marimo", setup);
    }

    BlessButtonBase& Button(std::shared_ptr<BlessButtonInfo> info) {
        return UpgradeTemplates::BuildBlessButton(world, canvas->transform(), std::move(info), "icon_bless", {},
                                                  testing::ShippedHud().blessingRow);
    }

    // Steps whole frames of `dt` until `seconds` have passed (dyadic steps keep the sum exact).
    void Advance(float seconds, float dt) {
        // Adding 0.5 rounds the frame count to the nearest whole number. 1.9 / 0.1 may come out
        // just under 19, and cutting it off would run one frame too few.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) world.Frame(dt);
    }
};

// A press and a release at once: a tap.
void Tap(BlessButtonBase& b) {
    auto* button = b.gameObject().GetComponent<marimo::Button>();
    button->OnPointerDown({});
    button->OnPointerUp({});
    button->OnPointerClick({});
}

// The cast is unchecked: it is valid just for buttons whose blessing was made without a method of
// its own. For any other effect the behaviour is undefined.
int Uses(const BlessButtonBase& b) { return static_cast<CountingBlessing&>(*b._blessButtonInfo->Method).uses; }

// One purchase takes both currencies, 100 - 30 = 70 gold and 10 - 4 = 6 energy, and announces the
// new gold amount once.
TEST(BlessButtonTest, ATapBuysTheBlessingAndPaysGoldAndEnergy) {
    BlessingScreen s;
    BlessButtonBase& b = s.Button(Blessing(30, 4, 0));
    std::vector<int> goldEvents;
    s.gold->OnChangeGold.Subscribe([&](int g) { goldEvents.push_back(g); });
    s.Advance(3.0f, 0.25f);
    Tap(b);
    EXPECT_EQ(Uses(b), 1);
    EXPECT_EQ(s.gold->Gold(), 70);
    EXPECT_EQ(goldEvents, std::vector<int>{70});
    EXPECT_EQ(s.energy->Energy(), 6);
    // No frame runs between the tap and this check, so the noted time must be exactly the current
    // one.
    EXPECT_DOUBLE_EQ(BlessButtonBase::LastUseTime(), Time::GameTime());
}

// Separates a tap from a hold by the time between press and release. The limit itself still counts
// as a tap, which is why the first half uses steps of 0.25 s: they add up to exactly 0.5.
TEST(BlessButtonTest, APressHeldLongerThanHalfASecondOnlyShowsTheGuide) {
    BlessingScreen s;
    BlessButtonBase& b = s.Button(Blessing(10, 0, 0));
    s.Advance(3.0f, 0.25f);
    auto* button = b.gameObject().GetComponent<marimo::Button>();
    button->OnPointerDown({});
    s.Advance(0.5f, 0.25f);
    button->OnPointerUp({});
    button->OnPointerClick({});
    EXPECT_EQ(Uses(b), 1) << "released exactly 0.5 s after the press: still a tap";
    // Lets the cooldown of the first purchase run out, so that the second refusal can come from
    // the long hold alone.
    s.Advance(3.0f, 0.25f);
    button->OnPointerDown({});
    for (int i = 0; i < 6; ++i) s.world.Frame(0.1f);  // 0.6 s
    button->OnPointerUp({});
    button->OnPointerClick({});
    EXPECT_EQ(Uses(b), 1);
    // One purchase at 10 leaves 90; the hold cost nothing.
    EXPECT_EQ(s.gold->Gold(), 90);
}

// One wait between two taps. The step is part of the case because the boundary at 2.0 s needs a
// sum without rounding error, while 1.9 and 2.1 are far enough from it for steps of 0.1.
struct CooldownCase {
    const char* name;
    float seconds;
    float dt;
    bool buys;
};

class BlessCooldownTest : public ::testing::TestWithParam<CooldownCase> {};

// The second tap goes to another button on purpose: the cooldown belongs to all of them together,
// not to the button that was used.
TEST_P(BlessCooldownTest, EveryButtonWaitsMoreThanTwoSecondsAfterAnyUse) {
    const CooldownCase& c = GetParam();
    BlessingScreen s;
    BlessButtonBase& first = s.Button(Blessing(1, 0, 0));
    BlessButtonBase& other = s.Button(Blessing(1, 0, 0));
    s.Advance(3.0f, 0.25f);
    Tap(first);
    ASSERT_EQ(Uses(first), 1);
    s.Advance(c.seconds, c.dt);
    Tap(other);
    EXPECT_EQ(Uses(other), c.buys ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bless, BlessCooldownTest,
                         ::testing::Values(CooldownCase{"After1_9", 1.9f, 0.1f, false},
                                           CooldownCase{"AfterExactly2_0", 2.0f, 0.25f, false},
                                           CooldownCase{"After2_1", 2.1f, 0.1f, true}),
                         [](const ::testing::TestParamInfo<CooldownCase>& info) { return std::string(info.param.name); });

// The last use time is 0 in a new world, so the start of the game acts like a use: after 1 s the
// wait of more than two seconds is not over.
TEST(BlessButtonTest, NoBlessingIsUsableInTheFirstTwoSecondsOfTheGame) {
    BlessingScreen s;
    BlessButtonBase& b = s.Button(Blessing(1, 0, 0));
    s.Advance(1.0f, 0.25f);
    Tap(b);
    EXPECT_EQ(Uses(b), 0);
}

// The rule stays; what changes is that the row says why: a disabled look that keeps the button
// opaque, and a "squad full" mark on exactly the buttons a full squad blocks.
TEST(BlessButtonTest, FullCapacityDisablesOnlyBlessingsThatAddMarimosAndOverFullDisablesAll) {
    // A blessing is blocked for room when the marimos present plus those it adds exceed the
    // capacity of 4. With 3 present the summon makes 4 and fits; with 4 it would make 5, while the
    // heal still passes; with 5 even adding none is too many.
    BlessingScreen s;
    BlessButtonBase& summon = s.Button(Blessing(0, 0, 1));
    BlessButtonBase& heal = s.Button(Blessing(0, 0, 0));
    BlessButtonBase& dear = s.Button(Blessing(500, 0, 0));  // blocked by gold, never by room
    struct Case {
        const char* what;
        int marimos;  // of capacity 4
        bool summonBlocked, healBlocked;
        bool summonFull, healFull;
    } cases[] = {
        {"room left", 3, false, false, false, false},
        {"exactly full", 4, true, false, true, false},
        {"over full", 5, true, true, true, true},
    };
    // Kept outside the loop because the squad grows from case to case. The cases must therefore
    // stay in rising order of marimos.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (; made < c.marimos; ++made) s.Marimo();
        s.world.StepFrames(1);
        EXPECT_EQ(summon.NotEnable(), c.summonBlocked);
        EXPECT_EQ(heal.NotEnable(), c.healBlocked);
        EXPECT_EQ(summon._disabledLook->ActiveSelf(), c.summonBlocked);
        EXPECT_EQ(heal._disabledLook->ActiveSelf(), c.healBlocked);
        EXPECT_EQ(summon._squadFullMark->ActiveSelf(), c.summonFull);
        EXPECT_EQ(heal._squadFullMark->ActiveSelf(), c.healFull);
        EXPECT_TRUE(dear._disabledLook->ActiveSelf());
        // This one adds no marimos, so its mark follows the heal's, although its disabled look is
        // on throughout for lack of gold.
        EXPECT_EQ(dear._squadFullMark->ActiveSelf(), c.healFull) << "only a squad over full blocks it for room";
        for (const BlessButtonBase* b : {&summon, &heal, &dear}) EXPECT_FLOAT_EQ(b->_cg->Alpha(), 1.0f) << "stays opaque";
    }
    // Past the cooldown, so the refused tap can be put down to the squad of 5 alone.
    s.Advance(3.0f, 0.25f);
    Tap(heal);
    EXPECT_EQ(Uses(heal), 0);
}

TEST(BlessButtonTest, ThePriceCarriesTheIconOfWhatItCosts) {
    BlessingScreen s;
    const PlayHudData::BlessingRow& look = testing::ShippedHud().blessingRow;
    struct Case {
        int price, energy;
        const char* icon;
        const char* shown;
    } cases[] = {{30, 0, "GoldIcon", "30"}, {0, 2, "EnergyIcon", "2"}, {0, 0, "GoldIcon", "0"}};
    // Collects every image beside the price label, so a second icon left in the tag would fail as
    // surely as a wrong one. A blessing that costs nothing falls back to the gold icon and "0".
    for (const Case& c : cases) {
        BlessButtonBase& b = s.Button(Blessing(c.price, c.energy, 0));
        Transform& tag = *b._priceText->transform().Parent();
        std::vector<std::string> icons;
        for (Transform* child : tag.Children())
            if (auto* image = child->gameObject().GetComponent<Image>()) {
                icons.push_back(child->gameObject().Name());
                EXPECT_EQ(image->SpriteName(), std::string(c.icon) == "GoldIcon" ? look.goldIcon : look.energyIcon);
            }
        EXPECT_EQ(icons, std::vector<std::string>{c.icon});
        EXPECT_EQ(b._priceText->GetText(), c.shown);
    }
}

// Probes each limit from both sides: 101 against 100 gold and 11 against 10 energy are refused,
// while a price equal to the whole stock is accepted and leaves 0.
TEST(BlessButtonTest, NotEnoughGoldOrEnergyLeavesEverythingAsItWas) {
    BlessingScreen s;
    BlessButtonBase& costly = s.Button(Blessing(101, 0, 0));
    BlessButtonBase& hungry = s.Button(Blessing(0, 11, 0));
    BlessButtonBase& exact = s.Button(Blessing(100, 10, 0));
    s.Advance(3.0f, 0.25f);
    Tap(costly);
    Tap(hungry);
    EXPECT_EQ(Uses(costly) + Uses(hungry), 0);
    EXPECT_EQ(s.gold->Gold(), 100);
    EXPECT_EQ(s.energy->Energy(), 10);
    // A refused tap must not start the shared cooldown; if it did, the affordable button tapped
    // next, at the same moment, would be blocked too.
    EXPECT_DOUBLE_EQ(BlessButtonBase::LastUseTime(), 0.0);
    Tap(exact);
    EXPECT_EQ(Uses(exact), 1);
    EXPECT_EQ(s.gold->Gold(), 0);
    EXPECT_EQ(s.energy->Energy(), 0);
}

// Uses the plain screen without gold, energy or capacity managers. Even a free blessing must then
// be refused, and the tap must not fail on the absent managers.
TEST(BlessButtonTest, WithoutTheManagersNothingCanBeBought) {
    testing::UpgradeScreen s;
    BlessButtonBase& b = UpgradeTemplates::BuildBlessButton(s.world, s.canvas->transform(), Blessing(0, 0, 0),
                                                            "icon_bless", {}, testing::ShippedHud().blessingRow);
    s.world.StepSeconds(3.0f);
    EXPECT_TRUE(b.NotEnable());
    Tap(b);
    EXPECT_EQ(Uses(b), 0);
}

// The label has room for one number, so a blessing that costs just energy shows that amount: the
// larger of 0 and 5 is 5.
TEST(BlessButtonTest, ThePriceLabelShowsTheLargerOfPriceAndEnergy) {
    BlessingScreen s;
    EXPECT_EQ(s.Button(Blessing(30, 0, 0))._priceText->GetText(), "30");
    EXPECT_EQ(s.Button(Blessing(0, 5, 0))._priceText->GetText(), "5");
}

TEST(BlessButtonTest, TheCooldownOverlayFillsDownAndHidesOnceTheCooldownIsOver) {
    BlessingScreen s;
    BlessButtonBase& b = s.Button(Blessing(0, 0, 0));
    s.Advance(3.0f, 0.25f);
    EXPECT_FALSE(b._cooltimeImage->gameObject().ActiveSelf());
    Tap(b);
    s.Advance(0.5f, 0.25f);
    EXPECT_TRUE(b._cooltimeImage->gameObject().ActiveSelf());
    // Half a second of the two has passed, so 1 - 0.5 / 2 = 0.75 of the overlay is left.
    EXPECT_FLOAT_EQ(b._cooltimeImage->FillAmount(), 0.75f);
    s.Advance(1.5f, 0.25f);
    EXPECT_FALSE(b._cooltimeImage->gameObject().ActiveSelf());
}

// An unset name and an empty one are different: three purchases must give two events, the first of
// them an empty string.
TEST(BlessButtonTest, AnEventNameOfNoneSendsNothingAndAnEmptyOneIsSent) {
    BlessingScreen s;
    std::vector<std::string> events;
    AnalyticsManager::Logged().Subscribe([&](const std::string& e) { events.push_back(e); });
    auto none = Blessing(0, 0, 0);
    auto empty = Blessing(0, 0, 0);
    empty->eventMsgText = "";
    auto named = Blessing(0, 0, 0);
    named->eventMsgText = "e_bless_heal";
    for (auto info : {none, empty, named}) {
        BlessButtonBase& b = s.Button(info);
        // Each button is tapped once the previous one's cooldown is over.
        s.Advance(2.5f, 0.25f);
        Tap(b);
        // Makes sure that a missing event is not just the result of a refused tap.
        ASSERT_EQ(Uses(b), 1);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"", "e_bless_heal"}));
}

TEST(BlessButtonTest, PressingShowsTheGuideAndReleasingHidesIt) {
    BlessingScreen s;
    GuideViewer& viewer = UpgradeTemplates::BuildGuideViewer(s.world, s.canvas->transform(), testing::ShippedHud().blessingRow);
    BlessButtonBase& b = s.Button(Blessing(0, 0, 0));
    // The viewer has to run a frame before it is registered as the current one, which is how the
    // button finds it.
    s.world.StepFrames(1);
    ASSERT_EQ(GuideViewer::Current(), &viewer);
    auto* button = b.gameObject().GetComponent<marimo::Button>();
    button->OnPointerDown({});
    // The text is set with the press itself, while the fade is played by the animator and needs
    // the frames that follow.
    EXPECT_EQ(viewer._text->GetText(), "Guide");
    s.world.StepFrames(30);
    EXPECT_EQ(viewer._animator->CurrentStateName(), "Shown");
    EXPECT_FLOAT_EQ(viewer.gameObject().GetComponent<CanvasGroup>()->Alpha(), 1.0f);
    button->OnPointerUp({});
    s.world.StepFrames(30);
    EXPECT_EQ(viewer._animator->CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(viewer.gameObject().GetComponent<CanvasGroup>()->Alpha(), 0.0f);
    // Deactivating withdraws the viewer, so buttons cannot reach one that is no longer shown.
    viewer.gameObject().SetActive(false);
    EXPECT_EQ(GuideViewer::Current(), nullptr);
}

TEST(BlessButtonTest, TheGuidePanelGrowsUpwardToFitItsText) {
    BlessingScreen s;
    const PlayHudData::BlessingRow& look = testing::ShippedHud().blessingRow;
    GuideViewer& viewer = UpgradeTemplates::BuildGuideViewer(s.world, s.canvas->transform(), look);
    s.world.StepFrames(1);
    RectTransform& panel = viewer.gameObject().GetComponent<Image>()->Rect();
    viewer.Show("Rain");
    // One line may need less than the minimum height, so at least that minimum is expected.
    const float one = panel.SizeDelta().y;
    EXPECT_GE(one, look.guide._minHeight);
    // Remembers the foot of the panel: extra height must go upward, or a long text would cover the
    // buttons below.
    const float bottom = panel.Rect().YMin();
    // The line break and the wrapping of the long body together give at least three lines.
    viewer.Show("<size=58>Sprout</size>\nA new brawler joins the squad. Needs room in the squad. "
                "It fights with its fists, like every brawler.");
    const float long_ = panel.SizeDelta().y;
    EXPECT_GT(long_, one + look.guideFontSize) << "three lines or more need more room";
    EXPECT_NEAR(panel.Rect().YMin(), bottom, 1e-3f) << "its foot stays above the row";
    // The padding counts twice, above and below the text; the small tolerance allows for float
    // rounding.
    EXPECT_GE(long_, viewer._text->PreferredSize().y + 2.0f * look.guide._padding.y - 1e-3f);
    // The heading's size is honoured: it takes more room than a body line.
    viewer.Show("<size=58>Sprout</size>");
    const float heading = viewer._text->PreferredSize().y;
    viewer.Show("Sprout");
    EXPECT_GT(heading, viewer._text->PreferredSize().y);
}

// The press time is needed to tell a tap from a hold, so it must be noted even when there is no
// guide to show.
TEST(BlessButtonTest, WithoutAGuideViewerAPressOnlyNotesItsTime) {
    BlessingScreen s;
    BlessButtonBase& b = s.Button(Blessing(0, 0, 0));
    s.Advance(1.0f, 0.25f);
    b.gameObject().GetComponent<marimo::Button>()->OnPointerDown({});
    EXPECT_DOUBLE_EQ(b.ClickTime(), Time::GameTime());
}

// The last use time is static and would outlive its world. Carried over into a world whose clock
// starts again at 0, it would keep every button locked until the new clock caught up.
TEST(BlessButtonTest, ANewWorldForgetsTheLastUse) {
    {
        BlessingScreen s;
        BlessButtonBase& b = s.Button(Blessing(0, 0, 0));
        s.Advance(3.0f, 0.25f);
        Tap(b);
        ASSERT_GT(BlessButtonBase::LastUseTime(), 0.0);
    }
    TestWorld next;
    EXPECT_DOUBLE_EQ(BlessButtonBase::LastUseTime(), 0.0);
}

// Repeats the tap and hold rules with a finger on a row built from catalog data, so it also covers
// the row's layout and the hit test.
TEST(BlessButtonTest, AFingerTapOnTheRowBuysAndAHoldOnlyShowsTheGuide) {
    uitest::UIWorld ui;
    testing::UpgradeAssets assets;
    GameObject& managers = ui.world.CreateObject("managers");
    GoldManager& gold = managers.AddComponent<GoldManager>();
    managers.AddComponent<EnergyManager>();
    managers.AddComponent<MarimoCapacity>();
    gold.SetGold(100);
    BlessingLibrary library = ReadCatalogRoot<BlessingLibrary>(
        DataFile::Parse(R"({"methods": {"heal": {"kind": "HealAll", "_healAmount01": 0.5}},
                           "blessings": {"b": {"Price": 30, "Energy": 0, "MarimoCount": 0, "GuideText": "Rain",
                                               "Method": "heal", "eventMsgText": null}},
                           "buttons": [{"blessing": "b", "icon": "icon_b"}]})",
                        "blessings.json")
            .Root(),
        "blessings.json", assets.Refs());
    const PlayHudData::BlessingRow& look = testing::ShippedHud().blessingRow;
    GuideViewer& guide = UpgradeTemplates::BuildGuideViewer(ui.world, ui.Root(), look);
    UpgradeTemplates::BuildBlessButtonRow(ui.world, ui.Root(), library, look);
    // Passes the two seconds at the start in which no blessing can be used.
    ui.world.StepSeconds(2.5f);
    // A row with a single button has it in the middle, hence x = 0.
    const glm::vec2 button = uitest::Px(0.0f, look.rowY);
    ui.Tap(button);
    EXPECT_EQ(gold.Gold(), 70);
    EXPECT_EQ(guide._text->GetText(), "Rain");
    // Clears the cooldown of the tap, leaving the 0.6 s hold as the reason why the gold stays at
    // 70.
    ui.world.StepSeconds(2.5f);
    ui.Down(button);
    ui.world.StepSeconds(0.6f);
    ui.Up(button);
    EXPECT_EQ(gold.Gold(), 70);
}

TEST(BlessEffectTest, BuffAllBuffsEveryMarimoWithAParticleAtEach) {
    BlessingScreen s;
    int particles = 0;
    // The template counts how often it is spawned, which shows one particle per marimo and none
    // for the foe.
    s.world.RegisterTemplate("Spark", [&](World& w) -> GameObject& {
        ++particles;
        return w.CreateObject("spark");
    });
    MarimoActor& a = s.Marimo({1, 2, 0});
    MarimoActor& b = s.Marimo({-3, 0, 0});
    testing::ActorSetup enemy;
    // A plain actor that is not a marimo; its speed must stay at 1 while the marimos go to 2.
    Actor& foe = testing::BuildActor(s.world, "foe", enemy);
    BuffAll buff("buff");
    buff._buffDuration = 1.0f;
    buff._buffParticlePrefab = Template{"Spark"};
    buff.DoAction();
    EXPECT_EQ(particles, 2);
    EXPECT_FLOAT_EQ(a.ActionTimer().Speed01(), 2.0f);
    EXPECT_FLOAT_EQ(b.ActionTimer().Speed01(), 2.0f);
    EXPECT_FLOAT_EQ(foe.ActionTimer().Speed01(), 1.0f);
    EXPECT_NE(s.world.FindObject("spark"), nullptr);
    // Just past the buff's duration of 1 s.
    s.world.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(a.ActionTimer().Speed01(), 1.0f);
}

// The first buff runs from 0 to 2 s, the second from 1 to 3 s. At 2.5 s the first one's end must
// not have taken the second away, and at 3.25 s the speed is back to normal.
TEST(BlessEffectTest, ASecondBuffAllOutlastsTheEarlierOnesEnd) {
    BlessingScreen s;
    MarimoActor& a = s.Marimo();
    BuffAll buff("buff");
    buff._buffDuration = 2.0f;
    // No particle template is set in this test, so the buff also has to work without one.
    buff.DoAction();
    s.Advance(1.0f, 0.25f);
    buff.DoAction();
    s.Advance(1.5f, 0.25f);  // the first has ended, the second runs for another 0.5 s
    // The speed is 2, not 4: overlapping buffs do not multiply.
    EXPECT_FLOAT_EQ(a.ActionTimer().Speed01(), 2.0f);
    s.Advance(0.75f, 0.25f);
    EXPECT_FLOAT_EQ(a.ActionTimer().Speed01(), 1.0f);
}

TEST(BlessEffectTest, HealAllHealsMarimosRoundedUpAndStillPlaysParticlesOnAFullSquad) {
    BlessingScreen s;
    int particles = 0;
    s.world.RegisterTemplate("Sparkle", [&](World& w) -> GameObject& {
        ++particles;
        return w.CreateObject("sparkle");
    });
    MarimoActor& full = s.Marimo({}, 7);
    HealAll heal("heal");
    heal._healAmount01 = 0.3f;
    heal._healParticlePrefab = Template{"Sparkle"};
    heal.DoAction();
    // The heal is limited to the maximum; an unlimited one would give 7 + 3 = 10. The particle
    // plays even though nothing was healed.
    EXPECT_EQ(full.Health()->Current(), 7);
    EXPECT_EQ(particles, 1);
    full.Health()->SetCurrent(1);
    heal.DoAction();  // 0.3 x 7 = 2.1, rounded up to 3
    // 1 + 3 = 4. Rounding down would give 3.
    EXPECT_EQ(full.Health()->Current(), 4);
    EXPECT_EQ(particles, 2);
}

// Broken blessing files name the file, the path and the fault.
struct BrokenBlessing {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* json;
    // Compared as a part of the thrown message, so the reader may add text around it.
    const char* message;
};

class BlessBrokenDataTest : public ::testing::TestWithParam<BrokenBlessing> {};

// Reading must throw a DataError; the message has to lead the author of the data to the exact
// field.
TEST_P(BlessBrokenDataTest, IsRefusedWithFileAndPath) {
    TestWorld world;
    testing::UpgradeAssets assets;
    const BrokenBlessing& c = GetParam();
    EXPECT_THAT(testing::ThrownMessage<DataError>([&] {
                    ReadCatalogRoot<BlessingLibrary>(DataFile::Parse(c.json, "blessings.json").Root(),
                                                     "blessings.json", assets.Refs());
                }),
                ::testing::HasSubstr(c.message));
}

// Joins neighbouring string literals, so the argument must itself be a literal. The button list
// stays empty, which is why the case with a bad icon writes out its whole file.
#define BLESSING(fields) \
    R"({"methods": {"heal": {"kind": "HealAll", "_healAmount01": 0.5}}, "blessings": {"b": {)" fields R"(}}, "buttons": []})"
// Leaves out eventMsgText: used alone it is the missing field case, and other cases can append a
// value of their own.
#define GOOD R"("Price": 30, "Energy": 0, "MarimoCount": 0, "GuideText": "g", "Method": "heal")"

// Each file has a single fault, so the message expected does not depend on the order in which
// fields are checked.
INSTANTIATE_TEST_SUITE_P(
    Bless, BlessBrokenDataTest,
    ::testing::Values(
        BrokenBlessing{"UnknownKind",
                       R"({"methods": {"m": {"kind": "Rain"}}, "blessings": {}, "buttons": []})",
                       "blessings.json: $.methods.m.kind: unknown blessing effect kind \"Rain\""},
        BrokenBlessing{"MissingEvent", BLESSING(GOOD), "blessings.json: $.blessings.b.eventMsgText: missing field"},
        BrokenBlessing{"EventNotAString", BLESSING(GOOD R"(, "eventMsgText": 3)"),
                       "blessings.json: $.blessings.b.eventMsgText: expected a string"},
        BrokenBlessing{"NegativePrice",
                       BLESSING(R"("Price": -1, "Energy": 0, "MarimoCount": 0, "GuideText": "g", "Method": "heal",
                                   "eventMsgText": null)"),
                       "blessings.json: $.blessings.b.Price: must not be negative"},
        BrokenBlessing{"DanglingMethod",
                       BLESSING(R"("Price": 1, "Energy": 0, "MarimoCount": 0, "GuideText": "g", "Method": "fire",
                                   "eventMsgText": null)"),
                       "blessings.json: $.blessings.b.Method: no blessing effect named \"fire\""},
        BrokenBlessing{"UnknownIcon",
                       R"({"methods": {"heal": {"kind": "HealAll", "_healAmount01": 0.5}},
                           "blessings": {"b": {"Price": 1, "Energy": 0, "MarimoCount": 0, "GuideText": "g",
                                               "Method": "heal", "eventMsgText": null}},
                           "buttons": [{"blessing": "b", "icon": "bless_nothing"}]})",
                       "blessings.json: $.buttons[0].icon: no sprite named \"bless_nothing\""}),
    [](const ::testing::TestParamInfo<BrokenBlessing>& info) { return std::string(info.param.name); });

// The reader keeps three situations apart: null means no event, "" is an event with an empty name,
// and a field left out is an error, as the broken files show.
TEST(BlessDataTest, ReadsNoneAndEmptyEventNamesApart) {
    TestWorld world;
    testing::UpgradeAssets assets;
    BlessingLibrary library = ReadCatalogRoot<BlessingLibrary>(
        DataFile::Parse(R"({"methods": {"heal": {"kind": "HealAll", "_healAmount01": 0.5}},
                           "blessings": {"a": {"Price": 30, "Energy": 0, "MarimoCount": 0, "GuideText": "g",
                                               "Method": "heal", "eventMsgText": null},
                                         "b": {"Price": 0, "Energy": 5, "MarimoCount": 1, "GuideText": "h",
                                               "Method": "heal", "eventMsgText": ""}},
                           "buttons": [{"blessing": "b", "icon": "icon_b"}, {"blessing": "a", "icon": "icon_a"}]})",
                        "blessings.json")
            .Root(),
        "blessings.json", assets.Refs());
    EXPECT_FALSE(library.FindBlessing("a")->eventMsgText.has_value());
    EXPECT_EQ(library.FindBlessing("b")->eventMsgText, std::optional<std::string>(""));
    ASSERT_EQ(library.Buttons().size(), 2u);
    // Buttons keep the order of their own list, so "b" comes first although "a" is defined first.
    // They point to the library's blessing object, not to a copy.
    EXPECT_EQ(library.Buttons()[0].blessing, library.FindBlessing("b"));
    EXPECT_EQ(library.Buttons()[0].icon, "icon_b");
    // The method is shared in the same way: the blessing holds the very object that the library
    // finds by name.
    EXPECT_EQ(library.FindBlessing("a")->Method, library.FindMethod("heal"));
}

}  // namespace
}  // namespace marimo
