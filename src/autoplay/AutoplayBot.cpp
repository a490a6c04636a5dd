/*
 * Plays the game through one injected finger, deciding anew each frame what that finger does.
 * BeforeFrame goes down a fixed list: finish a tap in progress, wait out the cooldown, deal with
 * title, tutorial and ability offer, then blessings, and only then move the squad in Play. Each
 * step that takes the frame stops the ones after it, because tapping and steering share the finger
 * and mode_ records which of them holds it. Decisions read the GameView passed in for the frame,
 * while the counters and the fighting_ and parking_ flags carry over between frames so that the
 * bot doesn't waver.
 */
#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autoplay/GameView.h"
#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "economy/GoldManager.h"
#include "economy/EnergyManager.h"
#include "economy/MarimoCapacity.h"
#include "economy/TotemBase.h"
#include "flow/TitleScreen.h"
#include "flow/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "squad/PlayerCursor.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/abilities/HealEverybody.h"
#include "upgrades/abilities/MarimoGenerate.h"
#include "upgrades/blessings/BlessButtonBase.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BuffAll.h"
#include "upgrades/blessings/HealAll.h"
#include "upgrades/blessings/MarimoGenerate.h"
#include "upgrades/blessings/TimeStop.h"

namespace marimo {

namespace {

// How the fair bot plays. Distances are world units, times frames of 1/60 s.
constexpr float THREAT_RADIUS = 4.5f;       // enemies this near the squad: stop and fight
constexpr float FIGHT_RADIUS = 6.0f;        // enemies this near the cursor: lift and fight
constexpr float NEAR_ITEM_RADIUS = 5.0f;    // gold this near is swept up before the next fight
constexpr float ITEM_RADIUS = 14.0f;        // gold this near is worth a detour
constexpr float HUNT_STOP_RADIUS = 4.0f;    // steering toward a fight ends this near it
constexpr float PARK_RADIUS = 0.8f;         // the cursor is at the collector
constexpr float PARK_CLEAR_RADIUS = 3.0f;   // enemies this near a parked cursor are fought off
constexpr int GOLD_RESERVE = 20;            // gold kept for the bases when buying a buff
// Upper bound on the gold needed to set out for a base: one that wants 5 is visited with 5, one
// that wants 40 already with 14.
constexpr int GOLD_TRIP = 14;
constexpr int DANGER_COUNT = 10;            // enemies around the squad that call for a time stop               // carried gold worth a trip without a full objective
// Two thirds of a second during which a chosen fight is not reconsidered, so the finger doesn't
// flicker between lifting and steering.
constexpr int FIGHT_HOLD_FRAMES = 40;
// Shorter than an ordinary fight, so handing over gold resumes soon after the collector is clear.
constexpr int PARK_FIGHT_FRAMES = 20;
constexpr int STEER_HOLD_FRAMES = 8;
constexpr int TAP_COOLDOWN_FRAMES = 4;
constexpr int OFFER_RETRY_FRAMES = 10;
// Blessings are weighed about four times a second instead of every frame.
constexpr int BLESSING_CHECK_FRAMES = 15;
constexpr float JOYSTICK_DEFLECTION = 0.8f;  // of the radius: past the dead zone, full speed

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }

// Takes corners 0 and 2 as a diagonal and returns its midpoint: (100, 40) and (300, 120) give
// (200, 80).
glm::vec2 ScreenCentreOf(const RectTransform& rect) {
    auto corners = rect.ScreenCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// Accepts null, so callers can pass a reference that has gone. An object waiting to be destroyed
// can still be reached, but it must not be tapped.
bool Shown(const GameObject* object) { return object && object->ActiveInHierarchy() && !object->IsPendingDestroy(); }

}  // namespace

// Gives the names that BotKindFromName accepts, so the two must change together. A value outside
// the enum reads as "fair".
const char* ToString(BotKind kind) {
    switch (kind) {
        case BotKind::Fair: return "fair";
        case BotKind::Passive: return "passive";
        case BotKind::Monkey: return "monkey";
    }
    return "fair";
}

// Exact, case-sensitive match; an unknown name gives nullopt rather than a default, so the caller
// can report it.
std::optional<BotKind> BotKindFromName(const std::string& name) {
    if (name == "fair") return BotKind::Fair;
    if (name == "passive") return BotKind::Passive;
    if (name == "monkey") return BotKind::Monkey;
    return std::nullopt;
}

void BotFinger::Press(glm::vec2 screen) {
    Input::InjectPointerDown(FINGER_ID, screen);
    down_ = true;
    position_ = screen;
}

// Ignored while the finger is up, so no move is injected without a press before it.
void BotFinger::MoveTo(glm::vec2 screen) {
    if (!down_) return;
    Input::InjectPointerMove(FINGER_ID, screen);
    position_ = screen;
}

// Releases at the last known position, so the up event lands where the finger was. Lifting twice
// injects only one release.
void BotFinger::Lift() {
    if (!down_) return;
    Input::InjectPointerUp(FINGER_ID, position_);
    down_ = false;
}

// The bot draws from its own generator, so the same seed gives the same sequence of draws.
AutoplayBot::AutoplayBot(BotKind kind, uint32_t seed) : kind_(kind), random_(seed ^ 0x9E3779B9u) {}

// Call once per frame. `view` is kept as a plain pointer for the helpers and must stay alive until
// this returns.
void AutoplayBot::BeforeFrame(World& world, const GameView& view) {
    ++frame_;
    view_ = &view;
    // Must come first: anything below could press or move the finger in the middle of a tap.
    if (ContinueTap()) return;
    if (cooldownFrames_ > 0) {
        --cooldownFrames_;
        return;
    }
    if (HandleTitle(world) || HandleTutorial(world) || HandleOffer(world)) return;
    if (view_->EndShown()) {
        LiftSteering();
        return;
    }
    // The passive bot gets through the title, tutorial and offers like the others, but never buys
    // a blessing or steers.
    if (kind_ == BotKind::Passive) return;
    if (!view_->InPlay()) return;
    // A blessing tap has just taken the finger; going on to Play would drag it away from the
    // button as if it were steering.
    if (HandleBlessings(world)) return;
    Play(world);
}

// Starts a tap that ContinueTap finishes over the next frames. With the finger up and holdFrames
// 3, the press comes now and the release three calls later. At least one frame is held, even for
// zero or less.
void AutoplayBot::TapAt(glm::vec2 screen, int holdFrames) {
    mode_ = Mode::Tap;
    tapPoint_ = screen;
    tapFramesLeft_ = std::max(1, holdFrames);
    tapPressed_ = false;
    fighting_ = parking_ = false;
    // The finger is still steering, so this frame only releases it and ContinueTap presses at the
    // stored point on the next one. Pressing now would start a second press before the first had
    // ended.
    if (finger_.IsDown()) {
        finger_.Lift();
        return;
    }
    finger_.Press(screen);
    tapPressed_ = true;
    ++taps_;
}

// Returns true for as long as the tap owns the frame, the releasing frame included. The cooldown
// starts at the release.
bool AutoplayBot::ContinueTap() {
    if (mode_ != Mode::Tap) return false;
    if (!tapPressed_) {
        finger_.Press(tapPoint_);
        tapPressed_ = true;
        ++taps_;
        return true;
    }
    if (--tapFramesLeft_ > 0) return true;
    finger_.Lift();
    mode_ = Mode::Idle;
    cooldownFrames_ = TAP_COOLDOWN_FRAMES;
    return true;
}

// Returns true once a tap has begun, not when the button has reacted; false if there is no
// rectangle to aim at.
bool AutoplayBot::TapButton(const GameObject& button) {
    auto* rect = button.GetComponent<RectTransform>();
    if (!rect) return false;
    TapAt(ScreenCentreOf(*rect));
    return true;
}

// While a title screen exists and its button is hidden, the frame counts as handled, so nothing
// later in the list runs behind it.
bool AutoplayBot::HandleTitle(World&) {
    TitleScreen* title = view_->title.Get();
    if (!title) return false;
    GameObject* start = title->startButton.Get();
    if (!Shown(start)) return true;  // wait for the button
    return TapButton(*start);
}

// Holds back all play while the tutorial is visible, even when there is no button to tap yet.
bool AutoplayBot::HandleTutorial(World&) {
    TutorialManager* tutorial = view_->tutorial.Get();
    if (!tutorial || !Shown(&tutorial->gameObject())) return false;
    LiftSteering();
    Button* next = nullptr;
    const auto& pages = tutorial->tutorialScreens;
    const int page = tutorial->currentPage;
    if (page >= 0 && page < static_cast<int>(pages.size()))
        if (GameObject* shown = pages[static_cast<size_t>(page)].Get(); Shown(shown))
            next = shown->GetComponentInChildren<Button>();
    // Falls back to the first button found anywhere under the tutorial, for a page index out of
    // range or a page without a visible button of its own.
    if (!next || !Shown(&next->gameObject())) next = tutorial->gameObject().GetComponentInChildren<Button>();
    if (!next || !Shown(&next->gameObject())) return true;
    TapButton(next->gameObject());
    cooldownFrames_ = OFFER_RETRY_FRAMES;
    return true;
}

// Picks one of the offered abilities and taps it. Returns true whenever the panel is visible, so
// the squad isn't steered behind it.
bool AutoplayBot::HandleOffer(World&) {
    AbilitySelector* selector = view_->selector.Get();
    if (!selector || !Shown(selector->ui.Get())) return false;
    LiftSteering();
    // The panel may stay up for a while after a tap. This wait runs only in frames that get here,
    // so it is added to the tap and its cooldown, and then the choice is made again.
    if (offerRetryFrames_ > 0) {
        --offerRetryFrames_;
        return true;
    }
    // The buttons take taps once the panel's input delay is over.
    if (CanvasGroup* group = selector->cg.Get(); group && !group->Interactable()) return true;
    GameObject* layout = selector->buttonLayout.Get();
    if (!layout) return true;
    // The two lists run in parallel: a hidden child is left out of both, so an index chosen from
    // the titles fits the buttons.
    std::vector<GameObject*> buttons;
    std::vector<std::string> titles;
    for (Transform* child : layout->transform().Children()) {
        GameObject& b = child->gameObject();
        auto* ability = b.GetComponent<AbilityButton>();
        if (!ability || !Shown(&b)) continue;
        buttons.push_back(&b);
        titles.push_back(ability->_title ? ability->_title->GetText() : std::string());
    }
    if (buttons.empty()) return true;
    const int pick = kind_ == BotKind::Passive ? 0 : ChooseAbility(*selector, titles);
    // The clamp needs at least one button, which the check above ensures.
    TapButton(*buttons[static_cast<size_t>(std::clamp(pick, 0, static_cast<int>(buttons.size()) - 1))]);
    offerRetryFrames_ = OFFER_RETRY_FRAMES;
    return true;
}

// Draws an index at random in proportion to weight. With weights 6, 3 and 1 the draw lies between
// 0 and 10; 7.5 is past the first, leaves 1.5, and picks the second. `offered` must not be empty,
// or the result is -1.
int AutoplayBot::ChooseAbility(const AbilitySelector& selector, const std::vector<std::string>& offered) {
    const SquadView squad = view_->Squad();
    std::vector<float> weights;
    for (const std::string& title : offered) {
        std::shared_ptr<AbilityInfo> info;
        // Offers are matched to abilities by the text on the button. A title that matches nothing
        // keeps the neutral weight of 2 and can still be chosen.
        for (const auto& item : selector.CurrentAbilityItems())
            if (item && item->Name == title) info = item;
        float w = 2.0f;
        if (info && info->Method) {
            // Healing is pressed for when the squad is below half health and nearly ignored
            // otherwise: 6 or 0.4 against 3 for an ordinary ability.
            if (dynamic_cast<const HealEverybody*>(info->Method.get()))
                w = squad.meanHealth01 < 0.5f ? 6.0f : 0.4f;
            else if (dynamic_cast<const abilities::MarimoGenerate*>(info->Method.get()))
                w = squad.count < squad.capacity + 2 ? 4.0f : 1.0f;
            else
                w = 3.0f;
        }
        weights.push_back(w);
    }
    float total = 0.0f;
    for (float w : weights) total += w;
    float r = random_.Range(0.0f, total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<int>(i);
        r -= weights[i];
    }
    // Reached when rounding, or a draw equal to the total, leaves a remainder after the last
    // weight.
    return static_cast<int>(weights.size()) - 1;
}

// Taps the first blessing in the view's list that is ready and wanted; others wait for a later
// check, as one finger can make only one tap. Returns true if a tap began.
bool AutoplayBot::HandleBlessings(World&) {
    // Counts only frames that get this far, so taps, cooldowns and open panels put the next check
    // off.
    if (--blessingCheckFrames_ > 0) return false;
    blessingCheckFrames_ = BLESSING_CHECK_FRAMES;
    const SquadView squad = view_->Squad();
    if (squad.count == 0) return false;
    const int near = view_->EnemiesNear(squad.centre, FIGHT_RADIUS);
    const int gold = GoldManager::Current() ? GoldManager::Current()->Gold() : 0;
    const int energy = EnergyManager::Current() ? EnergyManager::Current()->Energy() : 0;
    for (const Ref<BlessButtonBase>& ref : view_->blessings) {
        BlessButtonBase* b = ref.Get();
        if (!b || !Shown(&b->gameObject()) || !b->_blessButtonInfo || !b->_blessButtonInfo->Method) continue;
        if (b->NotEnable() || b->cooltime01() < 1.0f) continue;
        const BlessMethodBase* method = b->_blessButtonInfo->Method.get();
        bool want = false;
        // A squad of three or more heals below 60% health whatever the gold. A smaller one must
        // also keep the reserve: at a price of 30 it waits for 50 gold.
        if (dynamic_cast<const HealAll*>(method))
            want = squad.meanHealth01 < 0.6f && (squad.count >= 3 || gold >= b->_blessButtonInfo->Price + GOLD_RESERVE);
        else if (dynamic_cast<const BuffAll*>(method))
            want = near >= 8 && squad.meanHealth01 >= 0.3f && gold >= b->_blessButtonInfo->Price + GOLD_RESERVE;
        else if (dynamic_cast<const blessings::MarimoGenerate*>(method))
            want = near < DANGER_COUNT || energy < 3 + b->_blessButtonInfo->Energy;  // energy kept for a stop
        else if (dynamic_cast<const TimeStop*>(method))
            want = near >= DANGER_COUNT;
        if (want) return TapButton(b->gameObject());
    }
    return false;
}

// Finds a screen point where a press reaches the joystick itself. The raycast has to hit the
// joystick or a child of it, so a spot covered by a button is passed over; nullopt means that none
// of the spots is free.
std::optional<glm::vec2> AutoplayBot::PlayAreaPoint(World& world) const {
    Joystick* joystick = view_->joystick.Get();
    UISystem* ui = UISystem::Find(world);
    if (!joystick || !ui) return std::nullopt;
    const PixelRect screen = Screen::Viewport();
    // The middle of the field first, then a few spots around it, away from the HUD's buttons.
    static const glm::vec2 spots[] = {{0.5f, 0.55f}, {0.5f, 0.45f}, {0.35f, 0.6f}, {0.65f, 0.6f}, {0.5f, 0.7f}};
    for (glm::vec2 s : spots) {
        // Spots are fractions of the viewport, moved by its origin: {0.5, 0.55} in a 1080 by 1920
        // viewport at (0, 0) is (540, 1056).
        glm::vec2 p{static_cast<float>(screen.x) + s.x * static_cast<float>(screen.w),
                    static_cast<float>(screen.y) + s.y * static_cast<float>(screen.h)};
        GameObject* hit = ui->Raycast(p);
        if (hit && hit->GetComponentInParent<Joystick>() == joystick) return p;
    }
    return std::nullopt;
}

// Points the stick along a world direction. Its length matters only for telling zero from
// non-zero, so near and far targets are approached with the same deflection.
void AutoplayBot::SteerToward(World& world, glm::vec2 worldDirection) {
    const float length = glm::length(worldDirection);
    Joystick* joystick = view_->joystick.Get();
    if (!joystick) return;
    // The first call only puts the finger down, and that point becomes the stick's centre;
    // deflection starts with the next call. If no spot is free the finger stays up and the
    // following call tries again.
    if (!finger_.IsDown()) {
        std::optional<glm::vec2> at = PlayAreaPoint(world);
        if (!at) return;
        steerOrigin_ = *at;
        finger_.Press(*at);
        mode_ = Mode::Steer;
        return;
    }
    // The radius is in canvas units and the finger moves in pixels. A radius of 100 at 2 pixels
    // per unit gives 200, and a deflection of 160; heading straight up then puts the finger at the
    // origin minus 160 in y.
    float pixels = joystick->Radius();
    if (auto* rect = joystick->gameObject().GetComponent<RectTransform>())
        if (Canvas* canvas = rect->RootCanvas()) pixels *= canvas->PixelsPerUnit().x;
    // Held still, the stick steers nowhere and the squad rests in camp.
    if (length < 1e-4f) {
        finger_.MoveTo(steerOrigin_);
        return;
    }
    // The stick reads screen up as world +y.
    const glm::vec2 d = worldDirection / length;
    finger_.MoveTo(steerOrigin_ + glm::vec2(d.x, -d.y) * pixels * JOYSTICK_DEFLECTION);
}

// Releases only a steering finger; a tap in progress is left for ContinueTap to finish.
void AutoplayBot::LiftSteering() {
    if (mode_ == Mode::Steer) {
        finger_.Lift();
        mode_ = Mode::Idle;
    }
}

// Goes through the goals in order of urgency and returns at the first that applies, so moving a
// block changes the bot's priorities.
void AutoplayBot::Play(World& world) {
    PlayerCursor* cursor = PlayerCursor::Current();
    if (!cursor) return;
    // Only a fight holds its decision for the whole count. While steering, the goal and direction
    // are worked out again each frame, so a moving target is followed.
    if (holdFrames_ > 0) {
        --holdFrames_;
        if (fighting_) return;
    }
    const glm::vec2 c = XY(cursor->transform().Position());
    const SquadView squad = view_->Squad();
    if (squad.count == 0) {
        LiftSteering();
        return;
    }
    const int gold = GoldManager::Current() ? GoldManager::Current()->Gold() : 0;

    // 1. Gold worth handing over: to the nearest base that still wants it, and park there (the
    //    squad hands it over while it rests, so fights at the base come first).
    const BaseView* base = nullptr;
    float baseDistance = std::numeric_limits<float>::max();
    // Has to be a named local: `base` points into this vector and is used after the loop.
    const std::vector<BaseView> bases = view_->Bases();
    for (const BaseView& b : bases) {
        const float d = glm::distance(b.collector, c);
        if (d < baseDistance) {
            baseDistance = d;
            base = &b;
        }
    }
    // Setting out takes enough gold, but staying takes only some: a bot that parked with 14 and
    // has 9 left is under the limit, and without parking_ it would walk off halfway through the
    // handover.
    if (base && gold > 0 && (parking_ || gold >= std::min(base->goldWanted, GOLD_TRIP))) {
        if (baseDistance > PARK_RADIUS) {
            parking_ = false;
            fighting_ = false;
            SteerToward(world, base->collector - c);
            holdFrames_ = STEER_HOLD_FRAMES;
            return;
        }
        // Holding the finger still keeps the squad resting in camp, which hands the gold over;
        // but marimos jostled by enemies never stand still, so those are fought off first.
        parking_ = true;
        if (view_->EnemiesNear(c, PARK_CLEAR_RADIUS) > 0) {
            LiftSteering();
            // parking_ stays set during this fight, so when the hold ends the bot goes back to
            // handing over even with little gold left.
            fighting_ = true;
            holdFrames_ = PARK_FIGHT_FRAMES;
            return;
        }
        fighting_ = false;
        // A zero direction brings the finger back to the stick's centre while keeping it down. If
        // the finger is up after a fight, this call presses it first.
        SteerToward(world, {0.0f, 0.0f});
        return;
    }
    parking_ = false;

    // 2. Enemies on the squad: stand and fight.
    if (view_->EnemiesNear(squad.centre, THREAT_RADIUS) > 0) {
        LiftSteering();
        fighting_ = true;
        holdFrames_ = FIGHT_HOLD_FRAMES;
        return;
    }
    // Cleared before the steering steps below, since a flag left set would make the hold at the
    // top skip their updates.
    fighting_ = false;

    // 3. Gold close by: sweep it up before it is forgotten.
    if (std::optional<glm::vec2> item = view_->NearestItem(c, NEAR_ITEM_RADIUS)) {
        SteerToward(world, *item - c);
        holdFrames_ = STEER_HOLD_FRAMES;
        return;
    }

    // 4. A fight within reach of the cursor: lift and let the squad take it.
    if (view_->EnemiesNear(c, FIGHT_RADIUS) > 0) {
        LiftSteering();
        fighting_ = true;
        holdFrames_ = FIGHT_HOLD_FRAMES;
        return;
    }

    // 5. Gold farther off.
    if (std::optional<glm::vec2> item = view_->NearestItem(c, ITEM_RADIUS)) {
        SteerToward(world, *item - c);
        holdFrames_ = STEER_HOLD_FRAMES;
        return;
    }

    // 6. Go find the nearest fight.
    if (std::optional<glm::vec2> enemy = view_->NearestEnemy(c)) {
        // Stops short of the enemy; inside this distance the finger is lifted below.
        if (glm::distance(*enemy, c) > HUNT_STOP_RADIUS) {
            SteerToward(world, *enemy - c);
            holdFrames_ = STEER_HOLD_FRAMES;
            return;
        }
    }
    // Also reached when there is no enemy at all: with nothing to head for, the stick is let go.
    LiftSteering();
}

}  // namespace marimo
