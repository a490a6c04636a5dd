#pragma once
// The look of the fighting units, put onto their logic templates (the squad's marimo kinds and
// the enemy kinds) as decorations: a soft shadow, the billboarded sprite under the template's
// Body/Visual nodes, the body's animation graph ("moving" hops, "attack" lunges; enemies hop
// as they walk, which their distance-speed curve reads), the leap's graph, a health gauge over
// the unit (for the squad with a cool-down bar under it, shown while a leap recharges), a ring
// on the ground under each marimo so the squad stands out in a crowd, flames on a burning
// unit, and how an enemy looks while a time stop holds it. Looks only: what a unit does (its
// hitbox, what it picks up, what its death leaves) comes whole with its logic template. All of
// it is designer data (assets/data/unit_visuals.json); every unit kind must have its entry.

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/EffectTemplates.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"

namespace marimo {

class DataNode;
class World;

struct UnitVisualsData {
    struct Gauge {
        std::string background, fill;
        glm::vec2 size{0.0f};
        float padding = 0.0f;
        Color fillColor = Color::White();
        glm::vec2 offset{0.0f};  // layer units above the unit
        // Optional bar under the gauge showing a cool-down (the leap's); offset from the gauge.
        struct Timer {
            bool enabled = false;
            std::string background, fill;
            glm::vec2 size{0.0f};
            float padding = 0.0f;
            Color fillColor = Color::White();
            glm::vec2 offset{0.0f};
        } timer;
    };
    // The ring on the ground under each marimo.
    struct Ring {
        std::string sprite;
        float scale = 1.0f;
        Color color = Color::White();
    };
    struct Unit {
        std::string sprite;
        float scale = 1.0f;
        float shadowScale = 1.0f;
        std::string gauge;  // a key of `gauges`
    };
    std::string shadowSprite;
    float shadowAlpha = 0.0f;
    glm::vec2 feetPivot{0.5f, 0.0f};
    float hopLength = 0.5f, hopHeight = 0.2f, hopSquash = 0.9f;
    float attackLength = 0.25f, attackLunge = 0.2f;
    float leapSpin = 360.0f;
    std::map<std::string, Gauge> gauges;
    std::map<std::string, Unit> units;
    std::string buffEffect;          // the effect a buffed marimo glows with (looping emitters)
    std::string burnEffect;          // the flames on a burning unit (looping emitters)
    Ring squadRing;
    TrailData leapTrail;             // the ribbon behind a leaping marimo
    // Where this and its `units` were read, for the errors Apply finds (a unit without its
    // looks, an effect that is not there).
    std::string file, path, unitsPath;

    static UnitVisualsData Read(const DataNode& node, const LoadContext& context = {});
};

class UnitVisuals {
public:
    static constexpr const char* SPRITE = "Sprite";

    // Registers the gauge widget templates ("<key>Gauge") and decorates the template of every
    // unit kind in `unitKinds` (the squad's kinds and the enemies', all registered). A kind
    // without an entry in `units`, or an entry naming no kind, is a DataError naming the kind
    // and the file. The buff glow and the flames are looked up in `effects`; a name it does not
    // hold is a DataError naming it.
    static void Apply(World& world, const UnitVisualsData& data, const std::vector<EffectData>& effects,
                      const std::vector<std::string>& unitKinds);
};

}  // namespace marimo
