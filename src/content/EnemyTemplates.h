#pragma once
// Templates (prefabs) of the enemies, their loot and the spawner, built from the enemy data
// (enemies.json, items.json, spawner.json). Visuals of the enemies are left to the scene:
// sprites and animators go under an enemy's "Body" node (mirrored to face) and "Visual" node,
// whose offset from Body feeds the distance-speed curve (a hop lifts it).
//
// Enemy tree:
//   <kind>   GaugeValue, NavAgent, EnemyActor (team Enemy), ItemDropper, Range (the attack
//            reach), EnemyAutoAttacker
//     Body     _flipBase
//       Visual _distanceSource
// Item tree:
//   <kind>   Rigidbody2D (dynamic, damped), trigger CircleCollider2D, FeedbackController, Item
//     Look     SpriteRenderer (the random look and tilt)
// Spawner:
//   EnemySpawner  AutoEnemyGenerator
//
// Load the data in this order so each file's names can be checked against the templates
// already there: items, then enemies (their drops), then the spawner (its kinds).

#include <vector>

#include "enemies/SpawnArea.h"

namespace marimo {

class World;
struct EnemyKindData;
struct ItemKindData;
struct SpawnerData;

class EnemyTemplates {
public:
    static constexpr const char* SPAWNER = "EnemySpawner";
    static constexpr const char* BODY = "Body";
    static constexpr const char* VISUAL = "Visual";
    static constexpr const char* LOOK = "Look";

    // Each kind registers under its own name. The data is copied. Item looks load through the
    // sprite library when something draws; headless, the sprites are kept by name only.
    static void RegisterItems(World& world, const std::vector<ItemKindData>& items);
    // Every kind must have its basic data and attack method resolved (loaded with the lookups).
    static void RegisterEnemies(World& world, const std::vector<EnemyKindData>& enemies);
    // Spawns over `field`, the battlefield rectangle.
    static void RegisterSpawner(World& world, const SpawnerData& spawner, const SpawnArea::Field& field);
};

}  // namespace marimo
