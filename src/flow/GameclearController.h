#pragma once
// Ends the run once every active totem base is complete and its last totem has landed (so that
// totem's score is in). Watches in real time (0.1 s), so it goes on while the game is paused; it
// clears at most once per scene load. At the clear the screen shows the best from when the run
// started (with its badge when this run beat it) and the best is stored as at game over.
// Continue removes the controller's own object (the clear screen should lie under it) and play
// goes on.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "flow/RunHighscore.h"

namespace marimo {

class AudioObject;
class GameObject;
class Text;

class GameclearController : public Component {
public:
    static constexpr float UPDATE_FREQUENCY = 0.1f;  // real seconds between checks

    std::shared_ptr<AudioObject> sfx;  // editor: may be unset
    Ref<GameObject> gameClearScreen;   // editor: inactive until game clear
    Ref<Text> highscoreText;           // editor: on that screen; optional
    Ref<GameObject> newBestBadge;      // editor: on that screen, shown for a new best; optional

    // Bound to the clear screen's continue button.
    void _OnClickContinue();

    bool IsCleared() const { return cleared_; }
    const RunHighscore& Highscore() const { return highscore_; }

protected:
    void Start() override;

private:
    Routine GameclearCheckRoutine();
    static bool EveryBaseComplete();

    bool cleared_ = false;
    RunHighscore highscore_;
};

}  // namespace marimo
