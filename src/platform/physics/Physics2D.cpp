/*
 * Keeps one static table of layer names and collision masks, and forwards queries to the current
 * world's PhysicsSystem once their arguments pass. A layer's index is also its bit in each mask.
 * Edits to the table raise a version number; the PhysicsSystem compares it on every step and
 * rebuilds its colliders when it differs, so contacts follow the new matrix.
 */
#include "platform/physics/Physics2D.h"

#include "platform/core/ClassState.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace marimo {

namespace {

struct LayerTable {
    std::vector<std::string> names{"Default", "Interactor"};
    std::array<uint32_t, Physics2D::MAX_LAYERS> masks;
    uint32_t version = 1;
    // Fills all 32 masks, not just those of the two named layers, so a layer defined later already
    // collides with every other.
    LayerTable() { masks.fill(Physics2D::ALL_LAYERS); }
};

LayerTable& Layers() {
    static LayerTable table;
    return table;
}

// Layers are named by the game at start-up; a new world begins from the default table.
const ClassReset layerReset([] { Layers() = LayerTable{}; });

void CheckIndex(int layer, const char* where) {
    if (layer < 0 || layer >= static_cast<int>(Layers().names.size()))
        throw std::out_of_range(std::string(where) + ": no layer with index " + std::to_string(layer));
}

// Turns the -1 of an unknown name into an exception, since LayerMask shifts by the result and a
// negative shift is undefined.
int RequireLayer(std::string_view name, const char* where) {
    int layer = Physics2D::NameToLayer(name);
    if (layer < 0) throw std::invalid_argument(std::string(where) + ": unknown layer \"" + std::string(name) + "\"");
    return layer;
}

PhysicsSystem& System(const char* where) {
    PhysicsSystem* s = PhysicsSystem::Find(World::Current());
    if (!s) throw std::logic_error(std::string(where) + ": no PhysicsSystem in this world (call PhysicsSystem::Install)");
    return *s;
}

}  // namespace

int Physics2D::DefineLayer(const std::string& name) {
    if (name.empty()) throw std::invalid_argument("Physics2D::DefineLayer: empty layer name");
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& t = Layers();
    if (static_cast<int>(t.names.size()) >= MAX_LAYERS)
        throw std::length_error("Physics2D::DefineLayer: no room for layer \"" + name + "\" (32 layers at most)");
    t.names.push_back(name);
    ++t.version;
    return static_cast<int>(t.names.size()) - 1;
}

int Physics2D::NameToLayer(std::string_view name) {
    auto& names = Layers().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The reference points into the names vector, which DefineLayer may reallocate; copy the string to
// keep it longer.
const std::string& Physics2D::LayerToName(int layer) {
    CheckIndex(layer, "Physics2D::LayerToName");
    return Layers().names[layer];
}

uint32_t Physics2D::LayerMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    // Default (0) and Interactor (1) give 1 | 2 = 3; no names give 0, which matches no layer.
    for (auto n : names) bits |= 1u << RequireLayer(n, "Physics2D::LayerMask");
    return bits;
}

uint32_t Physics2D::LayerMask(const std::vector<std::string>& names) {
    uint32_t bits = 0;
    for (auto& n : names) bits |= 1u << RequireLayer(n, "Physics2D::LayerMask");
    return bits;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    CheckIndex(a, "Physics2D::IgnoreLayerCollision");
    CheckIndex(b, "Physics2D::IgnoreLayerCollision");
    auto& t = Layers();
    uint32_t before = t.masks[a];
    if (ignore) {
        t.masks[a] &= ~(1u << b);
        t.masks[b] &= ~(1u << a);
    } else {
        t.masks[a] |= 1u << b;
        t.masks[b] |= 1u << a;
    }
    // Checking one side is enough: both masks are edited together, so bit b of a's mask equals bit
    // a of b's. Ignoring 0 with 1 turns masks[0] into 0xFFFFFFFD; repeating it leaves the version
    // alone and spares a rebuild of every collider.
    if (t.masks[a] != before) ++t.version;
}

void Physics2D::IgnoreLayerCollision(std::string_view a, std::string_view b, bool ignore) {
    IgnoreLayerCollision(RequireLayer(a, "Physics2D::IgnoreLayerCollision"),
                         RequireLayer(b, "Physics2D::IgnoreLayerCollision"), ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    CheckIndex(a, "Physics2D::GetIgnoreLayerCollision");
    CheckIndex(b, "Physics2D::GetIgnoreLayerCollision");
    return (Layers().masks[a] & (1u << b)) == 0;
}

uint32_t Physics2D::CollisionMask(int layer) {
    CheckIndex(layer, "Physics2D::CollisionMask");
    return Layers().masks[layer];
}

uint32_t Physics2D::LayerSettingsVersion() { return Layers().version; }

std::vector<Collider2D*> Physics2D::OverlapCircleAll(glm::vec2 center, float radius, uint32_t mask) {
    // Negated so that NaN is refused along with negative radii.
    if (!(radius >= 0.0f)) throw std::invalid_argument("Physics2D::OverlapCircleAll: radius must be >= 0");
    return System("Physics2D::OverlapCircleAll").OverlapCircleAll(center, radius, mask);
}

int Physics2D::OverlapCircleCount(glm::vec2 center, float radius, uint32_t mask) {
    if (!(radius >= 0.0f)) throw std::invalid_argument("Physics2D::OverlapCircleCount: radius must be >= 0");
    return System("Physics2D::OverlapCircleCount").OverlapCircleCount(center, radius, mask);
}

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t mask) {
    // The squared length must exceed zero because the system normalizes the direction; (1e-30, 0)
    // is refused too, as its square underflows to zero.
    if (!(glm::dot(direction, direction) > 0.0f) || !std::isfinite(direction.x) || !std::isfinite(direction.y))
        throw std::invalid_argument("Physics2D::Raycast: direction must be a non-zero finite vector");
    // Infinity, the default, passes; the system cuts the segment to 1e6 units.
    if (!(distance >= 0.0f)) throw std::invalid_argument("Physics2D::Raycast: distance must be >= 0");
    return System("Physics2D::Raycast").Raycast(origin, direction, distance, mask);
}

}  // namespace marimo
