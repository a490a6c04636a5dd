#pragma once
// A platform piece that the World drives at set moments of the frame (physics, navigation,
// input, drawing, sound). Subsystems are served in the order they were added.

namespace marimo {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Start of the frame, before the pending scene load (input polling).
    virtual void BeginFrame() {}
    // One physics step of `dt` seconds, after the FixedUpdate hooks and the machines' physics hooks.
    virtual void PhysicsStep(float dt) {}
    // After the Update hooks, frame routines and tweens (navigation agents move here).
    virtual void AfterUpdate(float dt) {}
    // After the LateUpdate hooks.
    virtual void AfterLateUpdate() {}
    virtual void Draw() {}
    virtual void EndOfFrame() {}
    // Around a scene load: the old scene's objects are gone between the two calls.
    virtual void BeforeSceneLoad() {}
    virtual void AfterSceneLoad() {}
    virtual void ApplicationPause(bool paused) {}
};

}  // namespace marimo
