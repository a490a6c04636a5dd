#pragma once
// A launcher visual: sits on the striker, grows to full width over _appearDuration and turns its
// up axis toward the aim point, then after _delay releases the real projectile (at its own
// position and rotation, with the same damage record) and goes. When the striker is gone before
// then, it goes without releasing anything.

#include "combat/Projectile.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

// The launcher's designer values (a "Launcher" entry of projectiles.json).
struct ProjectileVisualizerDef {
    Template _projectile;          // optional: the real projectile (a Projectile on its root)
    float _delay = 0.0f;           // seconds from appearing to release
    float _appearDuration = 0.0f;  // seconds to grow to full width
};

class ProjectileVisualizer : public Projectile, public ProjectileVisualizerDef {
public:
    using Def = ProjectileVisualizerDef;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Routine LaunchRoutine();
    // Follows the striker; false (and the visual goes) once the striker is gone.
    bool FollowOwner();
    bool gone_ = false;
};

}  // namespace marimo
