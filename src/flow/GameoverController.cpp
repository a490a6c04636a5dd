/*
 * Polls for living squad members from a routine and, when none is found, freezes the game, shows
 * the end screen and stores the score. The score manager is demanded both at the start and at the
 * end, so a badly built scene fails early. The retry button restarts the clock and loads the play
 * scene.
 */
#include "flow/GameoverController.h"

#include <stdexcept>

#include "audio/AudioObject.h"
#include "combat/Actor.h"
#include "economy/ScoreManager.h"
#include "flow/AnalyticsManager.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "squad/MarimoActor.h"

namespace marimo {

namespace {

ScoreManager& RequiredScore(const GameoverController& c) {
    ScoreManager* score = ScoreManager::Current();
    if (!score)
        throw std::logic_error("GameoverController on \"" + c.gameObject().Name() + "\" needs a ScoreManager in the scene");
    return *score;
}

}  // namespace

void GameoverController::Start() {
    RequiredScore(*this);
    highscore_.ReadAtRunStart();
    StartRoutine(GameoverCheckRoutine());
}

// The actor's type alone decides; health is not asked. An empty registry counts as defeat, so the
// squad must be registered before the first check, 0.1 real seconds after the start.
bool GameoverController::AnyMarimoLeft() {
    for (Actor* actor : Actor::CurrentActiveInstances())
        if (dynamic_cast<MarimoActor*>(actor)) return true;
    return false;
}

Routine GameoverController::GameoverCheckRoutine() {
    do {
        co_await Wait::RealSeconds(UPDATE_FREQUENCY);
    } while (AnyMarimoLeft());

    gameOver_ = true;
    Time::SetTimeScale(0.0f);
    if (GameObject* screen = gameOverScreen.Get()) screen->SetActive(true);
    if (sfx) sfx->Play();
    const int score = RequiredScore(*this).Score();
    // The text shows the old best, not this run's score: with 120 stored and a score of 150 it
    // reads "HIGHSCORE 120", the badge lights and 150 is stored.
    if (Text* text = highscoreText.Get()) text->SetText(Format(HIGHSCORE_FORMAT, {highscore_.PreviousBest()}));
    if (GameObject* badge = newBestBadge.Get()) badge->SetActive(highscore_.IsNewBest(score));
    highscore_.Store(score);
    AnalyticsManager::Event("e_game_over");
}

void GameoverController::_OnClickRetry() {
    Time::SetTimeScale(1.0f);
    World::Current().LoadScene(PLAY_SCENE);
}

}  // namespace marimo
