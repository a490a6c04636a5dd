#pragma once
// The pause menu of the play scene: resume, the music and effects volumes with their switches
// (the audio manager's stored settings), how to play, restart and quit to the title.
//
// Opened by its pause button, by Escape (Back on a phone), and when the game goes to the
// background, so the player comes back to a paused game instead of a time jump. Opening stops
// game time and remembers the time scale it found (an open ability offer keeps its 0 when the
// menu closes). The menu's layer sits above the HUD and the offer, so it takes every press.
//
// Its look and texts are designer data (PauseMenuData, from assets/data/pause_menu.json).

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace marimo {

class Button;
class CanvasGroup;
class DataNode;
class Slider;
class Text;
class Transform;
class World;

struct PauseMenuData {
    int sortingOrder = 50;
    std::string panelSprite;
    glm::vec2 panelSize{0.0f};
    glm::vec2 settingsPanelSize{0.0f};  // the title's settings
    std::string title;
    int titleFontSize = 0;
    int fontSize = 0;
    Color textColor = Color::White();    // titles and labels on the panel
    Color sliderColor = Color::White();  // the volume bars' fill
    std::string sliderKnobSprite;        // the knob at the bar's value
    glm::vec2 sliderKnobSize{0.0f};
    std::string switchOnSprite, switchOffSprite;  // a switch's face follows its state
    glm::vec2 buttonSize{0.0f};
    float rowSpacing = 0.0f;
    std::string resumeLabel, howToPlayLabel, restartLabel, quitLabel;
    std::string musicLabel, effectsLabel, onLabel, offLabel;
    std::string settingsTitle, settingsButtonLabel, backLabel;
    std::string languageLabel, languageSystemLabel;  // the title's settings: which language
    std::string batterySaverLabel, reducedFlashesLabel, largerTextLabel, vibrationLabel;  // comfort switches
    glm::vec2 settingsButtonSize{0.0f};
    glm::vec2 settingsButtonPosition{0.0f};  // from the bottom-right corner
    std::string pauseButtonSprite;
    glm::vec2 pauseButtonSize{0.0f};
    glm::vec2 pauseButtonPosition{0.0f};  // from the top-right corner of the screen layer
    std::string playSceneName, titleSceneName;

    // Reads the "pauseMenu" object; every field is required.
    static PauseMenuData Read(const DataNode& node, const LoadContext& context = {});
};

class PauseMenu : public Component {
public:
    static PauseMenu* Current() { return current_.Get(); }

    // Pause: the whole menu, opened by the pause button, Escape and the background.
    // Settings: only the volume rows and a back button (the title screen's settings), opened by
    // its button alone; time is left alone.
    enum class Mode { Pause, Settings };

    // Builds the menu's layer (hidden), its opening button on the layer `hud` (the pause icon,
    // or a labelled settings button), and the menu component on the layer's root.
    static PauseMenu& Build(World& world, Transform& hud, const PauseMenuData& data, Mode mode = Mode::Pause);

    Mode GetMode() const { return mode_; }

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

    void _OnClickResume() { Close(); }
    void _OnClickHowToPlay();
    void _OnClickRestart();
    void _OnClickQuit();

    Slider* MusicSlider() const { return musicSlider_.Get(); }
    Slider* EffectsSlider() const { return effectsSlider_.Get(); }
    Button* MusicSwitch() const { return musicSwitch_.Get(); }
    Button* EffectsSwitch() const { return effectsSwitch_.Get(); }
    Button* PauseButton() const { return pauseButton_.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    friend struct PauseMenuAccess;
    void Leave(const std::string& scene);
    void RefreshSwitchLabels();
    // The next language in the settings' cycle (the system's, then each table); the title is
    // built again in it.
    void _OnClickLanguage();
    Button* BatterySaverSwitch() const { return batterySwitch_.Get(); }
    Button* ReducedFlashesSwitch() const { return flashesSwitch_.Get(); }
    void ShowSwitch(Button* sw, Text* label, bool on) const;

    static inline Ref<PauseMenu> current_;

    PauseMenuData data_;
    Mode mode_ = Mode::Pause;
    Ref<CanvasGroup> group_;
    Ref<Slider> musicSlider_, effectsSlider_;
    Ref<Button> musicSwitch_, effectsSwitch_, pauseButton_;
    Ref<Text> musicSwitchLabel_, effectsSwitchLabel_;
    Ref<Button> batterySwitch_, flashesSwitch_;
    Ref<Text> batterySwitchLabel_, flashesSwitchLabel_;
    Ref<Button> largerTextSwitch_;
    Ref<Text> largerTextSwitchLabel_;
    Ref<Button> vibrationSwitch_;
    Ref<Text> vibrationSwitchLabel_;
    bool open_ = false;
    float resumeTimeScale_ = 1.0f;
    Overlay overlay_;
};

}  // namespace marimo
