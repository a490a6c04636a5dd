#pragma once
// The end-of-run screens of the play scene with their watchers (flow's GameoverController and
// GameclearController): the game-over screen (this run's score, the best from before it, a
// "new best" badge, Retry) and the clear screen (congratulations, the score, Continue). Each
// screen lies under its watcher's object, hidden until the watcher shows it; Continue removes
// the clear watcher's object and so its screen. Designer data from assets/data/end_screens.json;
// the watchers' sounds come from the flow data. Both screens show the best from when the run
// started and a "new best" badge, which their watchers fill in.
//
// Build them under the play scene's screen layer after the HUD and the offer panel, so they
// draw above both and take every press while shown. Their buttons take presses only after a
// short real-time delay, so a finger still steering when the last marimo falls does not retry.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "content/TutorialScreen.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class CanvasGroup;
class DataNode;
class GameclearController;
class GameoverController;
class Text;
class Transform;
class World;
struct FlowData;

struct EndScreensData {
    static constexpr const char* FILE_NAME = "data/end_screens.json";

    struct Screen {
        std::string title;
        int titleFontSize = 0;
        Color titleColor = Color::White();
        std::string subtitle;  // may be empty
        ScreenPicture picture;
        std::string buttonLabel;
    };

    Color backdropColor = Color::Black();
    std::string panelSprite;
    glm::vec2 panelSize{0.0f};
    Color titleShadowColor = Color::Black();
    glm::vec2 titleShadowOffset{0.0f};
    float titleY = 0.0f;
    int subtitleFontSize = 0;
    float subtitleY = 0.0f;
    glm::vec2 pictureSize{0.0f};
    float pictureY = 0.0f;
    std::string scoreLabel;
    int labelFontSize = 0;
    Color labelColor = Color::White();
    float scoreLabelY = 0.0f;
    std::string scoreFormat;  // "{0:n0}"
    int scoreFontSize = 0;
    Color scoreColor = Color::White();
    float scoreY = 0.0f;
    int highscoreFontSize = 0;
    float highscoreY = 0.0f;
    std::string newBestText;
    std::string highscoreFormat;  // "HIGHSCORE {0}": the best from before the run
    int newBestFontSize = 0;
    Color newBestColor = Color::White();
    glm::vec2 newBestPosition{0.0f};
    float newBestRotation = 0.0f;
    glm::vec2 buttonSize{0.0f};
    float buttonY = 0.0f;
    float popScale = 1.0f;
    float popSeconds = 0.0f;
    float inputDelaySeconds = 0.0f;
    Screen gameOver, gameClear;

    // Reads the "endScreens" object; every field is required. (Button presses sound through
    // the game's one press cue.)
    static EndScreensData Read(const DataNode& endScreens, const LoadContext& context = {});
};

// On each screen's root: when the screen shows, fills in the score, fades the backdrop in, pops
// the panel and holds the buttons back for the input delay, all in real time since the game is
// stopped by then.
class EndScreenView : public Component {
public:
    Ref<Text> scoreText;
    Ref<GameObject> panel;
    Ref<CanvasGroup> group;
    std::string scoreFormat = "{0}";
    float popScale = 1.0f;
    float popSeconds = 0.0f;
    float inputDelaySeconds = 0.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float shown_ = 0.0f;
};

class EndScreens {
public:
    struct Built {
        GameoverController* gameOver = nullptr;
        GameclearController* gameClear = nullptr;
    };
    static Built Build(World& world, Transform& canvasRoot, const EndScreensData& data, const FlowData& flow);
};

}  // namespace marimo
