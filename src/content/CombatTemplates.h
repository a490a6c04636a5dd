#pragma once
// The projectiles the attack methods name (assets/data/projectiles.json): the straight shot
// with its launcher visual, the homing shot and the homing fireball. Each is a template whose
// root carries the Projectile; sprites and trails are children.
//
//   "StraightShot": { "kind": "Straight", "sprite": "shot", "speed": 9, ... }

#include <memory>
#include <string>
#include <vector>

#include "combat/HomingFireballAttack.h"
#include "combat/HomingProjectile.h"
#include "combat/ProjectileObject.h"
#include "combat/ProjectileVisualizer.h"
#include "combat/Range.h"
#include "content/EffectTemplates.h"

namespace marimo {

class DataNode;
struct PhysicsLayersData;
class LoadContext;
class SoundCueLibrary;
class World;

struct ProjectileData {
    enum class Kind { Launcher, Straight, Homing, Fireball };
    std::string name;
    Kind kind = Kind::Straight;
    std::string sprite;
    float scale = 1.0f;
    float lift = 0.0f;  // drawn this high above the ground
    int sortingOrder = 0;
    TrailData trail;
    // The root's component takes the Def of its kind whole; a Fireball takes both homing Defs.
    ProjectileVisualizer::Def launcher;  // Launcher
    ProjectileObject::Def straight;      // Straight
    float radius = 0.2f;                 // Straight: the hit circle
    HomingProjectile::Def homing;        // Homing, Fireball: the flight, its arc from "arcHeight"
    HomingFireballAttack::Def fireball;  // Fireball: the burn
    Range::Def blastRadius;              // Fireball
};

class CombatTemplates {
public:
    // Reads the "projectiles" object. Launchers must name a projectile of the same file.
    // Explosion cues resolve through the context's sound cues.
    static std::vector<ProjectileData> Read(const DataNode& projectiles, const LoadContext& context);
    // Registers every projectile under its name. Particle templates they name must be
    // registered, and the layers defined, by the time a projectile is made. Straight shots
    // stand on the shot layer.
    static void Register(World& world, const std::vector<ProjectileData>& projectiles,
                         const PhysicsLayersData& layers);
};

}  // namespace marimo
