/*
 * Turns the projectile data into checked records and registers one world template for each. Read
 * picks the allowed fields by kind and fills the Defs that kind uses; Register wraps each record
 * in a factory; the factory calls Build whenever a projectile is made. Launchers refer to their
 * projectile by name, so the order of entries in the data does not matter. Sound cues are looked
 * up during Read, so they must be in the context before it runs.
 */
#include "content/CombatTemplates.h"

#include <set>

#include "audio/AudioObject.h"
#include "audio/SoundCueLibrary.h"
#include "combat/DataReferences.h"
#include "combat/HomingFireballAttack.h"
#include "combat/HomingProjectile.h"
#include "combat/ProjectileObject.h"
#include "combat/ProjectileVisualizer.h"
#include "combat/Range.h"
#include "content/PhysicsLayers.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace marimo {

namespace {

// The match is exact and case-sensitive. The kind is read ahead of the other fields because it
// decides which of them are allowed.
ProjectileData::Kind ReadKind(const DataNode& n) {
    auto k = n.Get<std::string>("kind");
    if (k == "Launcher") return ProjectileData::Kind::Launcher;
    if (k == "Straight") return ProjectileData::Kind::Straight;
    if (k == "Homing") return ProjectileData::Kind::Homing;
    if (k == "Fireball") return ProjectileData::Kind::Fireball;
    n.Child("kind").Fail("unknown kind \"" + k + "\" (Launcher, Straight, Homing or Fireball)");
}

// A particle template this file names: refused at the load checks, naming its place, when no
// such template is registered by then.
Template ParticleTemplate(const DataNode& n, std::string_view field, const LoadContext& context) {
    ReadName(n, field);  // the file's own wording for an empty name
    return TemplateNamed(n.Child(field), context);
}

// The flight's arc, a half sine: up to `arcHeight` at the middle of the flight, down at the end.
Curve HalfSineArc(float arcHeight) {
    // With an arcHeight of 3 the keys are 0 at the start, 3 at progress 0.5 and 0 at progress 1.
    // An arcHeight of 0 makes the keys zero throughout, which is a flat flight.
    return Curve({{0.0f, 0.0f, 2.0f * arcHeight, 2.0f * arcHeight},
                  {0.5f, arcHeight, 0.0f, 0.0f},
                  {1.0f, 0.0f, -2.0f * arcHeight, -2.0f * arcHeight}});
}

// The visible part: a sprite lying flat under the root, lifted to its flight height.
GameObject& Visual(World& w, GameObject& parent, const ProjectileData& d) {
    GameObject& v = w.CreateObject("Visual", &parent.transform());
    // Up from the ground is negative z: a lift of 0.5 puts the sprite at z -0.5.
    v.transform().SetLocalPosition({0.0f, 0.0f, -d.lift});
    // The scale sits on this child alone, so it changes the picture but not what is on the root,
    // such as a straight shot's hit circle.
    v.transform().SetLocalScale(glm::vec3(d.scale));
    auto& sr = v.AddComponent<SpriteRenderer>();
    sr.SetSprite(SpriteLibrary::Get(d.sprite));
    sr.SetSortingOrder(d.sortingOrder);
    return v;
}

// Returns null for a disabled trail, and the callers then leave the projectile's trail field
// unset. Both callers pass the visual child, so the trail starts at the lifted sprite and not at
// the root on the ground.
TrailRenderer* AddTrail(GameObject& on, const TrailData& t, int order) {
    if (!t.enabled) return nullptr;
    auto& trail = on.AddComponent<TrailRenderer>();
    t.ApplyTo(trail, order);
    return &trail;
}

GameObject& Build(World& w, const ProjectileData& d, const std::string& shotLayer) {
    // Stays open until the function returns, and so spans the assignments made after a component
    // is added, such as _heightBase, _rotateBase and trail.
    World::ConstructionScope scope(w);
    GameObject& root = w.CreateObject(d.name);
    switch (d.kind) {
    case ProjectileData::Kind::Launcher: {
        Visual(w, root, d);
        // A launcher is a picture with a ProjectileVisualizer: it gets no body, collider or trail.
        root.AddComponentWith<ProjectileVisualizer>(d.launcher);
        break;
    }
    case ProjectileData::Kind::Straight: {
        GameObject& v = Visual(w, root, d);
        auto& body = root.AddComponent<Rigidbody2D>();
        // A kinematic body is moved by its velocity or by code, not by forces, and the trigger
        // below reports overlaps without pushing what it meets.
        body.SetBodyType(BodyType::Kinematic);
        auto& hit = root.AddComponent<CircleCollider2D>();
        hit.SetIsTrigger(true);
        hit.SetRadius(d.radius);
        hit.SetLayer(shotLayer);  // it meets enemies' hitboxes only
        auto& shot = root.AddComponentWith<ProjectileObject>(d.straight);
        if (TrailRenderer* t = AddTrail(v, d.trail, d.sortingOrder)) shot._trail = t;
        break;
    }
    case ProjectileData::Kind::Homing:
    case ProjectileData::Kind::Fireball: {
        // Root on the ground path; Height lifts along the arc; Rotate turns to the flight.
        GameObject& height = w.CreateObject("Height", &root.transform());
        // Rotate hangs below Height, not the other way round, so that turning the sprite to the
        // flight does not swing the arc's offset with it.
        GameObject& rotate = w.CreateObject("Rotate", &height.transform());
        GameObject& v = Visual(w, rotate, d);
        HomingProjectile* shot = nullptr;
        if (d.kind == ProjectileData::Kind::Fireball) {
            // The Range is added first, because the fireball attack is pointed at it below. Both
            // sit on the root.
            auto& blast = root.AddComponentWith<Range>(d.blastRadius);
            auto& fire = root.AddComponentWith<HomingFireballAttack>([&d](HomingFireballAttack& f) {
                // HomingFireballAttack has two Def bases, one for the flight and one for the burn.
                // Each cast picks the base to fill, and leaving one out would leave that half at
                // its defaults.
                static_cast<HomingProjectile::Def&>(f) = d.homing;
                static_cast<HomingFireballAttack::Def&>(f) = d.fireball;
            });
            fire.range = &blast;
            shot = &fire;
        } else {
            // Either branch sets `shot`, so the wiring of height, rotation and trail below serves
            // both kinds.
            shot = &root.AddComponentWith<HomingProjectile>(d.homing);
        }
        shot->_heightBase = &height;
        shot->_rotateBase = &rotate;
        if (TrailRenderer* t = AddTrail(v, d.trail, d.sortingOrder)) shot->trail = t;
        break;
    }
    }
    return root;
}

}  // namespace

std::vector<ProjectileData> CombatTemplates::Read(const DataNode& projectiles, const LoadContext& context) {
    std::vector<ProjectileData> out;
    std::set<std::string> names;
    // Names are gathered in a pass of their own so that a launcher may name a projectile that
    // comes later in the data.
    for (const auto& [name, node] : projectiles.Members()) names.insert(name);
    for (const auto& [name, n] : projectiles.Members()) {
        ProjectileData d;
        d.name = name;
        d.kind = ReadKind(n);
        d.sprite = ReadSpriteName(n, "sprite");
        d.scale = ReadFloatIn(n, "scale", 0.01f, 20.0f);
        d.lift = ReadFloatIn(n, "lift", 0.0f, 20.0f);
        d.sortingOrder = ReadIntIn(n, "sortingOrder", -1000, 1000);
        switch (d.kind) {
        case ProjectileData::Kind::Launcher: {
            n.CheckFields({"kind", "sprite", "scale", "lift", "sortingOrder", "projectile", "delay", "appearDuration"});
            const std::string projectile = ReadName(n, "projectile");
            // The set holds the launcher's own name as well, so the second test is what keeps it
            // from naming itself.
            if (!names.count(projectile) || projectile == name)
                n.Child("projectile").Fail("names no other projectile of this file");
            d.launcher._projectile = {projectile};
            d.launcher._delay = ReadFloatIn(n, "delay", 0.0f, 10.0f);
            d.launcher._appearDuration = ReadFloatIn(n, "appearDuration", 0.0f, 10.0f);
            break;
        }
        case ProjectileData::Kind::Straight:
            n.CheckFields({"kind", "sprite", "scale", "lift", "sortingOrder", "speed", "lifeTime", "tickRecycleInterval",
                           "radius", "hitParticle", "trail"});
            d.straight._speed = ReadFloatIn(n, "speed", 0.01f, 200.0f);
            d.straight._lifeTime = ReadFloatIn(n, "lifeTime", 0.01f, 30.0f);
            d.straight._tickRecycleInterval = ReadFloatIn(n, "tickRecycleInterval", 0.01f, 1000.0f);
            d.radius = ReadFloatIn(n, "radius", 0.01f, 10.0f);
            // Optional: without the field the Def keeps its default.
            if (n.Has("hitParticle")) d.straight._onDestroyParticlePrefab = ParticleTemplate(n, "hitParticle", context);
            d.trail = TrailData::Read(n, "trail");
            break;
        case ProjectileData::Kind::Homing:
        case ProjectileData::Kind::Fireball: {
            // The two kinds share the flight's fields; a fireball allows five more, for the blast
            // and its effects. A new field has to be added to the list of each kind that reads it.
            if (d.kind == ProjectileData::Kind::Homing)
                n.CheckFields({"kind", "sprite", "scale", "lift", "sortingOrder", "speed", "arcHeight", "trail"});
            else
                n.CheckFields({"kind", "sprite", "scale", "lift", "sortingOrder", "speed", "arcHeight", "trail",
                               "blastRadius", "damageCount", "tickInterval", "explosionSfx", "explosionParticle"});
            d.homing._speed = ReadFloatIn(n, "speed", 0.01f, 200.0f);
            d.homing._heightPerProgress01 = HalfSineArc(ReadFloatIn(n, "arcHeight", 0.0f, 20.0f));
            d.trail = TrailData::Read(n, "trail");
            if (d.kind == ProjectileData::Kind::Fireball) {
                d.blastRadius.range = ReadFloatIn(n, "blastRadius", 0.01f, 50.0f);
                d.fireball._damageCount = ReadIntIn(n, "damageCount", 0, 100);
                d.fireball._tickInterval = ReadFloatIn(n, "tickInterval", 0.01f, 10.0f);
                if (n.Has("explosionSfx")) {
                    auto cue = ReadName(n, "explosionSfx");
                    // The cue is looked up here and now, so a wrong name is refused at load and
                    // not at the first explosion. The particle below goes through ParticleTemplate
                    // instead.
                    d.fireball._explosionSfx = context.Find<AudioObject>(cue);
                    if (!d.fireball._explosionSfx) n.Child("explosionSfx").Fail("no sound cue named \"" + cue + "\"");
                }
                if (n.Has("explosionParticle"))
                    d.fireball._explosionParticlePrefab = ParticleTemplate(n, "explosionParticle", context);
            }
            break;
        }
        }
        out.push_back(std::move(d));
    }
    return out;
}

void CombatTemplates::Register(World& world, const std::vector<ProjectileData>& projectiles,
                               const PhysicsLayersData& layers) {
    for (const ProjectileData& p : projectiles) {
        // Each factory gets its own copy of the record, held by shared_ptr: copies of the lambda
        // share it, and it outlives the caller's vector. Later changes to that vector do not reach
        // the templates.
        auto shared = std::make_shared<ProjectileData>(p);
        // The layer is captured by value for the same reason. Build receives it for each kind but
        // uses it for straight shots only.
        world.RegisterTemplate(p.name, [shared, layer = layers.shot](World& w) -> GameObject& {
            return Build(w, *shared, layer);
        });
    }
}

}  // namespace marimo
