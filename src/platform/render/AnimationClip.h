#pragma once
// One animation: sprite frames and/or curves over transform values of the animated object or
// its children, and events at clip times that call operations bound on the Animator by name.
// Shared by every animator that plays it; never changed while playing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/render/Sprite.h"

namespace marimo {

class GameObject;

enum class AnimatedProperty {
    PositionX, PositionY, PositionZ,   // local position
    ScaleX, ScaleY, ScaleZ,            // local scale
    RotationX, RotationY, RotationZ,   // local rotation, Euler degrees (one axis at a time is exact)
    SpriteAlpha,                       // alpha of the SpriteRenderer there
};

// `path` names a descendant by object names from the animator's object ("body/face"); empty
// is the animator's own object. A path that does not resolve is skipped.
struct PropertyCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionY;
    Curve curve;
};

// A value the platform does not know (a canvas group's alpha, say), applied by a callback.
struct CustomCurve {
    std::string path;
    Curve curve;
    std::function<void(GameObject& target, float value)> apply;
};

struct SpriteKey {
    float time = 0.0f;
    std::shared_ptr<Sprite> sprite;
};

struct AnimationEvent {
    float time = 0.0f;          // seconds into the clip
    std::string functionName;   // e.g. "_PlayStepSound"
};

class AnimationClip;

// The objects one clip animates below one root, found by path once and found again only when the
// hierarchy below the root changes (an Animator keeps one for the clip it plays).
struct AnimationBindings {
    const AnimationClip* clip = nullptr;
    const GameObject* root = nullptr;
    uint64_t hierarchyVersion = 0;
    std::vector<GameObject*> targets;  // sprite path, then each curve's, then each custom curve's
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // seconds; > 0
    bool loop = true;

    std::string spritePath;  // where the SpriteRenderer for `spriteKeys` sits
    std::vector<SpriteKey> spriteKeys;  // sorted by time; each holds until the next
    std::vector<PropertyCurve> curves;
    std::vector<CustomCurve> customCurves;
    std::vector<AnimationEvent> events;

    // A flip-book: the sprites shown one after another at `framesPerSecond`.
    static std::shared_ptr<AnimationClip> Frames(std::string name, std::vector<std::shared_ptr<Sprite>> sprites,
                                                 float framesPerSecond, bool loop = true);

    // The sprite key in force at clip time t (null without keys).
    const SpriteKey* SpriteAt(float t) const;
    // Poses `root` (the animator's object) at clip time t.
    void Apply(GameObject& root, float t) const;
    // The same, finding the animated objects through `bindings` (filled or renewed as needed).
    void Apply(GameObject& root, float t, AnimationBindings& bindings) const;

    // Resolves a path below `root`; null when a name is missing.
    static GameObject* Resolve(GameObject& root, const std::string& path);
};

}  // namespace marimo
