/*
 * Polls the totem bases in a coroutine begun by Start, then freezes the game and shows the clear
 * screen; the continue button lifts the freeze.
 */
#include "flow/GameclearController.h"

#include "audio/AudioObject.h"
#include "economy/TotemBase.h"
#include "flow/AnalyticsManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace marimo {

void GameclearController::Start() { StartRoutine(GameclearCheckRoutine()); }

bool GameclearController::EveryBaseComplete() {
    const auto& bases = TotemBase::ActiveInstances();
    // With no base the loop below would find nothing incomplete and report a win at once.
    if (bases.empty()) return false;
    for (TotemBase* base : bases)
        if (base->CurrentTotemCount() != base->MaxTotemCount()) return false;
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
    AnalyticsManager::Event("e_game_clear");
}

void GameclearController::_OnClickContinue() {
    // The time scale is static state, so destroying this object would not restore it.
    Time::SetTimeScale(1.0f);
    World::Current().Destroy(&gameObject());
}

}  // namespace marimo
