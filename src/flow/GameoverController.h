#pragma once
// Ends the run when no marimo is left. Watches in real time (0.1 s), so it goes on while the
// game is paused. At game over: the game freezes, the screen shows with the best score from
// when this run started (and its badge when this run beat it), the stored "highscore" becomes
// the larger of it and this run's score, and "e_game_over" is logged. Retry reloads the play
// scene.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "flow/RunHighscore.h"

namespace marimo {

class AudioObject;
class GameObject;
class Text;

class GameoverController : public Component {
public:
    static constexpr const char* HIGHSCORE_KEY = RunHighscore::KEY;
    static constexpr const char* HIGHSCORE_FORMAT = "HIGHSCORE {0}";
    static constexpr const char* PLAY_SCENE = "MainScene";
    static constexpr float UPDATE_FREQUENCY = 0.1f;  // real seconds between checks

    std::shared_ptr<AudioObject> sfx;  // editor: may be unset
    Ref<GameObject> gameOverScreen;    // editor: inactive until game over
    Ref<Text> highscoreText;           // editor: on that screen
    Ref<GameObject> newBestBadge;      // editor: on that screen, shown for a new best; optional

    // Bound to the game-over screen's retry button.
    void _OnClickRetry();

    bool IsGameOver() const { return gameOver_; }
    const RunHighscore& Highscore() const { return highscore_; }

protected:
    // A play scene without a score manager is refused here (std::logic_error).
    void Start() override;

private:
    Routine GameoverCheckRoutine();
    static bool AnyMarimoLeft();

    bool gameOver_ = false;
    RunHighscore highscore_;
};

}  // namespace marimo
