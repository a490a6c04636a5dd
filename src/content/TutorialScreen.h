#pragma once
// The tutorial's pages with pictures of what to do, for flow's TutorialManager; when they show
// is flow's TutorialPages' to say. Designer data from assets/data/tutorial.json.
//
// ScreenPicture is the little framed scene a page (or an end screen) shows: sprites and labels
// placed in layer units, some of them gliding back and forth in real time.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"

namespace marimo {

class DataNode;
class GameObject;
class PauseMenu;
class TutorialManager;
class TutorialPages;
class Transform;
class World;

struct ScreenPicture {
    struct Item {
        std::string sprite;  // a sprite, or
        std::string label;   // a text
        glm::vec2 at{0.0f};
        glm::vec2 size{0.0f};
        float rotation = 0.0f;  // degrees, counter-clockwise
        Color color = Color::White();
        bool flip = false;      // mirrored left to right
        int fontSize = 0;       // labels
        bool bold = true;       // labels
        glm::vec2 move{0.0f};   // glides to at + move and back
        float period = 0.0f;    // real seconds of one glide there and back
        float phase = 0.0f;     // 0 to 1: where in the glide it starts
        bool loop = false;      // one way, starting over at `at`, instead of there and back
        float arc = 0.0f;       // rises this much above the straight line halfway
    };
    std::vector<Item> items;

    // An array of items: {"sprite": name} or {"label": text, "fontSize": n}, each with "at" and
    // "size"; optional "rotation", "color", "flip", "bold", and "move" with "period" (and
    // "phase", "loop", "arc"). Unknown fields and wrong types are errors at their path.
    static ScreenPicture Read(const DataNode& items);
    // The items under `parent`, drawn in order.
    static void Build(Transform& parent, const ScreenPicture& picture);
};

struct TutorialData {
    static constexpr const char* FILE_NAME = "data/tutorial.json";

    struct Page {
        std::string title;
        std::string text;
        ScreenPicture picture;
    };

    std::string seenKey;  // the stored setting that says the pages were read through
    int sortingOrder = 0;
    Color backdropColor = Color::Black();
    std::string panelSprite;
    glm::vec2 panelSize{0.0f};
    std::string frameSprite;
    Color frameColor = Color::White();
    glm::vec2 framePosition{0.0f}, frameSize{0.0f};
    int titleFontSize = 0;
    Color titleColor = Color::White();
    float titleY = 0.0f;
    int textFontSize = 0;
    Color textColor = Color::White();
    float textY = 0.0f;
    glm::vec2 textSize{0.0f};
    std::string pageFormat;  // "{0} / {1}"
    int pageFontSize = 0;
    float pageY = 0.0f;
    std::string nextLabel, lastLabel;
    glm::vec2 buttonSize{0.0f};
    float buttonY = 0.0f;
    std::string closeLabel;          // the close control in the page's top-right corner
    glm::vec2 closeSize{0.0f};
    glm::vec2 closePosition{0.0f};   // from the page's centre
    std::vector<Page> pages;  // at least one

    // Reads the "tutorial" object; every field is required. (Button presses sound through the
    // game's one press cue.)
    static TutorialData Read(const DataNode& tutorial, const LoadContext& context = {});
};

// The tutorial's screen: its pages on a layer of their own, above the pause menu's, so they can
// open over it.
class TutorialScreen {
public:
    // The pages' layer for `data` with its TutorialManager; only the first page shows until the
    // manager takes over on its first frame.
    static TutorialManager& BuildPages(World& world, const TutorialData& data);
    // The play scene's keeper of the tutorial (flow/TutorialPages), which builds these pages
    // when it opens them; it listens to `pauseMenu` (may be null) for "how to play".
    static TutorialPages& BuildKeeper(World& world, std::shared_ptr<const TutorialData> data,
                                      PauseMenu* pauseMenu);
};

}  // namespace marimo
