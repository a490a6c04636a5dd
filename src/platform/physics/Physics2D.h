#pragma once
// Static facade of the 2D physics: the named layers with their collision matrix, and queries
// against the current world's PhysicsSystem.
//
// Layers are class-wide (project settings): "Default" (0) and "Interactor" (1) exist from the
// start; DefineLayer adds more, up to 32. Every pair of layers collides until told otherwise.
// Queries see triggers and solid colliders alike, as of the colliders' current transforms.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/RaycastHit2D.h"

namespace marimo {

class Collider2D;

class Physics2D {
public:
    static constexpr int MAX_LAYERS = 32;
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    // Adds a layer (or finds it) and returns its index. An empty name or a 33rd layer throws.
    static int DefineLayer(const std::string& name);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // An index without a layer throws std::out_of_range.
    static const std::string& LayerToName(int layer);
    // The bits of the named layers; an unknown name throws std::invalid_argument naming it.
    static uint32_t LayerMask(std::initializer_list<std::string_view> names);
    static uint32_t LayerMask(const std::vector<std::string>& names);

    // Symmetric. Bad indices or names throw.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static void IgnoreLayerCollision(std::string_view a, std::string_view b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // The layers that `layer` collides with, as bits.
    static uint32_t CollisionMask(int layer);
    // Bumped by every change of the matrix (the physics refilters on it).
    static uint32_t LayerSettingsVersion();

    // Every collider on the layers of `mask` overlapping the circle, in creation order.
    // Raw pointers: valid for the current call only. A negative radius throws.
    static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 center, float radius, uint32_t mask = ALL_LAYERS);
    static int OverlapCircleCount(glm::vec2 center, float radius, uint32_t mask = ALL_LAYERS);
    // The nearest collider on the layers of `mask` hit by the ray; a collider containing the
    // origin is hit at distance 0. A zero direction or a negative distance throws.
    static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                uint32_t mask = ALL_LAYERS);
};

}  // namespace marimo
