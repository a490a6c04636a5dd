/*
 * Builds the state graph and looks things up in it by name. Content code fills it through the Add
 * methods, and Validate then checks that the names used by the default state and the transitions
 * exist. The Find methods return pointers into the vectors, and an Animator keeps such a state
 * pointer while it plays, so states must not be added or removed once the controller is in use.
 */
#include "platform/render/AnimatorController.h"

#include <stdexcept>

namespace marimo {

AnimatorController& AnimatorController::AddParameter(std::string parameterName, AnimatorParameterType type,
                                                     float defaultValue) {
    parameters.push_back({std::move(parameterName), type, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    states.push_back({std::move(stateName), std::move(clip), speed});
    return *this;
}

// Returns the new transition so the caller can fill in conditions and exit time. Finish with the
// reference before adding another transition, since growing the vector can invalidate it.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameterName) const {
    for (auto& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

const std::string& AnimatorController::DefaultStateName() const {
    // A static string gives the returned reference something lasting to refer to when there are no
    // states.
    static const std::string none;
    if (!defaultState.empty()) return defaultState;
    return states.empty() ? none : states.front().name;
}

void AnimatorController::Validate() const {
    const std::string where = "animator controller '" + name + "'";
    if (states.empty()) throw std::invalid_argument(where + " has no states");
    if (!FindState(DefaultStateName()))
        throw std::invalid_argument(where + ": default state '" + DefaultStateName() + "' does not exist");
    for (auto& s : states)
        if (s.clip && !(s.clip->length > 0.0f))
            throw std::invalid_argument(where + ": clip of state '" + s.name + "' has no length");
    for (auto& t : transitions) {
        if (t.from != AnimatorTransition::ANY_STATE && !FindState(t.from))
            throw std::invalid_argument(where + ": transition from unknown state '" + t.from + "'");
        if (!FindState(t.to)) throw std::invalid_argument(where + ": transition to unknown state '" + t.to + "'");
        // Only the parameter's existence is checked, not whether its type suits the condition
        // mode.
        for (auto& c : t.conditions)
            if (!FindParameter(c.parameter))
                throw std::invalid_argument(where + ": transition " + t.from + " -> " + t.to + " uses unknown parameter '" +
                                            c.parameter + "'");
    }
}

}  // namespace marimo
