#pragma once
// Moves its screen element (its RectTransform's anchored position) between two points and back,
// or one way over and over, on a curve that rises `arc` halfway; in real time, so a picture
// moves while the game is stopped.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace marimo {

class PictureMotion : public Component {
public:
    glm::vec2 from{0.0f}, to{0.0f};
    float period = 1.0f;  // real seconds of one glide there and back
    float phase = 0.0f;   // 0 to 1: where in the glide it starts
    bool loop = false;    // one way, starting over at `from`
    float arc = 0.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float t_ = 0.0f;
};

}  // namespace marimo
