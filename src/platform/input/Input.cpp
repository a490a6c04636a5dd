/*
 * Keeps input in two layers: the live state, which the Inject calls change at any moment, and the
 * frame's picture, which BeginFrame makes from it for the getters. Keys carry flags for what
 * happened since the last latch, and fingers stay listed until their end is reported, so a quick
 * tap is not lost. Injected events pass through InputCapture, which may take them away, report
 * them or adjust their position. Injected changes stay invisible until BeginFrame runs. All of it
 * is one static state without a lock, so calls must not overlap between threads.
 */
#include "platform/input/Input.h"

#include "platform/core/ClassState.h"
#include "platform/input/InputCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace marimo {

namespace {

// P has to stay the last Key: the array size and the range check in K both come from it (11 + 1 =
// 12 keys).
constexpr int kKeyCount = static_cast<int>(Key::P) + 1;
constexpr float kAxisSpeed = 3.0f;  // units per second toward the raw value

struct KeyState {
    bool live = false;          // as injected
    bool pressedSince = false;  // since the last latch
    bool releasedSince = false;
    bool held = false;  // this frame
    bool down = false;
    bool up = false;
};

struct Finger {
    int id = 0;
    uint64_t order = 0;  // when it went down
    glm::vec2 livePosition{0.0f};
    glm::vec2 reportedPosition{0.0f};
    bool beganReported = false;
    // The finger stays in the list until BeginFrame has reported its end.
    bool ended = false;  // up or cancel injected, not reported yet
    bool canceled = false;
};

struct State {
    std::array<KeyState, kKeyCount> keys{};
    std::vector<Finger> fingers;  // in the order they went down
    std::vector<Touch> touches;   // this frame
    glm::vec2 livePointer{0.0f};
    glm::vec2 framePointer{0.0f};
    float horizontal = 0.0f;  // eased axes
    float vertical = 0.0f;
    uint64_t nextOrder = 1;
    bool multiTouch = true;
};

State& S() {
    static State state;
    return state;
}

// Puts back the settings as well, so multi-touch is on again afterwards.
const ClassReset inputReset([] { S() = State{}; });

KeyState& K(Key key) {
    int i = static_cast<int>(key);
    if (i < 0 || i >= kKeyCount) throw std::invalid_argument("Input: unknown key " + std::to_string(i));
    return S().keys[i];
}

// Skips a finger that is up but not yet reported. A down, up and down between two frames therefore
// makes two entries with the same id.
Finger* FindLive(int fingerId) {
    for (auto& f : S().fingers)
        if (f.id == fingerId && !f.ended) return &f;
    return nullptr;
}

bool Valid(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void CheckPosition(glm::vec2 p, const char* where, int fingerId) {
    if (!Valid(p))
        throw std::invalid_argument(std::string(where) + ": position of finger " + std::to_string(fingerId) +
                                    " is not finite");
}

// Two keys for the same side count once, and opposite sides cancel out: Right with D gives 1,
// Right with Left gives 0.
float RawHorizontal() {
    const auto& k = S().keys;
    auto held = [&](Key key) { return k[static_cast<int>(key)].held; };
    return (held(Key::Right) || held(Key::D) ? 1.0f : 0.0f) - (held(Key::Left) || held(Key::A) ? 1.0f : 0.0f);
}

float RawVertical() {
    const auto& k = S().keys;
    auto held = [&](Key key) { return k[static_cast<int>(key)].held; };
    return (held(Key::Up) || held(Key::W) ? 1.0f : 0.0f) - (held(Key::Down) || held(Key::S) ? 1.0f : 0.0f);
}

// Moves value toward target by at most one step without passing it. With dt 0.1 the step is 0.3: 0
// goes to 0.3 for target 1, and 0.9 lands on 1. For target -1, 0.6 first drops to 0 and then goes
// to -0.3. A target of 0 is no reversal, so a released key eases out from 0.6 to 0.3.
float Ease(float value, float target, float dt) {
    // A reversal starts from rest, as a player expects when switching direction.
    if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) value = 0.0f;
    float step = kAxisSpeed * dt;
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

bool IsHorizontal(std::string_view axis) { return axis == "Horizontal"; }
bool IsVertical(std::string_view axis) { return axis == "Vertical"; }

}  // namespace

float Input::GetAxisRaw(std::string_view axis) {
    if (IsHorizontal(axis)) return RawHorizontal();
    if (IsVertical(axis)) return RawVertical();
    throw std::invalid_argument("Input::GetAxisRaw: unknown axis \"" + std::string(axis) +
                                "\" (known: \"Horizontal\", \"Vertical\")");
}

float Input::GetAxis(std::string_view axis) {
    if (IsHorizontal(axis)) return S().horizontal;
    if (IsVertical(axis)) return S().vertical;
    throw std::invalid_argument("Input::GetAxis: unknown axis \"" + std::string(axis) +
                                "\" (known: \"Horizontal\", \"Vertical\")");
}

bool Input::GetKey(Key key) { return K(key).held; }
bool Input::GetKeyDown(Key key) { return K(key).down; }
bool Input::GetKeyUp(Key key) { return K(key).up; }

glm::vec2 Input::PointerPosition() {
    auto& s = S();
    return s.touches.empty() ? s.framePointer : s.touches.front().position;
}

// A tap that began and ended between two frames still counts as held in its Began frame.
bool Input::PointerHeld() {
    for (auto& t : S().touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " out of range (" +
                                std::to_string(t.size()) + " touches)");
    return t[index];
}

const std::vector<Touch>& Input::Touches() { return S().touches; }

bool Input::MultiTouchEnabled() { return S().multiTouch; }

void Input::SetMultiTouchEnabled(bool enabled) {
    auto& s = S();
    if (s.multiTouch == enabled) return;
    s.multiTouch = enabled;
    if (enabled || s.fingers.size() <= 1) return;
    // Keep the first finger only; the others are forgotten, as if they had never touched.
    s.fingers.erase(s.fingers.begin() + 1, s.fingers.end());
}

void Input::InjectKey(Key key, bool down) {
    if (InputCapture::Divert(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, 0, {}, key)) return;
    KeyState& k = K(key);
    // A repeated down or up changes nothing, so it is neither heard nor counted as a new press or
    // release.
    if (k.live == down) return;
    k.live = down;
    InputEvent heard;
    heard.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    heard.key = key;
    InputCapture::Heard(heard);
    if (down)
        k.pressedSince = true;
    else
        k.releasedSince = true;
}

void Input::InjectPointerDown(int fingerId, glm::vec2 position) {
    // Checked before diverting, so a diverter never gets a position that is not finite either.
    CheckPosition(position, "Input::InjectPointerDown", fingerId);
    if (InputCapture::Divert(InputEvent::Kind::Down, fingerId, position)) return;
    // With snapping on, the returned position is the rounded one, and the game must use the same
    // one the listener was given.
    position = InputCapture::HeardFinger(InputEvent::Kind::Down, fingerId, position);
    auto& s = S();
    // The pointer moves even when the finger itself is turned away by the single-touch check
    // below.
    s.livePointer = position;
    if (Finger* f = FindLive(fingerId)) {
        f->livePosition = position;
        return;
    }
    if (!s.multiTouch)
        for (auto& f : s.fingers)
            if (!f.ended) return;  // another finger holds the single touch
    Finger f;
    f.id = fingerId;
    f.order = s.nextOrder++;
    f.livePosition = position;
    // Both positions start equal; BeginFrame measures each delta from the reported one.
    f.reportedPosition = position;
    s.fingers.push_back(f);
}

void Input::InjectPointerMove(int fingerId, glm::vec2 position) {
    CheckPosition(position, "Input::InjectPointerMove", fingerId);
    if (InputCapture::Divert(InputEvent::Kind::Move, fingerId, position)) return;
    // Stored positions are already rounded when snapping is on, so the new one is rounded before
    // the comparison below. Otherwise a tiny move within one grid step would look like a change.
    position = InputCapture::Snapped(position);
    auto& s = S();
    Finger* f = FindLive(fingerId);
    // A move that changes nothing is not worth a recording's bytes.
    const bool changes = s.livePointer != position || (f && f->livePosition != position);
    if ((f || fingerId == MOUSE_FINGER) && changes) InputCapture::HeardFinger(InputEvent::Kind::Move, fingerId, position);
    if (f) {
        f->livePosition = position;
        s.livePointer = position;
    } else if (fingerId == MOUSE_FINGER) {
        s.livePointer = position;  // the mouse hovers
    }
}

void Input::InjectPointerUp(int fingerId, glm::vec2 position) {
    CheckPosition(position, "Input::InjectPointerUp", fingerId);
    if (InputCapture::Divert(InputEvent::Kind::Up, fingerId, position)) return;
    Finger* f = FindLive(fingerId);
    // Leaves before HeardFinger, so the listener does not hear an up that has no effect.
    if (!f) return;
    position = InputCapture::HeardFinger(InputEvent::Kind::Up, fingerId, position);
    f->livePosition = position;
    f->ended = true;
    S().livePointer = position;
}

void Input::InjectCancelAll() {
    if (InputCapture::Divert(InputEvent::Kind::CancelAll)) return;
    InputEvent heard;
    heard.kind = InputEvent::Kind::CancelAll;
    InputCapture::Heard(heard);
    auto& s = S();
    // A finger that was already up keeps its normal Ended phase; only those still down become
    // Canceled.
    for (auto& f : s.fingers)
        if (!f.ended) {
            f.ended = true;
            f.canceled = true;
        }
    // Keys that are not down return early in InjectKey. Each one that is down gets its own KeyUp
    // after the CancelAll, and GetKeyUp is true for it next frame.
    for (int i = 0; i < kKeyCount; ++i) InjectKey(static_cast<Key>(i), false);
}

void Input::BeginFrame(float unscaledDeltaTime) {
    // Comes before the latch, so the events a listener heard up to this call are the ones that
    // make up this frame.
    InputCapture::HeardLatch();
    auto& s = S();
    for (auto& k : s.keys) {
        // A press and release between two frames sets down, up and held together; next frame all
        // three are false.
        k.down = k.pressedSince;
        k.up = k.releasedSince;
        k.held = k.live || k.pressedSince;  // a tap between two frames still shows as held once
        k.pressedSince = k.releasedSince = false;
    }
    // A negative step would make Ease move away from its target.
    float dt = std::max(0.0f, unscaledDeltaTime);
    // The raw axes read held, so this must follow the key loop.
    s.horizontal = Ease(s.horizontal, RawHorizontal(), dt);
    s.vertical = Ease(s.vertical, RawVertical(), dt);

    s.touches.clear();
    std::vector<Finger> kept;
    for (auto& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.livePosition;
        t.deltaPosition = f.livePosition - f.reportedPosition;
        if (!f.beganReported) {
            // A finger that went down and up between two frames begins now and ends next frame.
            t.phase = TouchPhase::Began;
            // For a tap from (10, 10) to (12, 10) between two frames, Began reports (10, 10) with
            // no delta. The next frame reports Ended at (12, 10) with delta (2, 0), and the frame
            // after that has no touch.
            t.position = f.ended ? f.reportedPosition : f.livePosition;
            t.deltaPosition = {0.0f, 0.0f};
            f.beganReported = true;
        } else if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.reportedPosition = t.position;
        s.touches.push_back(t);
        bool reportedEnd = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // Only a reported end removes a finger; one that ended before its Began was reported stays
        // for one more frame.
        if (!reportedEnd) kept.push_back(f);
    }
    s.fingers = std::move(kept);
    // Without touches the pointer is where it was last seen, which lets a hovering mouse move it.
    s.framePointer = s.touches.empty() ? s.livePointer : s.touches.front().position;
}

void Input::Reset() { S() = State{}; }

// There is no default case, so a compiler can warn when a new Key has no name here; a value
// outside the enum gives "?".
const char* ToString(Key key) {
    switch (key) {
        case Key::Left: return "Left";
        case Key::Right: return "Right";
        case Key::Up: return "Up";
        case Key::Down: return "Down";
        case Key::W: return "W";
        case Key::A: return "A";
        case Key::S: return "S";
        case Key::D: return "D";
        case Key::Space: return "Space";
        case Key::Enter: return "Enter";
        case Key::Escape: return "Escape";
        case Key::P: return "P";
    }
    return "?";
}

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

}  // namespace marimo
