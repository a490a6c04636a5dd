/*
 * Runs the title as one coroutine that starts the music, hides the start button and shows it after
 * the delay.
 */
#include "flow/TitleScreen.h"

#include "audio/AudioObject.h"
#include "platform/core/World.h"

namespace marimo {

void TitleScreen::Start() { StartRoutine(ShowStartRoutine()); }

Routine TitleScreen::ShowStartRoutine() {
    if (bgm) bgm->Play();
    if (GameObject* button = startButton.Get()) button->SetActive(false);
    co_await Wait::Seconds(delayTime);
    if (GameObject* button = startButton.Get()) button->SetActive(true);
}

void TitleScreen::_OnClickStart() {
    GameObject* button = startButton.Get();
    // The button's own active flag is the gate: a click during the delay does nothing.
    if (!button || !button->ActiveSelf()) return;
    World::Current().LoadScene(PLAY_SCENE);
}

}  // namespace marimo
