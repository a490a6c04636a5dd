#pragma once
// The pause menu's screen in the play scene: resume, the music and effects volumes with their
// switches (the audio manager's stored settings), how to play, restart and quit to the title;
// on the title, the settings. What opening and closing do is the menu's own (flow/PauseMenu).
// The menu's layer sits above the HUD and the offer, so it takes every press.
//
// Its look and texts are designer data (PauseMenuData, from assets/data/pause_menu.json).

#include <string>

#include <glm/glm.hpp>

#include "flow/PauseMenu.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Button;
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

// The menu's screen: the layer with its rows, the opening button on the HUD (the pause icon, or
// the title's labelled settings button), and this component beside the menu's rules on the
// layer's root, which keeps the volume bars and the switches showing the stored settings.
class PauseMenuScreen : public Component {
public:
    // Builds the menu's layer (hidden), its opening button on the layer `hud`, and the menu on
    // the layer's root; returns the menu. Pause mode needs the play and title scenes registered.
    static PauseMenu& Build(World& world, Transform& hud, const PauseMenuData& data,
                            PauseMenu::Mode mode = PauseMenu::Mode::Pause);

    Slider* MusicSlider() const { return musicSlider_.Get(); }
    Slider* EffectsSlider() const { return effectsSlider_.Get(); }
    Button* MusicSwitch() const { return musicSwitch_.Get(); }
    Button* EffectsSwitch() const { return effectsSwitch_.Get(); }
    Button* PauseButton() const { return pauseButton_.Get(); }

private:
    // The volumes and switches as the settings hold them.
    void Refresh();
    void RefreshSwitchLabels();
    // The next language in the settings' cycle (the system's, then each table); the title is
    // built again in it.
    void _OnClickLanguage();
    void ShowSwitch(Button* sw, Text* label, bool on) const;

    PauseMenuData data_;
    Ref<Slider> musicSlider_, effectsSlider_;
    Ref<Button> musicSwitch_, effectsSwitch_, pauseButton_;
    Ref<Text> musicSwitchLabel_, effectsSwitchLabel_;
    Ref<Button> batterySwitch_, flashesSwitch_;
    Ref<Text> batterySwitchLabel_, flashesSwitchLabel_;
    Ref<Button> largerTextSwitch_;
    Ref<Text> largerTextSwitchLabel_;
    Ref<Button> vibrationSwitch_;
    Ref<Text> vibrationSwitchLabel_;
};

}  // namespace marimo
