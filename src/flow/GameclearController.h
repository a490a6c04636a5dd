#pragma once
// Ends the run once every active totem base is complete. Watches in real time (0.1 s), so it
// goes on while the game is paused; it clears at most once per scene load. Continue removes the
// controller's own object (the clear screen should lie under it) and play goes on.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class AudioObject;
class GameObject;

class GameclearController : public Component {
public:
    static constexpr float UPDATE_FREQUENCY = 0.1f;  // real seconds between checks

    std::shared_ptr<AudioObject> sfx;  // editor: may be unset
    Ref<GameObject> gameClearScreen;   // editor: inactive until game clear

    // Bound to the clear screen's continue button.
    void _OnClickContinue();

    bool IsCleared() const { return cleared_; }

protected:
    void Start() override;

private:
    Routine GameclearCheckRoutine();
    static bool EveryBaseComplete();

    bool cleared_ = false;
};

}  // namespace marimo
