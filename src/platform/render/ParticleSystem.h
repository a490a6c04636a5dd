#pragma once
// Our small particle effect: bursts and a steady rate of camera-facing sprites that fly from the
// object's position, change colour and size over their life and die after their lifetime.
// Particles live in world space (moving the emitter does not drag the living ones) and step in
// game time in Update, so a time scale of 0 freezes them.
//
// Settings are the definition (ParticleSystemDef) and a few editor fields, set before the first
// frame; Play/Stop/Emit work at any time.
// With `destroyOnFinish`, a stopped or finished effect removes its own object once its last
// particle has died (templates that are fired and forgotten).
//
// An effect may be built of several emitters on child objects: Play, Stop and Clear reach the
// effects below too unless told otherwise, and a root with `destroyOnFinish` waits for all of
// them to finish before it removes itself and them.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Curve.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace marimo {

struct ParticleBurst {
    float time = 0.0f;  // seconds after Play
    int count = 10;
};

struct ColorKey {
    float time = 0.0f;  // 0..1 of the particle's life
    Color color = Color::White();
};

enum class ParticleShape {
    Sphere,  // directions all around
    Circle,  // directions in the ground plane (x, y)
    Up,      // straight up out of the ground (-z), spread by `shapeAngle`
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;      // world units
    float rotation = 0.0f;  // degrees, on screen
    float angularVelocity = 0.0f;
    Color color = Color::White();
};

// How an effect emits and what its particles do: the designer's values, which a data reader
// fills and the component takes whole. Each min/max pair draws uniformly between the two.
struct ParticleSystemDef {
    float duration = 1.0f;  // seconds of one emission cycle
    bool loop = false;
    int maxParticles = 1000;

    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;  // seconds
    float startSpeedMin = 1.0f, startSpeedMax = 1.0f;        // world units per second
    float startSizeMin = 0.2f, startSizeMax = 0.2f;          // world units
    float startRotationMin = 0.0f, startRotationMax = 0.0f;  // degrees
    float angularVelocityMin = 0.0f, angularVelocityMax = 0.0f;
    Color startColor = Color::White();
    glm::vec3 startVelocity{0.0f};  // added to every particle's own speed, world units/s
    glm::vec3 gravity{0.0f};        // world units/s^2; none by default
    float drag = 0.0f;              // fraction of the speed lost per second

    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.0f;  // particles start this far out at most
    float shapeAngle = 25.0f;  // spread of ParticleShape::Up, degrees

    float rateOverTime = 0.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Colour over life multiplies startColor; empty = constant. Keys sorted by time.
    std::vector<ColorKey> colorOverLifetime;
    // Size over life multiplies the start size; no keys = 1.
    Curve sizeOverLifetime;
};

class ParticleSystem : public Renderer, public ParticleSystemDef {
public:
    using Def = ParticleSystemDef;

    // --- editor fields: how the object uses the effect ----------------------------------
    bool playOnAwake = true;
    bool destroyOnFinish = false;
    std::shared_ptr<Sprite> sprite;  // null draws flat squares

    // --- control ------------------------------------------------------------------------
    void Play(bool withChildren = true);
    // Stops emitting; living particles play out (or vanish with `clear`).
    void Stop(bool clear = false, bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    // Steps the effect by `dt` seconds (Update does this with the game's frame time).
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing or any particle alive; with children, in any effect below as well.
    bool IsAlive(bool withChildren = false) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    float PlaybackTime() const { return time_; }

    Color ColorAt(float life01) const;

    void Render(Graphics& graphics, const Camera& camera) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void SpawnOne();
    // The effects on the objects below this one, nearest first.
    std::vector<ParticleSystem*> ChildEffects() const;
    void FinishIfDone();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float rateCarry_ = 0.0f;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool everPlayed_ = false;
};

}  // namespace marimo
