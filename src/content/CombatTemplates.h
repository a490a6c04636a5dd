#pragma once
// The projectiles the attack methods name (assets/data/projectiles.json): the straight shot
// with its launcher visual, the homing shot and the homing fireball. Each is a template whose
// root carries the Projectile; sprites and trails are children.
//
//   "StraightShot": { "kind": "Straight", "sprite": "shot", "speed": 9, ... }

#include <memory>
#include <string>
#include <vector>

#include "combat/Range.h"
#include "content/EffectTemplates.h"

namespace marimo {

class AudioObject;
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
    // Launcher
    std::string projectile;
    float delay = 0.0f, appearDuration = 0.0f;
    // Straight
    float speed = 0.0f, lifeTime = 1.0f, tickRecycleInterval = 999.0f, radius = 0.2f;
    std::string hitParticle;  // optional template made where the shot ends
    // Homing, Fireball
    float arcHeight = 0.0f;
    // Fireball
    Range::Def blastRadius;
    int damageCount = 1;
    float tickInterval = 0.3f;
    std::shared_ptr<AudioObject> explosionSfx;
    std::string explosionParticle;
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
