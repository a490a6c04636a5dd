#pragma once
// Colours a sprite by the state of a marimo's action machine: each frame the renderer takes
// stateColors[n], n being the state's number (None 0, Rest 1, Action 2, MoveForAction 3).
//
// The marimo lives outside the combat core, so it tells its state through ActionStateSource;
// `actor` is the unit that implements it.

#include <cstddef>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Actor;
class SpriteRenderer;

// Implemented by the unit whose action machine is shown.
class ActionStateSource {
public:
    virtual ~ActionStateSource() = default;
    // The numeric value of the action machine's current state.
    virtual int ActionStateValue() const = 0;
};

class ActionStateDisplayer : public Component {
public:
    // One colour per action state.
    static constexpr std::size_t ACTION_STATE_COUNT = 4;

    // Editor fields.
    Ref<Actor> actor;                // must implement ActionStateSource
    std::vector<Color> stateColors;  // ACTION_STATE_COUNT colours
    Ref<SpriteRenderer> renderer;

protected:
    // A wrong set-up switches the display off and throws std::invalid_argument naming the
    // object and the field, so the log says what to fix.
    void Start() override;
    void Update() override;

private:
    void Fail(const std::string& what);
};

}  // namespace marimo
