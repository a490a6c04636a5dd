/*
 * Turns effect descriptions from data nodes into checked structures, and those into templates that
 * build particle objects. Read validates each emitter while loading, so a bad value is reported at
 * its own node and not when the effect first plays. Register then stores a builder per effect
 * under the effect's name; sprites are looked up only when a builder runs. Trails follow the same
 * pattern, with TrailData::Read for the values and ApplyTo for an existing renderer.
 */
#include "content/EffectTemplates.h"

#include <memory>

#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/TrailRenderer.h"

namespace marimo {

namespace {

// A [min, max] pair into the Def's two fields.
void ReadMinMax(const DataNode& e, std::string_view field, float lo, float hi, float& min, float& max) {
    glm::vec2 v = ReadVec2(e, field);
    if (v.x > v.y) e.Child(field).Fail("the first value (min) must not exceed the second (max)");
    // With min <= max already established, checking min against lo and max against hi covers both
    // values.
    if (v.x < lo || v.y > hi) e.Child(field).Fail("both values " + RuleIn(lo, hi));
    min = v.x;
    max = v.y;
}

ParticleShape ReadShape(const DataNode& e) {
    auto s = e.Get<std::string>("shape");
    if (s == "Sphere") return ParticleShape::Sphere;
    if (s == "Circle") return ParticleShape::Circle;
    if (s == "Up") return ParticleShape::Up;
    // Relies on Fail not returning, since no value is returned after it.
    e.Child("shape").Fail("unknown shape \"" + s + "\" (Sphere, Circle or Up)");
}

EffectData::Emitter ReadEmitter(const DataNode& e) {
    // The list of accepted names: a field read below also has to be named here.
    e.CheckFields({"sprite", "sortingOrder", "lift", "duration", "loop", "bursts", "rateOverTime", "lifetime", "speed",
                   "size", "rotation", "angularVelocity", "startColor", "gravity", "drag", "shape", "shapeRadius",
                   "shapeAngle", "colorOverLifetime", "sizeOverLifetime"});
    EffectData::Emitter m;
    m.sprite = ReadSpriteName(e, "sprite");
    m.sortingOrder = ReadIntIn(e, "sortingOrder", -1000, 1000);
    m.lift = ReadFloatIn(e, "lift", 0.0f, 20.0f);
    // Read before the bursts, whose times are checked against it.
    m.duration = ReadFloatIn(e, "duration", 0.01f, 60.0f);
    m.loop = e.GetOr<bool>("loop", false);
    if (e.Has("bursts"))
        for (const DataNode& b : e.Child("bursts").Elements()) {
            if (!b.IsArray() || b.Size() != 2) b.Fail("a burst is [time, count]");
            float t = b.Index(0).As<float>();
            int n = b.Index(1).As<int>();
            // Written as a negated range so that NaN fails too. With a duration of 2, a burst at 2
            // is accepted and one at 2.5 is refused.
            if (!(t >= 0.0f && t <= m.duration)) b.Index(0).Fail("a burst's time lies within the duration");
            if (n < 1 || n > 500) b.Index(1).Fail("a burst's count is from 1 to 500");
            m.bursts.push_back({t, n});
        }
    m.rateOverTime = e.Has("rateOverTime") ? ReadFloatIn(e, "rateOverTime", 0.0f, 1000.0f) : 0.0f;
    // Without either source the emitter would never produce a particle.
    if (m.bursts.empty() && m.rateOverTime <= 0.0f) e.Fail("an emitter needs bursts or a rateOverTime above 0");
    ReadMinMax(e, "lifetime", 0.01f, 30.0f, m.startLifetimeMin, m.startLifetimeMax);
    ReadMinMax(e, "speed", 0.0f, 100.0f, m.startSpeedMin, m.startSpeedMax);
    ReadMinMax(e, "size", 0.0f, 20.0f, m.startSizeMin, m.startSizeMax);
    // When absent, the fields keep the defaults of the emitter structure, as with angularVelocity.
    if (e.Has("rotation")) ReadMinMax(e, "rotation", -3600.0f, 3600.0f, m.startRotationMin, m.startRotationMax);
    if (e.Has("angularVelocity"))
        ReadMinMax(e, "angularVelocity", -3600.0f, 3600.0f, m.angularVelocityMin, m.angularVelocityMax);
    m.startColor = e.Has("startColor") ? ReadColor(e, "startColor") : Color::White();
    m.gravity = e.Has("gravity") ? ReadVec3(e, "gravity") : glm::vec3(0.0f);
    m.drag = e.Has("drag") ? ReadFloatIn(e, "drag", 0.0f, 100.0f) : 0.0f;
    m.shape = ReadShape(e);
    m.shapeRadius = e.Has("shapeRadius") ? ReadFloatIn(e, "shapeRadius", 0.0f, 50.0f) : 0.0f;
    m.shapeAngle = e.Has("shapeAngle") ? ReadFloatIn(e, "shapeAngle", 0.0f, 180.0f) : 25.0f;
    if (e.Has("colorOverLifetime")) {
        // Starts below the allowed range so that a first key at 0 passes. Equal times pass as
        // well; only a step backwards fails.
        float last = -1.0f;
        for (const DataNode& k : e.Child("colorOverLifetime").Elements()) {
            k.CheckFields({"time", "color"});
            float t = ReadFloatIn(k, "time", 0.0f, 1.0f);
            if (t < last) k.Child("time").Fail("colour keys go in rising time");
            last = t;
            m.colorOverLifetime.push_back({t, ReadColor(k, "color")});
        }
    }
    if (e.Has("sizeOverLifetime")) {
        glm::vec2 s = ReadVec2(e, "sizeOverLifetime");
        if (s.x < 0.0f || s.y < 0.0f) e.Child("sizeOverLifetime").Fail("sizes are 0 or more");
        // The pair is the size at birth and at death: [1, 0] shrinks a particle steadily to
        // nothing.
        m.sizeOverLifetime = Curve::Linear(0.0f, s.x, 1.0f, s.y);
    }
    return m;
}

}  // namespace

TrailData TrailData::Read(const DataNode& object, std::string_view field) {
    TrailData t;
    // An absent trail is valid and yields the default TrailData; enabled is set only once the
    // field is found.
    if (!object.Has(field)) return t;
    DataNode d = object.Child(field);
    d.CheckFields({"time", "startWidth", "endWidth", "startColor", "endColor"});
    t.enabled = true;
    t.minVertexDistance = 0.04f;  // the game's trails record finer than the renderer's default
    t.time = ReadFloatIn(d, "time", 0.01f, 10.0f);
    t.startWidth = ReadFloatIn(d, "startWidth", 0.0f, 10.0f);
    t.endWidth = ReadFloatIn(d, "endWidth", 0.0f, 10.0f);
    t.startColor = ReadColor(d, "startColor");
    t.endColor = ReadColor(d, "endColor");
    return t;
}

void TrailData::ApplyTo(TrailRenderer& trail, int sortingOrder) const {
    static_cast<TrailRenderer::Def&>(trail) = *this;
    trail.sprite = SpriteLibrary::Get("trail");
    // One below the given order, so the trail is drawn behind the object it follows.
    trail.SetSortingOrder(sortingOrder - 1);
}

// The result points into the caller's vector and is valid only while that vector stays unchanged.
// Null means no effect has that name.
const EffectData* EffectTemplates::Find(const std::vector<EffectData>& effects, const std::string& name) {
    for (const auto& e : effects)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<EffectData> EffectTemplates::Read(const DataNode& effects, const LoadContext&) {
    std::vector<EffectData> out;
    for (const auto& [name, node] : effects.Members()) {
        node.CheckFields({"emitters"});
        EffectData d;
        d.name = name;
        for (const DataNode& e : node.Child("emitters").Elements()) d.emitters.push_back(ReadEmitter(e));
        if (d.emitters.empty()) node.Child("emitters").Fail("an effect needs at least one emitter");
        out.push_back(std::move(d));
    }
    return out;
}

// Copies the emitter's values into the component's Def part. The sprite is resolved from its name
// afterwards, because the data holds only the name.
ParticleSystem& EffectTemplates::AddEmitter(GameObject& object, const EffectData::Emitter& m, bool destroyOnFinish) {
    auto& ps = object.AddComponentWith<ParticleSystem>([&](ParticleSystem& p) {
        static_cast<ParticleSystem::Def&>(p) = m;
        p.destroyOnFinish = destroyOnFinish;
    });
    ps.sprite = SpriteLibrary::Get(m.sprite);
    ps.SetSortingOrder(m.sortingOrder);
    return ps;
}

void EffectTemplates::Register(World& world, const std::vector<EffectData>& effects) {
    for (const EffectData& effect : effects) {
        // Each builder keeps its own copy of the effect, so the caller's vector may go away after
        // registration.
        auto shared = std::make_shared<EffectData>(effect);
        world.RegisterTemplate(effect.name, [shared](World& w) -> GameObject& {
            GameObject& root = w.CreateObject(shared->name);
            for (size_t i = 0; i < shared->emitters.size(); ++i) {
                const auto& m = shared->emitters[i];
                // The first emitter sits on the root (lifted through a child when it floats).
                GameObject& host = (i == 0 && m.lift == 0.0f) ? root : w.CreateObject("emitter", &root.transform());
                // A lift of 1.5 becomes z = -1.5. On the root this writes zero, since only an
                // unlifted first emitter is hosted there.
                host.transform().SetLocalPosition({0.0f, 0.0f, -m.lift});  // height is -z
                AddEmitter(host, m, true);
            }
            // True only when the first emitter is lifted, as every other case puts a particle
            // system on the root.
            if (!root.GetComponent<ParticleSystem>()) {
                // A root without its own emitter still waits for its children.
                auto& holder = root.AddComponent<ParticleSystem>();
                holder.destroyOnFinish = true;
                // Clearing the bursts and the rate leaves a system that emits nothing and exists
                // only for its finish handling.
                holder.bursts.clear();
                holder.rateOverTime = 0.0f;
                holder.duration = 0.01f;
            }
            return root;
        });
    }
}

}  // namespace marimo
