/*
 * Runs timed changes of a value. A factory function makes a shared state, adds it to the current
 * world's manager and returns a Tween that points at the same state, so setters chained after it
 * still take effect before the first step. On an update, Advance uses up the delay, moves the
 * elapsed time on, eases the progress and calls apply, then the step callback, then completion.
 * Ending is a flag in the shared state: Kill, a dead target and a throwing callback all clear it,
 * and Update drops such states after its walk.
 */
#include "platform/core/Tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace marimo {
namespace {

// Turns one tweeny easing type into a plain function by running it from 0 to 1, so that the eases
// fit one table of function pointers.
template <class E>
float Run(float t) {
    return E::template run<float>(t, 0.0f, 1.0f);
}

using te = tweeny::easing;
// Names match exactly, case included. The Back and Elastic curves leave the range 0..1 on their
// way, so a tweened value can pass its end for a while.
const std::pair<std::string_view, EaseFunction> kEases[] = {
    {"Linear", Run<decltype(te::linear)>},
    {"InQuad", Run<decltype(te::quadraticIn)>},
    {"OutQuad", Run<decltype(te::quadraticOut)>},
    {"InOutQuad", Run<decltype(te::quadraticInOut)>},
    {"InCubic", Run<decltype(te::cubicIn)>},
    {"OutCubic", Run<decltype(te::cubicOut)>},
    {"InOutCubic", Run<decltype(te::cubicInOut)>},
    {"InQuart", Run<decltype(te::quarticIn)>},
    {"OutQuart", Run<decltype(te::quarticOut)>},
    {"InOutQuart", Run<decltype(te::quarticInOut)>},
    {"InQuint", Run<decltype(te::quinticIn)>},
    {"OutQuint", Run<decltype(te::quinticOut)>},
    {"InOutQuint", Run<decltype(te::quinticInOut)>},
    {"InSine", Run<decltype(te::sinusoidalIn)>},
    {"OutSine", Run<decltype(te::sinusoidalOut)>},
    {"InOutSine", Run<decltype(te::sinusoidalInOut)>},
    {"InExpo", Run<decltype(te::exponentialIn)>},
    {"OutExpo", Run<decltype(te::exponentialOut)>},
    {"InOutExpo", Run<decltype(te::exponentialInOut)>},
    {"InCirc", Run<decltype(te::circularIn)>},
    {"OutCirc", Run<decltype(te::circularOut)>},
    {"InOutCirc", Run<decltype(te::circularInOut)>},
    {"InBounce", Run<decltype(te::bounceIn)>},
    {"OutBounce", Run<decltype(te::bounceOut)>},
    {"InOutBounce", Run<decltype(te::bounceInOut)>},
    {"InElastic", Run<decltype(te::elasticIn)>},
    {"OutElastic", Run<decltype(te::elasticOut)>},
    {"InOutElastic", Run<decltype(te::elasticInOut)>},
    {"InBack", Run<decltype(te::backIn)>},
    {"OutBack", Run<decltype(te::backOut)>},
    {"InOutBack", Run<decltype(te::backInOut)>},
};

}  // namespace

// A linear search. A tween does it when its ease is set and keeps the pointer, while Ease repeats
// it on each call.
EaseFunction FindEase(std::string_view name) {
    for (auto& [n, f] : kEases)
        if (n == name) return f;
    std::string known;
    for (auto& [n, f] : kEases) known += (known.empty() ? "" : ", ") + std::string(n);
    throw std::invalid_argument("Unknown ease '" + std::string(name) + "'; known: " + known);
}

float Ease(std::string_view name, float t) { return FindEase(name)(std::clamp(t, 0.0f, 1.0f)); }

Tween& Tween::SetEase(std::string_view name) {
    // A default-made Tween has no state, and the setters then do nothing; here not even an unknown
    // name throws.
    if (state_) state_->ease = FindEase(name);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_) state_->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (state_) state_->realTime = realTime;
    return *this;
}

Tween& Tween::OnStep(std::function<void(float value)> callback) {
    if (state_) {
        // Copied into the callback, because the Tween itself may be gone when a step runs. A Float
        // tween from 10 to 20 reports 12.5 at eased progress 0.25; the other kinds have no
        // converter and report the progress itself.
        auto valueOf = valueOf_;
        state_->onStep = [callback = std::move(callback), valueOf](float eased) {
            callback(valueOf ? valueOf(eased) : eased);
        };
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (state_) state_->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!state_ || !state_->active) return;
    // Cleared before the callbacks, so a Kill made from inside them returns at once and Advance
    // does not complete the tween a second time.
    state_->active = false;
    if (complete) {
        state_->elapsed = state_->duration;
        if (state_->apply) state_->apply(1.0f);
        state_->completed = true;
        if (state_->onComplete) state_->onComplete();
    }
}

WaitAwaiter Tween::operator co_await() const {
    // The wait holds the state, not the Tween, so it outlives a temporary. A Tween without state
    // ends the wait at once.
    auto state = state_;
    return Wait::Until([state] { return !state || !state->active; });
}

namespace {
Tween Make(float duration, std::function<void(float)> apply, std::function<float(float)> valueOf,
           const Object* target) {
    auto state = std::make_shared<TweenState>();
    // A negative duration counts as 0, which completes in the first step after the delay.
    state->duration = std::max(0.0f, duration);
    state->ease = FindEase("OutQuad");
    state->apply = std::move(apply);
    if (target) {
        // A token can still be asked about the target after the target is gone. hasTarget tells a
        // tween without a target from one whose target has died.
        state->target = target->Token();
        state->hasTarget = true;
    }
    World::Current().Tweens().Add(state);
    Tween t(state);
    return t;
}
}  // namespace

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter, const Object* target) {
    auto valueOf = [from, to](float e) { return from + (to - from) * e; };
    Tween t = Make(duration, [setter = std::move(setter), valueOf](float e) { setter(valueOf(e)); }, valueOf, target);
    t.valueOf_ = valueOf;
    return t;
}

Tween Tweens::Move(Transform& transform, glm::vec3 to, float duration) {
    // A Ref as well as the target token: Kill with complete calls apply without the check that
    // Advance makes, so the object may be gone by then.
    Ref<GameObject> obj(transform.gameObject());
    // Taken at the call, not when a delay ends: an object moved during the delay jumps back here
    // at the first step.
    glm::vec3 from = transform.Position();
    return Make(
        duration,
        [obj, from, to](float e) {
            if (auto* o = obj.Get()) o->transform().SetPosition(from + (to - from) * e);
        },
        nullptr, &transform.gameObject());
}

// Both ends are relative to the parent, so the path follows a parent that moves; Move heads for a
// fixed world point.
Tween Tweens::MoveLocal(Transform& transform, glm::vec3 to, float duration) {
    Ref<GameObject> obj(transform.gameObject());
    glm::vec3 from = transform.LocalPosition();
    return Make(
        duration,
        [obj, from, to](float e) {
            if (auto* o = obj.Get()) o->transform().SetLocalPosition(from + (to - from) * e);
        },
        nullptr, &transform.gameObject());
}

Tween Tweens::Scale(Transform& transform, glm::vec3 to, float duration) {
    Ref<GameObject> obj(transform.gameObject());
    glm::vec3 from = transform.LocalScale();
    return Make(
        duration,
        [obj, from, to](float e) {
            if (auto* o = obj.Get()) o->transform().SetLocalScale(from + (to - from) * e);
        },
        nullptr, &transform.gameObject());
}

int Tweens::ActiveCount() { return World::Current().Tweens().ActiveCount(); }

namespace {
void Advance(TweenState& s, float dt) {
    if (s.hasTarget && !s.target.Alive()) {
        s.active = false;
        return;
    }
    float step = dt;
    if (s.delay > 0.0f) {
        // What the delay leaves of the step counts for the tween: a delay of 0.03 s and a step of
        // 0.05 s give 0.02 s of elapsed time in the same update.
        float used = std::min(s.delay, step);
        s.delay -= used;
        if (s.delay > 0.0f) return;
        step -= used;
    }
    s.elapsed = std::min(s.duration, s.elapsed + step);
    // A duration of 0 is taken as finished, which avoids 0 / 0.
    float progress = s.duration > 0.0f ? s.elapsed / s.duration : 1.0f;
    float eased = s.ease ? s.ease(progress) : progress;
    // Lands exactly on the end value, whatever rounding the curve has at 1.
    if (progress >= 1.0f) eased = 1.0f;
    if (s.apply) s.apply(eased);
    if (s.onStep) s.onStep(eased);
    // Asked again because apply or onStep may have killed the tween.
    if (progress >= 1.0f && s.active) {
        s.active = false;
        s.completed = true;
        if (s.onComplete) s.onComplete();
    }
}
}  // namespace

void TweenManager::Update(float gameDt, float unscaledDt) {
    // Fixed before the walk: a tween added by a callback first moves in the next update.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copies the shared pointer, because a callback that adds a tween can make the vector
        // reallocate.
        auto s = tweens_[i];
        if (!s->active) continue;
        // A stopped clock holds game-time tweens; one of no length would complete in it.
        if (!s->realTime && !(gameDt > 0.0f)) continue;
        // A throwing callback ends its own tween (uncompleted) and spares the others.
        try {
            Advance(*s, s->realTime ? unscaledDt : gameDt);
        } catch (...) {
            s->active = false;
            Log::Exception(std::current_exception());
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& s) { return !s->active; }),
                  tweens_.end());
}

void TweenManager::KillAll() {
    // Marked as well as dropped, so Tween handles and waiting routines see that they have ended.
    // No completion callback runs.
    for (auto& s : tweens_) s->active = false;
    tweens_.clear();
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& s) { return s->active; }));
}

}  // namespace marimo
