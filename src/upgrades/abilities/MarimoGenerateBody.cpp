/*
 * Reads the two prefab names at load time and places the prefabs in the current world on demand.
 */
#include "upgrades/abilities/MarimoGenerateBody.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/DataNode.h"
#include "squad/CameraPositioner.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo {

void MarimoGenerateBody::Generate() const {
    // Taken once, before the marimo is added, so both objects get the same spot even if the
    // newcomer would shift the average.
    const glm::vec3 at = CameraPositioner::GetAveragePosition();
    // glm takes w first, so this is the identity rotation.
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    World& world = World::Current();
    world.Instantiate(_actorPrefab, nullptr, at, unrotated);
    if (_particlePrefab.IsSet()) world.Instantiate(_particlePrefab, nullptr, at, unrotated);
}

void MarimoGenerateBody::ReadPrefabs(const DataNode& node, const UpgradeDataRefs& refs) {
    _actorPrefab = Template{refs.ReadTemplate(node, "_actorPrefab", true)};
    _particlePrefab = Template{refs.ReadTemplate(node, "_particlePrefab", false)};
}

}  // namespace marimo
