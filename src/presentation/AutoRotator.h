#pragma once
// Spins its object about the depth axis at `_torque` degrees per second of game time, from a
// random starting angle (so a row of decorations does not turn in step).

#include "platform/core/Component.h"

namespace marimo {

class AutoRotator : public Component {
public:
    float _torque = 0.0f;  // degrees per second

    float Angle() const { return r; }

protected:
    void Awake() override;
    void Update() override;

private:
    float r = 0.0f;  // degrees
};

}  // namespace marimo
