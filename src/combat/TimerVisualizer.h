#pragma once
// Shows a Timer as a filling image: after each frame the active object is shown exactly while
// the linked timer runs, and the image's fill follows its progress. Without a linked timer or
// an image it does nothing; the active object must be set when both are.

#include <optional>

#include "combat/Timer.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Image;

class TimerVisualizer : public Component {
public:
    // Editor fields.
    Ref<Image> _filledImage;
    Ref<GameObject> _activeObject;

    // The timer to show (a shared handle: the visualizer sees the same timer).
    void SetLink(Timer timer) { linked_ = std::move(timer); }

protected:
    void LateUpdate() override;

private:
    std::optional<Timer> linked_;
};

}  // namespace marimo
