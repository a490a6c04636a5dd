#pragma once
// The play scene's ground: grass tiles over the battlefield rectangle, obstacles (rocks, bushes)
// that agents walk around, decorations that are only looked at, and the nav mesh built from the
// rectangle minus the obstacles' footprints. All of it is designer data (BattlefieldData, from
// assets/data/battlefield.json).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/nav/NavBuildSettings.h"

namespace marimo {

class DataNode;
class GameObject;
class World;

struct BattlefieldData {
    struct Prop {
        std::string sprite;
        glm::vec2 position{0.0f};
        float scale = 1.0f;
        float footprintRadius = 0.0f;  // obstacles only: the circle agents keep out of
    };

    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    std::string groundSprite;
    float groundTileSize = 1.0f;
    int groundSortingOrder = 0;
    Color backgroundColor = Color::White();
    NavBuildSettings nav;
    std::vector<Prop> obstacles;
    std::vector<Prop> decorations;

    // Reads the "battlefield" object. Props must lie inside the rectangle; obstacles must not
    // cover the centre, where the squad starts.
    static BattlefieldData Read(const DataNode& node, const LoadContext& context = {});
};

class Battlefield {
public:
    struct Built {
        GameObject* root = nullptr;
        std::vector<GameObject*> obstacles;
    };
    // Builds the ground and props under one root and the nav mesh (installing navigation when
    // the world has none). Obstacles and decorations turn to face the camera as billboards.
    static Built Build(World& world, const BattlefieldData& data);
};

}  // namespace marimo
