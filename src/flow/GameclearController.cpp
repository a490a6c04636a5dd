/*
 * Polls the totem bases from a routine and, once all are complete, freezes the game, shows the
 * clear screen and stores the score. The starting best is read before the routine begins, so the
 * screen compares with the record this run set out to beat. The routine ends after one clear, and
 * the continue button restarts the clock.
 */
#include "flow/GameclearController.h"

#include "audio/AudioObject.h"
#include "economy/ScoreManager.h"
#include "economy/TotemBase.h"
#include "flow/AnalyticsManager.h"
#include "flow/GameoverController.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace marimo {

void GameclearController::Start() {
    highscore_.ReadAtRunStart();
    StartRoutine(GameclearCheckRoutine());
}

bool GameclearController::EveryBaseComplete() {
    const auto& bases = TotemBase::ActiveInstances();
    // Without this check a scene with no active base would pass the loop and clear at once.
    if (bases.empty()) return false;
    // A full count is not enough: with 3 of 3 totems and the last still falling, the run goes on.
    for (TotemBase* base : bases)
        if (base->CurrentTotemCount() != base->MaxTotemCount() || !base->AllTotemsLanded()) return false;
    return true;
}

Routine GameclearController::GameclearCheckRoutine() {
    do {
        co_await Wait::RealSeconds(UPDATE_FREQUENCY);
    } while (!EveryBaseComplete());

    cleared_ = true;
    Time::SetTimeScale(0.0f);
    if (GameObject* screen = gameClearScreen.Get()) screen->SetActive(true);
    if (sfx) sfx->Play();
    if (Text* text = highscoreText.Get())
        text->SetText(Format(GameoverController::HIGHSCORE_FORMAT, {highscore_.PreviousBest()}));
    // Without a score there is no best to store (a test slice); the game always has one.
    if (const ScoreManager* s = ScoreManager::Current()) {
        // The badge compares with the best held since the start, which Store leaves alone.
        if (GameObject* badge = newBestBadge.Get()) badge->SetActive(highscore_.IsNewBest(s->Score()));
        highscore_.Store(s->Score());
    }
    AnalyticsManager::Event("e_game_clear");
}

void GameclearController::_OnClickContinue() {
    Time::SetTimeScale(1.0f);
    World::Current().Destroy(&gameObject());
}

}  // namespace marimo
