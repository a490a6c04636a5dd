/*
 * Builds sprite flip-books and writes a clip's values at a given time onto a root object and its
 * descendants. Apply finds each target by its path, then sets the sprite, the property curves and
 * the custom curves in that order, so a later one wins where two write the same value. The found
 * targets are kept in a caller-owned AnimationBindings, which lets one const clip serve many
 * roots.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

std::shared_ptr<AnimationClip> AnimationClip::Frames(std::string name, std::vector<std::shared_ptr<Sprite>> sprites,
                                                     float framesPerSecond, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->loop = loop;
    // A rate of zero or less falls back to one frame per second, which keeps the divisions below
    // finite.
    float fps = framesPerSecond > 0.0f ? framesPerSecond : 1.0f;
    for (size_t i = 0; i < sprites.size(); ++i) clip->spriteKeys.push_back({static_cast<float>(i) / fps, sprites[i]});
    // The last sprite is held as long as the others: 4 sprites at 8 fps start at 0, 0.125, 0.25
    // and 0.375 and the length is 0.5. Without sprites the length is still above zero, as the
    // Animator divides by it.
    clip->length = sprites.empty() ? 1.0f / fps : static_cast<float>(sprites.size()) / fps;
    return clip;
}

const SpriteKey* AnimationClip::SpriteAt(float t) const {
    if (spriteKeys.empty()) return nullptr;
    // A time before the first key shows the first key. The scan stops at the first later key, so
    // it relies on the keys being sorted; of keys with equal times the last one wins.
    const SpriteKey* at = &spriteKeys.front();
    for (const SpriteKey& k : spriteKeys) {
        if (k.time > t) break;
        at = &k;
    }
    return at;
}

GameObject* AnimationClip::Resolve(GameObject& root, const std::string& path) {
    // Every animated frame walks its paths: the names are looked at in place, never copied.
    GameObject* at = &root;
    const std::string_view whole(path);
    size_t start = 0;
    while (start < whole.size()) {
        size_t slash = whole.find('/', start);
        const std::string_view name = whole.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        start = slash == std::string_view::npos ? whole.size() : slash + 1;
        // Empty names are skipped, so "a//b" and "/a/b" resolve like "a/b", and an empty path is
        // the root itself.
        if (name.empty()) continue;
        GameObject* next = nullptr;
        // The first child with the name is taken with no going back: if it lacks the next name,
        // the path fails even when a sibling of the same name has it.
        for (Transform* child : at->transform().Children())
            if (child->gameObject().Name() == name) {
                next = &child->gameObject();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

namespace {

void ApplyProperty(GameObject& target, AnimatedProperty property, float value) {
    Transform& t = target.transform();
    switch (property) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY:
        case AnimatedProperty::PositionZ: {
            glm::vec3 p = t.LocalPosition();
            // The distance from the X enumerator is the component index (PositionZ gives 2), so
            // each X, Y, Z group must stay consecutive and in this order.
            p[static_cast<int>(property) - static_cast<int>(AnimatedProperty::PositionX)] = value;
            t.SetLocalPosition(p);
            break;
        }
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY:
        case AnimatedProperty::ScaleZ: {
            glm::vec3 s = t.LocalScale();
            s[static_cast<int>(property) - static_cast<int>(AnimatedProperty::ScaleX)] = value;
            t.SetLocalScale(s);
            break;
        }
        case AnimatedProperty::RotationX:
        case AnimatedProperty::RotationY:
        case AnimatedProperty::RotationZ: {
            // The other two angles are read back from the quaternion, so curves on several axes
            // work on each other's results in turn.
            glm::vec3 e = glm::degrees(glm::eulerAngles(t.LocalRotation()));
            e[static_cast<int>(property) - static_cast<int>(AnimatedProperty::RotationX)] = value;
            t.SetLocalRotation(glm::quat(glm::radians(e)));
            break;
        }
        case AnimatedProperty::SpriteAlpha:
            if (auto* sr = target.GetComponent<SpriteRenderer>()) {
                Color c = sr->GetColor();
                c.a = value;
                sr->SetColor(c);
            }
            break;
    }
}

}  // namespace

void AnimationClip::Apply(GameObject& root, float t) const {
    // Empty bindings match no clip, so this form looks up the paths afresh on each call.
    AnimationBindings bindings;
    Apply(root, t, bindings);
}

void AnimationClip::Apply(GameObject& root, float t, AnimationBindings& bindings) const {
    // Checked before each use: an applied value's callback may change the hierarchy meanwhile.
    auto target = [&](size_t index) {
        if (bindings.clip != this || bindings.root != &root ||
            bindings.hierarchyVersion != root.transform().HierarchyVersion()) {
            bindings.clip = this;
            bindings.root = &root;
            bindings.hierarchyVersion = root.transform().HierarchyVersion();
            bindings.targets.clear();
            bindings.targets.push_back(Resolve(root, spritePath));
            for (const PropertyCurve& c : curves) bindings.targets.push_back(Resolve(root, c.path));
            for (const CustomCurve& c : customCurves) bindings.targets.push_back(Resolve(root, c.path));
        }
        return bindings.targets[index];
    };
    if (!spriteKeys.empty())
        if (GameObject* at = target(0))
            if (auto* sr = at->GetComponent<SpriteRenderer>())
                if (const SpriteKey* key = SpriteAt(t)) sr->SetSprite(key->sprite);
    size_t index = 1;
    for (const PropertyCurve& c : curves)
        if (GameObject* at = target(index++)) ApplyProperty(*at, c.property, c.curve.Evaluate(t));
    for (const CustomCurve& c : customCurves) {
        // The slot is counted even when the curve has no callback; otherwise the curves after it
        // would read the wrong target.
        const size_t at = index++;
        if (c.apply)
            if (GameObject* object = target(at)) c.apply(*object, c.curve.Evaluate(t));
    }
}

}  // namespace marimo
