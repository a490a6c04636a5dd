#pragma once
// Tweens of floats, positions and scales, driven by the world's tween manager (after the frame
// routines) in game time, or in real time when SetRealTime is asked for (a panel that animates
// while the game is paused at time scale 0). A game-time tween stands in a frame that does not
// move game time, even one of no length. Easing by name over the standard equations; the default is
// "OutQuad". A tween with a target object stops (without completing) when that object is gone.
// A callback that throws is logged and ends its own tween, uncompleted; the others go on.
//
//   auto t = Tweens::Move(transform(), target, 0.4f).SetEase("InOutSine");
//   co_await t;   // inside a routine: until it completes or is killed

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace marimo {

class Transform;

// Eases a 0..1 progress by name; unknown names throw std::invalid_argument listing the known ones.
using EaseFunction = float (*)(float);
EaseFunction FindEase(std::string_view name);
float Ease(std::string_view name, float t);

struct TweenState {
    float duration = 0.0f;
    float elapsed = 0.0f;
    float delay = 0.0f;
    EaseFunction ease = nullptr;
    std::function<void(float eased)> apply;  // eased progress 0..1
    std::function<void(float eased)> onStep;
    std::function<void()> onComplete;
    LifeToken target;
    bool hasTarget = false;
    bool realTime = false;  // unscaled frame time instead of game time
    bool active = true;
    bool completed = false;
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(std::string_view name);
    Tween& SetDelay(float seconds);
    // Runs (delay included) in real seconds, whatever the time scale.
    Tween& SetRealTime(bool realTime = true);
    Tween& OnStep(std::function<void(float value)> callback);
    Tween& OnComplete(std::function<void()> callback);
    // Stops where it is; with complete, jumps to the end and runs the completion.
    void Kill(bool complete = false);
    bool IsActive() const { return state_ && state_->active; }
    bool IsComplete() const { return state_ && state_->completed; }

    // Awaiting a tween waits until it is no longer active.
    WaitAwaiter operator co_await() const;

private:
    friend struct Tweens;
    std::shared_ptr<TweenState> state_;
    std::function<float(float)> valueOf_;  // eased progress -> reported value
};

struct Tweens {
    // `target` ties the tween to an object's life (optional).
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                       const Object* target = nullptr);
    static Tween Move(Transform& transform, glm::vec3 to, float duration);
    static Tween MoveLocal(Transform& transform, glm::vec3 to, float duration);
    static Tween Scale(Transform& transform, glm::vec3 to, float duration);
    static int ActiveCount();
};

class TweenManager {
public:
    void Add(std::shared_ptr<TweenState> state) { tweens_.push_back(std::move(state)); }
    // Game-time tweens advance by dt, real-time ones by unscaledDt.
    void Update(float dt, float unscaledDt);
    void KillAll();
    int ActiveCount() const;

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace marimo
