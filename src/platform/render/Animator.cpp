/*
 * Runs a state machine over animation clips: parameters set by game code decide which transition
 * is taken, and the current state's clip poses the object. SetController resets everything tied to
 * the graph and prepares the transitions of each state. Each Advance then moves the time, fires
 * the events passed, takes at most one transition and poses. Event operations run in the middle of
 * this and may call Play, so state_ is compared again after they return.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/AnimationSystem.h"

namespace marimo {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Events of one advance beyond this many are dropped (a huge step over a tiny looping clip).
constexpr int MAX_EVENTS_PER_STEP = 256;

}  // namespace

// Registering here is what gets this animator advanced each frame by the AnimationSystem.
void Animator::Awake() { AnimationSystem::Install(gameObject().GetWorld()).Register(*this); }

// Only the flag is reset here; the default state is entered by the next Advance.
void Animator::OnEnable() {
    // Coming back on starts over; the first enable keeps a state played while building.
    if (enabledBefore_) started_ = false;
    enabledBefore_ = true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Validation comes before any member changes, so a throw leaves the animator on its old
    // controller.
    if (controller) controller->Validate();
    controller_ = std::move(controller);
    values_.clear();
    if (controller_)
        for (auto& p : controller_->parameters) values_[p.name] = {p.type, p.defaultValue};
    // Must follow the filling of values_, because the choices keep pointers to its entries. Map
    // nodes do not move, so the pointers hold until values_ is cleared again.
    BuildChoices();
    // Bindings recognise their clip by address, and a new clip could reuse the address of a freed
    // one.
    bindings_ = AnimationBindings{};
    // The old state belonged to the previous controller, which may be gone by now.
    state_ = nullptr;
    stateTime_ = 0.0f;
    started_ = false;
}

// Finds a parameter for writing, or returns null after a warning. The type must match, except that
// a Bool call also accepts a trigger, so SetBool can set or clear one.
Animator::Value* Animator::FindValue(const std::string& name, AnimatorParameterType type, const char* call) {
    auto it = values_.find(name);
    std::string problem;
    if (it == values_.end())
        problem = "parameter '" + name + "' does not exist";
    else if (it->second.type != type && !(type == AnimatorParameterType::Bool && it->second.type == AnimatorParameterType::Trigger))
        problem = "parameter '" + name + "' is a " + TypeName(it->second.type) + ", not a " + TypeName(type);
    if (problem.empty()) return &it->second;
    // The key joins call and name, so SetFloat and SetBool on the same bad name warn once each.
    std::string key = std::string(call) + ":" + name;
    if (!warned_[key]) {
        warned_[key] = true;
        Log::Warning(std::string("Animator.") + call + " on '" + gameObject().Name() + "': " + problem);
    }
    return nullptr;
}

const Animator::Value* Animator::FindValue(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = FindValue(name, AnimatorParameterType::Float, "SetFloat")) v->value = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = FindValue(name);
    return v ? v->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    // All parameter types share one float, so integers are exact only up to 16777216 in magnitude;
    // 16777217 reads back as 16777216.
    if (Value* v = FindValue(name, AnimatorParameterType::Int, "SetInteger")) v->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = FindValue(name);
    return v ? static_cast<int>(std::lround(v->value)) : 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = FindValue(name, AnimatorParameterType::Bool, "SetBool")) v->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    const Value* v = FindValue(name);
    return v && v->value != 0.0f;
}
void Animator::SetTrigger(const std::string& name) {
    if (Value* v = FindValue(name, AnimatorParameterType::Trigger, "SetTrigger")) v->value = 1.0f;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = FindValue(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->value = 0.0f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = FindValue(name);
    return v && v->type == AnimatorParameterType::Trigger && v->value != 0.0f;
}

void Animator::BindEvent(const std::string& functionName, std::function<void()> operation) {
    events_[functionName] = Binding{std::move(operation), nullptr, false};
}

void Animator::BindEvent(const std::string& functionName, Component& owner, std::function<void()> operation) {
    // The flag tells a binding whose owner was destroyed from one that never had an owner, as both
    // hold an empty reference.
    events_[functionName] = Binding{std::move(operation), Ref<Component>(owner), true};
}

void Animator::UnbindEvent(const std::string& functionName) {
    auto it = events_.find(functionName);
    if (it != events_.end()) events_.erase(it);
}

const std::string& Animator::CurrentStateName() const {
    // Gives the returned reference something lasting to point to while no state is active.
    static const std::string none;
    return state_ ? state_->name : none;
}

// Not wrapped for looping clips: 3 seconds into a 2 second clip gives 1.5. Without a clip the
// length counts as 1, so the result equals the seconds.
float Animator::NormalizedTime() const {
    float length = state_ && state_->clip ? state_->clip->length : 1.0f;
    return stateTime_ / length;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(state) : nullptr;
    if (!s)
        throw std::invalid_argument("Animator.Play on '" + gameObject().Name() + "': no state '" + state + "'" +
                                    (controller_ ? " in controller '" + controller_->name + "'" : " (no controller)"));
    // Keeps the next Advance from replacing this state with the default one.
    started_ = true;
    float length = s->clip ? s->clip->length : 1.0f;
    // A start of 0.5 in a 2 second clip enters at 1 second; negative starts are raised to 0.
    Enter(s, std::max(0.0f, normalizedTime) * length);
}

void Animator::Enter(const AnimatorState* state, float time) {
    state_ = state;
    stateTime_ = time;
    Pose();
    // Includes events placed exactly at the entry time. Later steps leave out their start, so such
    // an event does not fire again on the next one. This comes last because an operation may
    // itself play another state.
    FireEvents(time, time, true);
}

void Animator::Pose() {
    if (!state_ || !state_->clip) return;
    const AnimationClip& clip = *state_->clip;
    // A looping clip wraps (5 seconds in a 2 second clip poses at 1), while one that does not loop
    // holds its final pose.
    float t = clip.loop ? std::fmod(stateTime_, clip.length) : std::min(stateTime_, clip.length);
    // fmod keeps the sign, so time run backwards needs a shift: -0.5 in a looping 2 second clip
    // poses at 1.5.
    if (t < 0.0f) t += clip.length;
    clip.Apply(gameObject(), t, bindings_);
}

// Collects the events between from and to, sorts them by time and calls them. The end is included
// and the start only on request, so consecutive steps share no event. Nothing fires when time runs
// backwards.
void Animator::FireEvents(float from, float to, bool includeFrom) {
    if (!state_ || !state_->clip || state_->clip->events.empty() || to < from) return;
    const AnimationClip& clip = *state_->clip;
    const float length = clip.length;
    std::vector<std::pair<float, const std::string*>> due;
    for (const AnimationEvent& e : clip.events) {
        // An event placed beyond the clip's end fires at the end instead of being lost.
        float at = std::clamp(e.time, 0.0f, length);
        if (!clip.loop) {
            if ((includeFrom ? at >= from : at > from) && at <= to) due.emplace_back(at, &e.functionName);
            continue;
        }
        // Occurrences at k * length + at, k >= 0, within the step.
        double k0 = includeFrom ? std::ceil((from - at) / length) : std::floor((from - at) / length) + 1.0;
        double k1 = std::floor((to - at) / length);
        for (double k = std::max(0.0, k0); k <= k1 && due.size() < MAX_EVENTS_PER_STEP; k += 1.0)
            due.emplace_back(static_cast<float>(k * length + at), &e.functionName);
    }
    // Occurrences were gathered event by event, so the sort puts them in time order across loops;
    // equal times keep the clip's order.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    const AnimatorState* firing = state_;
    for (auto& [time, name] : due) {
        CallEvent(*name);
        if (state_ != firing) break;  // an event switched the state: the rest belong to the old clip
    }
}

void Animator::CallEvent(const std::string& functionName) {
    auto it = events_.find(functionName);
    if (it != events_.end() && it->second.owned && !it->second.owner) return;  // its component is gone
    if (it == events_.end() || !it->second.operation) {
        std::string key = "event:" + functionName;
        if (!warned_[key]) {
            warned_[key] = true;
            Log::Warning("Animator on '" + gameObject().Name() + "': no operation bound for animation event '" +
                         functionName + "'");
        }
        return;
    }
    auto operation = it->second.operation;  // the operation may rebind itself
    try {
        // A standard exception is logged here, so one failing operation stops neither the
        // remaining events nor the step.
        operation();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// Prepares one list per state, in the order of controller_->states, since PickTransition finds the
// list by that index. An any-state transition is copied into each state's list, except that of its
// own target unless canTransitionToSelf is set.
void Animator::BuildChoices() {
    choices_.clear();
    if (!controller_) return;
    auto choice = [this](const AnimatorTransition& t) {
        Choice c{&t, controller_->FindState(t.to), {}};
        for (const AnimatorCondition& condition : t.conditions) {
            auto it = values_.find(condition.parameter);
            // A missing parameter keeps a null entry so that the values stay aligned with the
            // conditions; ConditionsHold then refuses the transition.
            c.values.push_back(it == values_.end() ? nullptr : &it->second);
        }
        return c;
    };
    for (const AnimatorState& state : controller_->states) {
        std::vector<Choice>& list = choices_.emplace_back();
        for (const AnimatorTransition& t : controller_->transitions)
            if (t.from == AnimatorTransition::ANY_STATE && (t.canTransitionToSelf || t.to != state.name))
                list.push_back(choice(t));
        for (const AnimatorTransition& t : controller_->transitions)
            if (t.from == state.name) list.push_back(choice(t));
    }
}

bool Animator::ConditionsHold(const Choice& choice) const {
    const AnimatorTransition& t = *choice.transition;
    // All conditions must hold. Greater and Less are strict, while Equals and NotEqual compare
    // rounded values, so 2.4 equals 2.
    for (size_t i = 0; i < t.conditions.size(); ++i) {
        const AnimatorCondition& c = t.conditions[i];
        const Value* v = choice.values[i];
        if (!v) return false;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v->value != 0.0f; break;
            case AnimatorConditionMode::IfNot: ok = v->value == 0.0f; break;
            case AnimatorConditionMode::Greater: ok = v->value > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v->value < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = std::lround(v->value) == std::lround(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = std::lround(v->value) != std::lround(c.threshold); break;
        }
        if (!ok) return false;
    }
    // A transition with neither conditions nor exit time waits for the end of the clip.
    bool exitTime = t.hasExitTime || t.conditions.empty();
    // An exit time of 0.75 on a 2 second clip opens the transition from 1.5 seconds on. As the
    // normalized time is not wrapped, an exit time above 1 waits for later loops.
    return !exitTime || NormalizedTime() >= (t.hasExitTime ? t.exitTime : 1.0f);
}

const Animator::Choice* Animator::PickTransition() const {
    // Any-state transitions first, then the current state's own, each in the controller's order.
    for (const Choice& c : choices_[static_cast<size_t>(state_ - controller_->states.data())])
        if (ConditionsHold(c)) return &c;
    return nullptr;
}

void Animator::Advance(float dt) {
    if (!controller_ || controller_->states.empty()) return;
    if (!started_) {
        started_ = true;
        // Fires the default state's events at time 0; the same call then goes on to advance by dt.
        Enter(controller_->FindState(controller_->DefaultStateName()), 0.0f);
    }
    if (!state_) return;
    const AnimatorState* before = state_;
    float from = stateTime_;
    // Negative dt counts as 0, and both speeds multiply: 0.1 seconds at 2 and 0.5 advances 0.1.
    stateTime_ += std::max(0.0f, dt) * speed * state_->speed;
    FireEvents(from, stateTime_, false);
    if (state_ != before) return;  // an event played another state
    if (const Choice* c = PickTransition()) {
        // Only triggers read by the chosen transition are used up; others stay set. They are
        // cleared before Enter, so an event fired on entry can set one again for the next step.
        for (Value* v : c->values)
            if (v && v->type == AnimatorParameterType::Trigger) v->value = 0.0f;
        // The new state starts at 0 with no time carried over, and Enter has already posed it,
        // hence the return.
        Enter(c->to, 0.0f);
        return;
    }
    Pose();
}

}  // namespace marimo
