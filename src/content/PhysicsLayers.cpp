/*
 * Reads the layer names and the pairs that may touch, then hands both to Physics2D. Read checks
 * each pair against Names(), and Apply walks that same list, so every pair Read accepts is one
 * that Apply reaches. A layer added to the data must therefore also be added to Names().
 */
#include "content/PhysicsLayers.h"

#include <algorithm>
#include <set>

#include "content/SquadTemplates.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/physics/Physics2D.h"

namespace marimo {

std::vector<std::string> PhysicsLayersData::Names() const {
    return {"Default", shot, hitbox, item, SquadTemplates::VOLUME_LAYER};
}

PhysicsLayersData PhysicsLayersData::Read(const DataNode& n, const LoadContext&) {
    if (!n.IsObject()) n.Fail("expected an object, got " + n.TypeName());
    n.CheckFields({"shot", "hitbox", "item", "meet"});
    PhysicsLayersData d;
    d.shot = ReadName(n, "shot");
    d.hitbox = ReadName(n, "hitbox");
    d.item = ReadName(n, "item");
    // Names() copies the three names just read, so it must come after them.
    const std::vector<std::string> names = d.Names();
    const DataNode meet = n.Child("meet");
    if (!meet.IsArray()) meet.Fail("expected an array of layer pairs, got " + meet.TypeName());
    for (const DataNode& pair : meet.Elements()) {
        if (!pair.IsArray() || pair.Size() != 2) pair.Fail("expected a pair of layer names");
        std::string ends[2];
        for (std::size_t i = 0; i < 2; ++i) {
            const DataNode end = pair.Index(i);
            ends[i] = end.As<std::string>();
            if (std::find(names.begin(), names.end(), ends[i]) == names.end())
                end.Fail("no layer named \"" + ends[i] + "\" (shot, hitbox, item, \"Default\" or \"" +
                         SquadTemplates::VOLUME_LAYER + "\")");
        }
        d.meet.emplace_back(ends[0], ends[1]);
    }
    return d;
}

void PhysicsLayersData::Apply() const {
    const std::vector<std::string> layers = Names();
    for (const auto& l : layers) Physics2D::DefineLayer(l);
    const std::set<std::pair<std::string, std::string>> wanted(meet.begin(), meet.end());
    // Starting j at i takes each pair once and includes a layer with itself: five layers give 15
    // pairs.
    for (size_t i = 0; i < layers.size(); ++i)
        for (size_t j = i; j < layers.size(); ++j) {
            const auto& a = layers[i];
            const auto& b = layers[j];
            // The data may name a pair in either order, so both are looked up.
            const bool meets = wanted.count({a, b}) || wanted.count({b, a});
            Physics2D::IgnoreLayerCollision(a, b, !meets);
        }
}

}  // namespace marimo
