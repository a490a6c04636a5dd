/*
 * Keeps the menu's open state, the clock and the visible layer in step. Keys, buttons and the move
 * to the background all end in Open, Close or Leave. In Pause mode Open saves the time scale and
 * Close puts it back; in Settings mode neither touches it. Open and Close do nothing when the menu
 * is already in that state.
 */
#include "flow/PauseMenu.h"

#include "audio/AudioManager.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"

namespace marimo {

struct PauseMenuAccess {
    static void Reset() { PauseMenu::current_ = {}; }
};
static const ClassReset pauseMenuReset([] { PauseMenuAccess::Reset(); });

void PauseMenu::OnEnable() {
    current_ = this;
}

void PauseMenu::OnDisable() {
    // Cleared only if it still points here, so a menu enabled since then keeps its place.
    if (current_.Get() == this) current_ = {};
    // A menu that goes away while open (a scene load) hands the clock back.
    if (open_) {
        open_ = false;
        if (mode == Mode::Pause) Time::SetTimeScale(resumeTimeScale_);
    }
}

void PauseMenu::Update() {
    // Escape (Back) toggles; read on real frames, as game time is stopped while open.
    if (overlay_.isOpen && overlay_.isOpen()) {
        if (Input::GetKeyDown(Key::Escape) && overlay_.close) overlay_.close();
        // Returns whether or not a key was pressed, so the menu under an open overlay sees neither
        // Escape nor P.
        return;
    }
    if (mode == Mode::Settings) {
        // Escape can close the settings but not open them.
        if (open_ && Input::GetKeyDown(Key::Escape)) Close();
        return;
    }
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P)) {
        if (open_)
            Close();
        else
            Open();
    }
}

void PauseMenu::OnApplicationPause(bool paused) {
    if (paused && mode == Mode::Pause) Open();
}

void PauseMenu::Open() {
    // A second Open, say from going to the background while paused, would save the menu's own 0 as
    // the scale to resume, and Close would then leave the game frozen.
    if (open_) return;
    open_ = true;
    if (mode == Mode::Pause) {
        resumeTimeScale_ = Time::TimeScale();
        Time::SetTimeScale(0.0f);
    }
    onOpened.Invoke();
    Show(true);
}

void PauseMenu::Close() {
    if (!open_) return;
    open_ = false;
    if (mode == Mode::Pause) Time::SetTimeScale(resumeTimeScale_);
    if (auto* audio = AudioManager::Instance()) audio->SaveAllPreferences();
    Show(false);
}

void PauseMenu::Show(bool shown) {
    if (CanvasGroup* g = group.Get()) {
        g->SetAlpha(shown ? 1.0f : 0.0f);
        g->SetInteractable(shown);
        g->SetBlocksRaycasts(shown);
    }
}

void PauseMenu::Leave(const std::string& scene) {
    if (auto* audio = AudioManager::Instance()) audio->SaveAllPreferences();
    // The new scene starts with the clock running.
    open_ = false;
    // With open_ already false, OnDisable will not put the remembered scale over this 1 when the
    // old scene goes.
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene(scene);
}

}  // namespace marimo
