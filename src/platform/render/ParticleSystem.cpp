/*
 * Spawns, moves and draws particles kept in one vector per emitter. Update passes the frame time
 * to Simulate, which ages the living, removes the dead, then emits bursts and the steady rate
 * through Emit and SpawnOne. emitting_ covers emission only, while playing_ normally lasts until
 * the final particle has died. Render batches the particles into a single draw call. Stop and
 * Simulate both end in FinishIfDone, which may destroy the object.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace marimo {

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Equal ends return without drawing a random number; reversed ends are put in order first.
float Between(float a, float b) { return a == b ? a : Random::Range(std::min(a, b), std::max(a, b)); }

}  // namespace

void ParticleSystem::Awake() {
    // Each emitter of a composite effect has its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

std::vector<ParticleSystem*> ParticleSystem::ChildEffects() const {
    std::vector<ParticleSystem*> out;
    std::vector<const Transform*> below(transform().Children().begin(), transform().Children().end());
    // The list doubles as a queue: children join the end while the index walks forward, which
    // gives level-by-level order. An index survives the reallocation push_back may cause; an
    // iterator would not.
    for (size_t i = 0; i < below.size(); ++i) {
        for (ParticleSystem* ps : below[i]->gameObject().GetComponents<ParticleSystem>()) out.push_back(ps);
        for (const Transform* child : below[i]->Children()) below.push_back(child);
    }
    return out;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) return true;
    if (withChildren)
        for (ParticleSystem* child : ChildEffects())
            if (child->IsAlive(false)) return true;
    return false;
}

void ParticleSystem::Play(bool withChildren) {
    // ChildEffects already reaches every level, so children are called with false; true would
    // restart deeper effects repeatedly.
    if (withChildren)
        for (ParticleSystem* child : ChildEffects()) child->Play(false);
    // A restart rewinds the clock and bursts but keeps the particles still alive.
    playing_ = true;
    emitting_ = true;
    everPlayed_ = true;
    time_ = 0.0f;
    rateCarry_ = 0.0f;
    nextBurst_ = 0;
    // Simulate walks the bursts with one index and stops at the first that is not yet due, so they
    // must be in time order.
    std::stable_sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear, bool withChildren) {
    // Children stop first, so the FinishIfDone check at the end already sees them stopped. If
    // particles are still alive, a later Simulate does the removal.
    if (withChildren)
        for (ParticleSystem* child : ChildEffects()) child->Stop(clear, false);
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
    FinishIfDone();
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren)
        for (ParticleSystem* child : ChildEffects()) child->Clear(false);
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Lets an effect fed only by Emit count as started, so destroyOnFinish applies to it.
    // Particles beyond maxParticles are dropped, not postponed.
    everPlayed_ = true;
    for (int i = 0; i < count && ParticleCount() < maxParticles; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    glm::vec3 dir(0.0f);  // each shape sets it; GCC cannot tell
    switch (shape) {
        case ParticleShape::Sphere:
            dir = Random::OnUnitSphere();
            break;
        case ParticleShape::Circle: {
            float a = Random::Range(0.0f, glm::two_pi<float>());
            dir = {std::cos(a), std::sin(a), 0.0f};
            break;
        }
        case ParticleShape::Up: {
            // The tilt away from -z; a negative shapeAngle counts as 0, which gives exactly (0, 0,
            // -1).
            float spread = glm::radians(Random::Range(0.0f, std::max(0.0f, shapeAngle)));
            float a = Random::Range(0.0f, glm::two_pi<float>());
            dir = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), -std::cos(spread)};
            break;
        }
    }
    Particle p;
    p.position = transform().Position() + dir * (shapeRadius * Random::Value());
    p.velocity = dir * Between(startSpeedMin, startSpeedMax) + startVelocity;
    // The floor keeps age / lifetime in Render from dividing by zero.
    p.lifetime = std::max(1e-3f, Between(startLifetimeMin, startLifetimeMax));
    p.size = Between(startSizeMin, startSizeMax);
    p.rotation = Between(startRotationMin, startRotationMax);
    p.angularVelocity = Between(angularVelocityMin, angularVelocityMax);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Age and move the living first, so particles born this step start where they are born.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        // Clamped so a long step stops a particle instead of reversing it: drag 3 over 0.5 s would
        // give a factor of -0.5.
        if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (emitting_) {
        time_ += dt;
        float cycle = duration > 0.0f ? duration : 1e-3f;
        // A cycle at a time, so a long step over a looping effect fires every cycle's bursts.
        for (int guard = 0; guard < 64; ++guard) {
            // With a looping duration of 1, going from 0.9 to 1.2 fires the bursts left up to 1,
            // wraps time_ to 0.2 and fires those due by 0.2. Bursts timed after the cycle's end
            // are never reached here. The guard bounds the work of a very long step.
            float cycleEnd = std::min(time_, cycle);
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleEnd) Emit(bursts[nextBurst_++].count);
            if (time_ < cycle) break;
            if (!loop) {
                emitting_ = false;
                break;
            }
            time_ -= cycle;
            nextBurst_ = 0;
        }
        // A one-shot effect has already cleared emitting_ on its last step, so that step adds no
        // rate particles.
        if (emitting_ && rateOverTime > 0.0f) {
            // The fraction carries over: at 25 per second and steps of 0.1 s, 2.5 emits 2 and
            // keeps 0.5, and the next step emits 3.
            rateCarry_ += rateOverTime * dt;
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    FinishIfDone();
}

void ParticleSystem::FinishIfDone() {
    // everPlayed_ keeps an effect that was never started from destroying its object on the first
    // step.
    if (destroyOnFinish && everPlayed_ && !IsAlive(true)) {
        GameObject& go = gameObject();
        if (!go.IsPendingDestroy()) go.GetWorld().Destroy(&go);
    }
}

Color ParticleSystem::ColorAt(float life01) const {
    if (colorOverLifetime.empty()) return Color::White();
    if (life01 <= colorOverLifetime.front().time) return colorOverLifetime.front().color;
    for (size_t i = 1; i < colorOverLifetime.size(); ++i) {
        const ColorKey& a = colorOverLifetime[i - 1];
        const ColorKey& b = colorOverLifetime[i];
        if (life01 <= b.time) {
            float span = b.time - a.time;
            // Between keys at 0.2 and 0.6, a life of 0.3 blends by 0.1 / 0.4 = 0.25. Outside the
            // keys the end colours hold.
            return Lerp(a.color, b.color, span > 0.0f ? (life01 - a.time) / span : 1.0f);
        }
    }
    return colorOverLifetime.back().color;
}

void ParticleSystem::Render(Graphics& graphics, const Camera& camera) {
    if (particles_.empty()) return;
    const float ppu = camera.PixelsPerUnit();
    const auto [texture, uvMin, uvMax] = SpriteRegion::Of(sprite.get());
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(particles_.size() * 4);
    idx.reserve(particles_.size() * 6);
    const glm::mat4 toScreen = camera.WorldToScreenMatrix();
    for (const Particle& p : particles_) {
        glm::vec3 s = glm::vec3(toScreen * glm::vec4(p.position, 1.0f));
        // Tests the particle's centre only, so a quad is dropped whole.
        if (s.z < camera.NearClipPlane()) continue;
        float life = p.age / p.lifetime;
        float sizeScale = sizeOverLifetime.Length() > 0 ? sizeOverLifetime.Evaluate(life) : 1.0f;
        float half = 0.5f * p.size * sizeScale * ppu;
        if (half <= 0.0f) continue;
        Color c = Multiply(p.color, ColorAt(life));
        if (c.a <= 0.0f) continue;
        float a = glm::radians(p.rotation);
        // ax and ay are the quad's perpendicular half edges in pixels. Since screen y points down,
        // ay points down at rotation 0, which is why the + ay corners take uvMax.y, and positive
        // angles turn clockwise.
        glm::vec2 ax(std::cos(a) * half, std::sin(a) * half);
        glm::vec2 ay(-ax.y, ax.x);
        glm::vec2 center(s.x, s.y);
        int base = static_cast<int>(v.size());
        v.push_back({center - ax + ay, c, {uvMin.x, uvMax.y}});
        v.push_back({center + ax + ay, c, {uvMax.x, uvMax.y}});
        v.push_back({center + ax - ay, c, {uvMax.x, uvMin.y}});
        v.push_back({center - ax - ay, c, {uvMin.x, uvMin.y}});
        // Two triangles share the diagonal from base to base + 2. base was read before the four
        // pushes, so skipped particles leave no gap in the indices.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!v.empty()) graphics.DrawGeometry(texture, v, idx);
}

}  // namespace marimo
