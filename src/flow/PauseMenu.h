#pragma once
// The pause menu's rules: what opens and closes it and what that does to the game. Opened by
// its button, by Escape (Back on a phone) and P, and when the game goes to the background, so
// the player comes back to a paused game instead of a time jump. Opening stops game time and
// remembers the time scale it found (an open ability offer keeps its 0 when the menu closes);
// closing gives it back and saves the sound settings. Restart and quit load their scenes with
// the clock running.
//
// The menu's screen (content/PauseMenuScreen) builds the layer whose group this shows and
// hides, and refreshes its controls when the menu opens.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class CanvasGroup;

class PauseMenu : public Component {
public:
    static PauseMenu* Current() { return current_.Get(); }

    // Pause: the whole menu, opened by the pause button, Escape, P and the background.
    // Settings: the title screen's settings, opened by its button alone; time is left alone.
    enum class Mode { Pause, Settings };

    // Set before enabling.
    Mode mode = Mode::Pause;
    std::string playSceneName, titleSceneName;  // restart and quit load these
    Ref<CanvasGroup> group;                     // the menu's layer: shown and taking presses while open

    Mode GetMode() const { return mode; }

    bool IsOpen() const { return open_; }
    void Open();
    void Close();

    // A screen laid over the menu (the how-to-play pages) takes Escape and P before the menu:
    // while `isOpen` holds, Escape goes to `close` (the top layer only) and P does nothing.
    struct Overlay {
        std::function<bool()> isOpen;
        std::function<void()> close;
    };
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // The clock this menu gives back when it closes, for a layer that closed under it and
    // leaves the game to the menu.
    void SetResumeTimeScale(float timeScale) { resumeTimeScale_ = timeScale; }

    // Raised when "how to play" is pressed; the scene shows the tutorial pages over the menu.
    Event<> onHowToPlay;
    // Raised as the menu opens, before it shows: its screen reads the settings afresh.
    Event<> onOpened;

    void _OnClickResume() { Close(); }
    void _OnClickHowToPlay() { onHowToPlay.Invoke(); }
    void _OnClickRestart() { Leave(playSceneName); }
    void _OnClickQuit() { Leave(titleSceneName); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    friend struct PauseMenuAccess;
    void Leave(const std::string& scene);
    void Show(bool shown);

    static inline Ref<PauseMenu> current_;

    bool open_ = false;
    float resumeTimeScale_ = 1.0f;
    Overlay overlay_;
};

}  // namespace marimo
