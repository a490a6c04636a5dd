/*
 * Runs a small state machine, advanced once per frame: idle for a random while, choose a gesture
 * and begin it, hold or move it, then undo what began it. Whatever a gesture starts (a finger
 * down, a key down, the application paused) is ended by the same gesture before another is chosen,
 * so two never overlap. Durations are counted in calls, so they run on while the game is paused.
 */
#include "autoplay/MonkeyBot.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

namespace {

// Out of 100, what the monkey does next; frames of 1/60 s.
constexpr int TAP_BUTTON = 30;
constexpr int TAP_ANYWHERE = 20;
constexpr int DRAG = 22;
constexpr int HOLD = 12;
constexpr int PRESS_KEY = 11;  // Escape or P
// The rest: to the background and back.
constexpr int MOST_IDLE_FRAMES = 20;

bool Shown(const GameObject& object) { return object.ActiveInHierarchy() && !object.IsPendingDestroy(); }

}  // namespace

// The constant gives this generator a different start from one seeded with the plain run seed;
// changing it changes what every seed plays.
MonkeyBot::MonkeyBot(uint32_t seed) : random_(seed ^ 0x6D6F6E6Bu) {}

// Range leaves out its upper bound for integers, hence the + 1: Frames(1, 4) can give 4.
int MonkeyBot::Frames(int least, int most) { return random_.Range(least, most + 1); }

glm::vec2 MonkeyBot::AnyPoint() {
    const PixelRect v = Screen::Viewport();
    return {random_.Range(float(v.x), float(v.x + v.w)), random_.Range(float(v.y), float(v.y + v.h))};
}

std::optional<glm::vec2> MonkeyBot::AnyButton(World& world) {
    std::vector<glm::vec2> centres;
    for (Button* b : world.FindObjectsOfType<Button>()) {
        if (!Shown(b->gameObject()) || !b->IsInteractable()) continue;
        const auto* rect = b->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        const auto corners = rect->ScreenCorners();
        // Opposite corners average to the centre: (100, 200) and (300, 260) give (200, 230).
        centres.push_back((corners[0] + corners[2]) * 0.5f);
    }
    if (centres.empty()) return std::nullopt;
    return centres[size_t(random_.Range(0, int(centres.size())))];
}

void MonkeyBot::Choose(World& world) {
    ++gestures_;
    const int roll = random_.Range(0, 100);
    // The edge grows by each weight in turn, giving 30, 50, 72, 84 and 95. A roll of 60 fails the
    // first two and becomes a drag; 95 to 99 go to the background.
    int edge = TAP_BUTTON;
    if (roll < edge) {
        gesture_ = Gesture::Tap;
        // The fallback point is drawn even when a button is found, so making it lazy would shift
        // the later draws of a seed.
        from_ = AnyButton(world).value_or(AnyPoint());
        framesLeft_ = Frames(1, 4);
    } else if (roll < (edge += TAP_ANYWHERE)) {
        gesture_ = Gesture::Tap;
        from_ = AnyPoint();
        framesLeft_ = Frames(1, 4);
    } else if (roll < (edge += DRAG)) {
        gesture_ = Gesture::Drag;
        from_ = AnyPoint();
        to_ = AnyPoint();
        framesLeft_ = Frames(5, 120);
    } else if (roll < (edge += HOLD)) {
        gesture_ = Gesture::Hold;
        from_ = AnyPoint();
        framesLeft_ = Frames(20, 300);
    } else if (roll < (edge += PRESS_KEY)) {
        gesture_ = Gesture::Key;
        key_ = static_cast<int>(random_.Range(0, 2) == 0 ? Key::Escape : Key::P);
        framesLeft_ = Frames(1, 3);
        Input::InjectKey(static_cast<Key>(key_), true);
        // Returns before the press below, since a key gesture uses no finger.
        return;
    } else {
        gesture_ = Gesture::Background;
        framesLeft_ = Frames(1, 90);
        ++backgrounds_;
        world.SetApplicationPaused(true);
        return;
    }
    framesTotal_ = framesLeft_;
    finger_.Press(from_);
}

void MonkeyBot::BeforeFrame(World& world) {
    if (gesture_ == Gesture::Idle) {
        if (framesLeft_ > 0) {
            --framesLeft_;
            return;
        }
        Choose(world);
        return;
    }
    if (--framesLeft_ > 0) {
        if (gesture_ == Gesture::Drag) {
            // A drag of 5 frames moves to 0.2, 0.4, 0.6 and 0.8 of the way and lifts on the fifth,
            // without a move to the end point itself.
            const float t = 1.0f - float(framesLeft_) / float(std::max(1, framesTotal_));
            finger_.MoveTo(from_ + (to_ - from_) * t);
        }
        return;
    }
    // The gesture ends on its own frame, as a finger lifts after it last moved.
    switch (gesture_) {
        case Gesture::Key: Input::InjectKey(static_cast<Key>(key_), false); break;
        case Gesture::Background: world.SetApplicationPaused(false); break;
        default: finger_.Lift(); break;
    }
    gesture_ = Gesture::Idle;
    // Even with 0 idle frames the next press waits for the next call, so a lift and a press never
    // share a frame.
    framesLeft_ = Frames(0, MOST_IDLE_FRAMES);
}

}  // namespace marimo
