#pragma once
// Templates (prefabs) of the enemies, their loot and the spawner, built from the enemy data
// (enemies.json, items.json, spawner.json): whole, with what shots hit and what a death leaves.
// Their looks are laid on by UnitVisuals:
// sprites and animators go under an enemy's "Body" node (mirrored to face) and "Visual" node,
// whose offset from Body feeds the distance-speed curve (a hop lifts it).
//
// Enemy tree:
//   <kind>   GaugeValue, NavAgent, EnemyActor (team Enemy), ItemDropper, Range (the attack
//            reach), EnemyAutoAttacker, FeedbackController (onDieFeedback: the death puff)
//     Body     _flipBase
//       Visual _distanceSource
//     Hitbox   trigger CircleCollider2D on the hitbox layer (what shots hit)
// Item tree:
//   <kind>   Rigidbody2D (dynamic, damped), trigger CircleCollider2D on the item layer,
//            FeedbackController, Item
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
struct PhysicsLayersData;
struct SpawnerData;

class EnemyTemplates {
public:
    static constexpr const char* SPAWNER = "EnemySpawner";
    static constexpr const char* BODY = "Body";
    static constexpr const char* VISUAL = "Visual";
    static constexpr const char* LOOK = "Look";
    static constexpr const char* HITBOX = "Hitbox";

    // Each kind registers under its own name. The data is copied. Item looks load through the
    // sprite library when something draws; headless, the sprites are kept by name only.
    // Colliders go on the layers `layers` names, which must be defined (Apply) before a
    // template is made.
    static void RegisterItems(World& world, const std::vector<ItemKindData>& items,
                              const PhysicsLayersData& layers);
    // Every kind must have its basic data and attack method resolved (loaded with the lookups).
    static void RegisterEnemies(World& world, const std::vector<EnemyKindData>& enemies,
                                const PhysicsLayersData& layers);
    // Spawns over `field`, the battlefield rectangle.
    static void RegisterSpawner(World& world, const SpawnerData& spawner, const SpawnArea::Field& field);
};

}  // namespace marimo
