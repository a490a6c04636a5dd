#pragma once
// What a player sees over a run played back: a "replay" tag, a progress bar, the speed
// (1x, 2x, 4x: a tap changes it), a line while the run's beginning is skipped, and at the end a
// panel with the way back to the title. Its look and texts are designer data (the "playback"
// section of assets/data/playback.json).
//
// It lives over the scenes (kept across loads) and takes no part in the game's own input: its
// group neither blocks nor takes presses, so the recording's presses reach the game under it
// as they did. The player's own presses come to HitAt from the playback instead.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/assets/LoadContext.h"

namespace marimo {

class DataNode;
class Image;
class Text;
class World;

struct PlaybackOverlayData {
    static constexpr const char* FILE_NAME = "data/playback.json";

    std::vector<int> speeds;  // steps per step at each tap, the first at the start
    int skipSpeed = 1;        // while the run's beginning is passed over
    int fontSize = 0;
    Color panelColor = Color::White();
    Color textColor = Color::White();
    glm::vec2 stripPosition{0.0f}, stripSize{0.0f};  // the panel under the tag, bar and speed
    glm::vec2 barPosition{0.0f}, barSize{0.0f};
    glm::vec2 tagPosition{0.0f};
    glm::vec2 speedButtonPosition{0.0f}, speedButtonSize{0.0f};
    glm::vec2 skippingPosition{0.0f};
    glm::vec2 endPanelPosition{0.0f}, endPanelSize{0.0f};
    glm::vec2 backButtonPosition{0.0f}, backButtonSize{0.0f};
    std::string tagLabel, speedFormat, skippingLabel, endedLabel, backLabel;  // texts

    static PlaybackOverlayData Read(const DataNode& playback, const LoadContext& context = {});  // DataError naming file and field
};

class PlaybackOverlay : public Component {
public:
    enum class Hit { None, Speed, Back };

    // Made kept across scene loads, drawn over every scene.
    static PlaybackOverlay& Build(World& world, const PlaybackOverlayData& data);

    void Show(float progress01, int speed, bool skipping, bool ended);
    // What a press at `canvas` (InputCapture's canvas units) lands on; Back only once the run
    // has `ended`.
    Hit HitAt(glm::dvec2 canvas, bool ended) const;

private:
    PlaybackOverlayData data_;
    Ref<Image> fill_;
    Ref<Text> speedText_;
    Ref<GameObject> skipping_, endPanel_;
};

}  // namespace marimo
