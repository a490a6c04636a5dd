/*
 * Each frame advances a clock that wraps at `period`, which must not be 0, and places the element
 * from it; enabling restarts the clock at `phase`.
 */
#include "presentation/PictureMotion.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace marimo {

void PictureMotion::OnEnable() {
    t_ = phase * period;
}

void PictureMotion::Update() {
    // Real time: pictures show while the game is stopped.
    t_ = std::fmod(t_ + Time::UnscaledDeltaTime(), period);
    const float u = t_ / period;
    // The cosine eases there and back: u 0.25 gives k 0.5, u 0.5 gives 1.
    const float k = loop ? u : 0.5f - 0.5f * std::cos(glm::two_pi<float>() * u);
    const glm::vec2 lift{0.0f, arc * std::sin(glm::pi<float>() * k)};
    if (auto* rect = GetComponent<RectTransform>()) rect->SetAnchoredPosition(from + (to - from) * k + lift);
}

}  // namespace marimo
