#pragma once
// The play screen's HUD beside what the economy managers show (score, rolling gold, energy,
// squad counters): the level with its progress toward the next one, and the soft plates that
// keep the economy's numbers readable over the grass. Designer data from assets/data/hud.json.
//
// Build it under the play scene's screen layer BEFORE EconomyTemplates::BuildManagers: elements
// draw in the order they were made, so the plates lie under the economy's texts.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "presentation/UISpaceCoordinator.h"
#include "upgrades/blessings/GuideViewer.h"

namespace marimo {

class DataNode;
class GameObject;
class Image;
class LevelManager;
class Text;
class Transform;
class World;

struct PlayHudData {
    static constexpr const char* FILE_NAME = "data/hud.json";

    // A rectangle anchored at one point of the screen (its pivot is the same point).
    struct Placement {
        glm::vec2 anchor{0.5f};
        glm::vec2 position{0.0f};
        glm::vec2 size{0.0f};
    };
    struct Plate {
        std::string sprite;
        Placement place;
        Color color = Color::White();
    };
    struct Level {
        Placement place;
        std::string plateSprite;
        Color plateColor = Color::White();
        std::string icon;
        glm::vec2 iconPosition{0.0f}, iconSize{0.0f};
        int fontSize = 0;
        Color textColor = Color::White();
        glm::vec2 textPosition{0.0f}, textSize{0.0f};
        std::string format;     // "LV {0}"
        std::string topFormat;  // at the top level, where nothing more is counted
        int firstLevelNumber = 1;  // the number shown for level 0
        glm::vec2 gaugePosition{0.0f}, gaugeSize{0.0f};
        std::string gaugeBackSprite, gaugeFillSprite;
        Color gaugeFillColor = Color::White();
        float popScale = 1.0f;    // the plate's size right after a level-up
        float popSeconds = 0.0f;  // real seconds back to its size
    };

    // The blessing buttons along the bottom and the guide above them (built by UpgradeTemplates).
    struct BlessingRow {
        glm::vec2 buttonSize{0.0f};
        float rowY = 0.0f;          // the buttons' centres, from the screen's centre
        float spacing = 0.0f;       // between two buttons' centres
        std::string cooltimeSprite;  // darkens the button while it cools down (round, as the button)
        Color cooltimeColor = Color::Black();
        std::string disabledSprite;  // laid over the picture while the blessing cannot be bought
        Color disabledColor = Color::Black();
        std::string priceSprite;     // the tag under the picture
        glm::vec2 priceSize{0.0f}, pricePosition{0.0f};
        int priceFontSize = 0;
        Color priceColor = Color::White();
        std::string goldIcon, energyIcon;  // by the price: which of the two it costs
        glm::vec2 priceIconSize{0.0f}, priceIconPosition{0.0f}, priceTextPosition{0.0f}, priceTextSize{0.0f};
        std::string fullText;        // on the buttons a full squad blocks
        std::string fullSprite;
        glm::vec2 fullSize{0.0f}, fullPosition{0.0f};
        int fullFontSize = 0;
        Color fullColor = Color::White();
        std::string guideSprite;
        float guideWidth = 0.0f;
        float guideBottom = 0.0f;    // the guide grows upward from here, over the row
        GuideViewer::Def guide;  // "guidePadding", "guideMinHeight"
        int guideFontSize = 0;
        Color guideColor = Color::Black();
    };
    // The offer's ability card, laid out in the card's own layer units from its centre, and
    // what it says when no marimo of the squad gains from it.
    struct AbilityCard {
        std::string cardSprite;
        glm::vec2 cardSize{0.0f};
        HorizontalLayoutGroup::Def row;  // "spacing" between two cards; centred by the offer
        glm::vec2 rowSize{0.0f};   // the row's area, at the screen's centre
        int titleFontSize = 0;
        glm::vec2 titlePosition{0.0f}, titleSize{0.0f};
        Color titleColor = Color::Black();
        glm::vec2 iconPosition{0.0f}, iconSize{0.0f};
        int descFontSize = 0;
        glm::vec2 descPosition{0.0f}, descSize{0.0f};
        Color descColor = Color::Black();
        std::string notInSquadText;
        int notInSquadFontSize = 0;
        Color notInSquadColor = Color::Black();
        std::string notInSquadSprite;
        Color notInSquadPlateColor = Color::White();
        glm::vec2 notInSquadPosition{0.0f}, notInSquadSize{0.0f};
    };
    // Screen labels over the world (a base's counters, the arrows to bases) stay out of the
    // HUD's rows: these bands, in layer units from the top and the bottom of the screen.
    struct WorldLabels : UIScreenBands {
        // Under a base's counters while it waits: the squad must rest there for its gold.
        std::string restSprite;
        glm::vec2 restPosition{0.0f}, restSize{0.0f};  // from the counters' centre
        std::string restIcon;
        glm::vec2 restIconPosition{0.0f}, restIconSize{0.0f};  // from the hint's centre, as the text
        std::string restText;
        int restFontSize = 0;
        Color restColor = Color::Black();
        glm::vec2 restTextPosition{0.0f}, restTextSize{0.0f};
    };

    std::vector<Plate> plates;
    Level level;
    BlessingRow blessingRow;
    AbilityCard abilityCard;
    WorldLabels worldLabels;

    // Reads the "hud" object; every field is required.
    static PlayHudData Read(const DataNode& hud, const LoadContext& context = {});
};

// Shows LevelManager::Current(): the level number and a gauge filled with the pickups counted
// since the last level-up over those the next one needs. Refreshed after each frame; the plate
// pops on a level-up in real time, so it shows while the offer holds the game.
class LevelProgressView : public Component {
public:
    Ref<Text> text;
    Ref<Image> fill;
    Ref<GameObject> pop;
    std::string format = "{0}";
    std::string topFormat = "{0}";
    int firstLevelNumber = 1;
    float popScale = 1.0f;
    float popSeconds = 0.0f;

    // Progress from the last threshold to the next, 0 to 1; 1 at the top level.
    static float Progress01(const LevelManager& level);
    // Whether no further pickups are counted.
    static bool AtTopLevel(const LevelManager& level);

protected:
    void LateUpdate() override;

private:
    int shownLevel_ = -1;
    int shownPoint_ = -1;
    float popLeft_ = 0.0f;
};

class PlayHud {
public:
    // The plates and the level display under `canvasRoot`.
    static LevelProgressView& Build(World& world, Transform& canvasRoot, const PlayHudData& data);
};

}  // namespace marimo
