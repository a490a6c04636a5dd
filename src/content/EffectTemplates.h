#pragma once
// Fire-and-forget particle effects (sparks on a strike, the fireball's blast, dust on landing,
// sparkles on a pickup, ...) as templates named in designer data (assets/data/effects.json).
// Each effect is one or more emitters; the root removes itself once every particle has died.
//
//   "StrikeSpark": { "emitters": [ { "sprite": "spark", "bursts": [[0, 14]], ... } ] }

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/core/Curve.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace marimo {

class DataNode;
class GameObject;
class World;

// A fading ribbon behind something that moves (a shot, a leaping marimo), from data:
//   "trail": { "time": 0.3, "startWidth": 0.2, "endWidth": 0, "startColor": [...], "endColor": [...] }
struct TrailData : TrailRenderer::Def {
    bool enabled = false;  // false when the data has none

    // The object's optional field; absent gives a disabled trail.
    static TrailData Read(const DataNode& object, std::string_view field);
    // Gives the renderer these values whole and its look (the shared ribbon sprite), drawn just
    // under `sortingOrder`.
    void ApplyTo(TrailRenderer& trail, int sortingOrder) const;
};

struct EffectData {
    // One emitter: its ParticleSystem's values, and how it is drawn and placed.
    struct Emitter : ParticleSystem::Def {
        std::string sprite;
        int sortingOrder = 0;
        float lift = 0.0f;  // height above the ground the emitter sits at (world units)
    };
    std::string name;
    std::vector<Emitter> emitters;
};

class EffectTemplates {
public:
    // Reads the "effects" object: one effect per member, each with at least one emitter.
    static std::vector<EffectData> Read(const DataNode& effects, const LoadContext& context = {});
    // Registers every effect as a template under its name. Sprites load when the effect is made.
    static void Register(World& world, const std::vector<EffectData>& effects);
    // The effect of that name, or null.
    static const EffectData* Find(const std::vector<EffectData>& effects, const std::string& name);
    // Builds one emitter on `object` (for effects that live on a unit: a buff aura, a trail).
    static ParticleSystem& AddEmitter(GameObject& object, const EffectData::Emitter& emitter, bool destroyOnFinish);
};

}  // namespace marimo
