#pragma once
// Runs an AnimatorController on its object: holds the parameter values, the current state and
// its time, takes transitions and poses the object from the state's clip. It advances once a
// frame after the Update hooks (the AnimationSystem, installed by the first animator), in game
// time unless `unscaledTime` is set.
//
// Animation events call operations bound by name (BindEvent("_PlayStepSound", fn)); an event
// with nothing bound is reported once per name as a warning. An operation bound together with
// its component is skipped once that component is destroyed, so no binding dangles.
// Enabling the animator starts it over in the default state; parameters keep their values.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/AnimatorController.h"

namespace marimo {

class Animator : public Component {
public:
    float speed = 1.0f;
    bool unscaledTime = false;

    // Throws std::invalid_argument (see AnimatorController::Validate) for a broken graph.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // Unknown names (or a name of another type) are warned about and ignored; unknown names
    // read 0 / false.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Stays set until a transition uses it or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    void BindEvent(const std::string& functionName, std::function<void()> operation);
    void BindEvent(const std::string& functionName, Component& owner, std::function<void()> operation);
    // The editor's binding of an event to an operation of a component: BindEvent("_OnDropped",
    // totem, &Totem::_OnDropped).
    template <class T>
        requires std::is_base_of_v<Component, T>
    void BindEvent(const std::string& functionName, T& owner, void (T::*method)()) {
        BindEvent(functionName, static_cast<Component&>(owner), [target = Ref<T>(owner), method] {
            if (T* t = target.Get()) (t->*method)();
        });
    }
    void UnbindEvent(const std::string& functionName);

    // Jumps to a state now. Throws std::invalid_argument naming an unknown state.
    void Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const { return CurrentStateName() == state; }
    float StateTime() const { return stateTime_; }  // seconds in the current state
    float NormalizedTime() const;                   // state time / clip length

    // One step of `dt` seconds (scaled by `speed`): time, events, one transition, pose.
    void Advance(float dt);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Value {
        AnimatorParameterType type;
        float value;
    };
    Value* FindValue(const std::string& name, AnimatorParameterType type, const char* call);
    const Value* FindValue(const std::string& name) const;
    void Enter(const AnimatorState* state, float time);
    void FireEvents(float from, float to, bool includeFrom);
    void CallEvent(const std::string& functionName);
    // A transition as seen from one state, with what it reads found beforehand.
    struct Choice {
        const AnimatorTransition* transition = nullptr;
        const AnimatorState* to = nullptr;
        std::vector<Value*> values;  // per condition; null for a parameter this animator lacks
    };
    void BuildChoices();
    bool ConditionsHold(const Choice& choice) const;
    const Choice* PickTransition() const;
    void Pose();

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, Value, std::less<>> values_;
    struct Binding {
        std::function<void()> operation;
        Ref<Component> owner;
        bool owned = false;
    };
    std::map<std::string, Binding, std::less<>> events_;
    std::map<std::string, bool, std::less<>> warned_;
    // Per state of the controller (by index), the transitions it may take, in the order they are
    // tried: the controller is only read once built, so this is worked out once per controller.
    std::vector<std::vector<Choice>> choices_;
    AnimationBindings bindings_;
    const AnimatorState* state_ = nullptr;
    float stateTime_ = 0.0f;
    bool started_ = false;
    bool enabledBefore_ = false;
};

}  // namespace marimo
