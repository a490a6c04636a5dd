#pragma once
// The state graph an Animator runs: parameters, states with clips, and transitions on
// parameter conditions, triggers and exit time. A shared asset: built once (in content code),
// then only read.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/AnimationClip.h"

namespace marimo {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // bools and triggers: non-zero = true
};

enum class AnimatorConditionMode {
    If,        // bool true / trigger set
    IfNot,     // bool false
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr const char* ANY_STATE = "Any State";

    std::string from;  // a state name or ANY_STATE
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state (1 = one clip length)
    bool canTransitionToSelf = false;  // for ANY_STATE transitions
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: the state holds still
    float speed = 1.0f;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // tried in order, any-state ones first
    std::string defaultState;                     // empty = the first state

    AnimatorController& AddParameter(std::string parameterName, AnimatorParameterType type, float defaultValue = 0.0f);
    AnimatorController& AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    AnimatorTransition& AddTransition(std::string from, std::string to);

    const AnimatorState* FindState(const std::string& stateName) const;
    const AnimatorParameter* FindParameter(const std::string& parameterName) const;
    const std::string& DefaultStateName() const;

    // Throws std::invalid_argument naming the controller and the state or parameter a
    // transition refers to that does not exist, or when there are no states.
    void Validate() const;
};

}  // namespace marimo
