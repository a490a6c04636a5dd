#pragma once
// Which physics layers the game's colliders stand on and which pairs of layers meet
// (assets/data/physics_layers.json). Only the listed pairs make contacts: a shot passes over
// marimos and coins, a coin never bumps an enemy.
//
//   { "physicsLayers": { "shot": "Shot", "hitbox": "Hitbox", "item": "Item",
//                        "meet": [ ["Shot", "Hitbox"], ["Item", "Interactor"] ] } }
//
// The marimos' volumes stand on "Interactor" (SquadTemplates::VOLUME_LAYER), the layer the art
// names, which always exists as "Default" does; a pair in "meet" may name those two and the
// three above.

#include <string>
#include <utility>
#include <vector>
#include "platform/assets/LoadContext.h"

namespace marimo {

class DataNode;

struct PhysicsLayersData {
    static constexpr const char* FILE_NAME = "data/physics_layers.json";
    static constexpr const char* SECTION = "physicsLayers";
    std::string shot;    // straight shots
    std::string hitbox;  // the circle on each enemy that shots hit
    std::string item;    // coins and other loot
    std::vector<std::pair<std::string, std::string>> meet;

    // The "physicsLayers" section. A pair naming a layer not above is refused at its path.
    static PhysicsLayersData Read(const DataNode& node, const LoadContext& context = {});
    // Defines the layers (class-wide, as project settings are) and sets the matrix: the listed
    // pairs meet, every other pair among "Default", the volume layer and these never does.
    void Apply() const;
    // Every layer in the order Apply defines them: "Default", shot, hitbox, item, the volume's.
    std::vector<std::string> Names() const;
};

}  // namespace marimo
