#pragma once
// The title scene "Title": a little meadow with the squad hopping about under the tilted camera,
// the game's name in big rounded letters, the best score, the start button (offered after the
// title screen's delay), the settings button and, when a best run is kept, "watch best run"
// (off, with a line saying why, when that run was played on another build). Its look and texts are designer data
// (TitleSceneData, from assets/data/title.json).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"

namespace marimo {

class DataNode;
class World;
struct FlowData;
struct PauseMenuData;

struct TitleSceneData {
    struct Member {
        std::string sprite;
        glm::vec2 position{0.0f};
        float scale = 1.0f;
        float hopDelay = 0.0f;
    };

    Color backgroundColor = Color::White();
    std::string groundSprite;
    float groundTileSize = 1.0f;
    glm::vec2 groundSize{0.0f};
    float cameraTilt = 0.0f;
    float cameraSize = 1.0f;
    std::vector<Member> squad;
    std::vector<std::string> logoLines;
    int logoFontSize = 0;
    float logoLineSpacing = 0.0f;
    glm::vec2 logoPosition{0.0f};
    Color logoColor = Color::White();
    Color logoOutlineColor = Color::White();
    float logoOutline = 0.0f;
    std::string tagline;
    int taglineFontSize = 0;
    std::string startLabel;
    glm::vec2 startButtonSize{0.0f};
    glm::vec2 startButtonPosition{0.0f};
    std::string bestFormat;  // "BEST {0}"
    int bestFontSize = 0;
    glm::vec2 bestPosition{0.0f};
    std::string highScoreKey;
    // "Watch best run": the button, and the line under it when the best run is from another
    // build (texts for another version, other data, the other target).
    std::string watchBestLabel;
    glm::vec2 watchButtonSize{0.0f};
    glm::vec2 watchButtonPosition{0.0f};
    std::string watchOtherVersion, watchOtherData, watchOtherTarget;
    int watchNoteFontSize = 0;
    glm::vec2 watchNotePosition{0.0f};

    static TitleSceneData Read(const DataNode& node, const LoadContext& context = {});
};

class TitleScene {
public:
    static constexpr const char* NAME = "Title";
    static void Build(World& world, const TitleSceneData& data, const FlowData& flow, const PauseMenuData& menu);
};

}  // namespace marimo
