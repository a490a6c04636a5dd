/*
 * Reads the two prefabs of a marimo-adding effect and places them in the current world.
 * ReadPrefabs has to run before Generate, which does not check the actor prefab itself.
 */
#include "upgrades/abilities/MarimoGenerateBody.h"

#include <glm/gtc/quaternion.hpp>

#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "squad/CameraPositioner.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo {

void MarimoGenerateBody::Generate() const {
    const glm::vec3 at = CameraPositioner::GetAveragePosition();
    // glm takes w first, so this is the identity rotation.
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    World& world = World::Current();
    world.Instantiate(_actorPrefab, nullptr, at, unrotated);
    if (_particlePrefab.IsSet()) world.Instantiate(_particlePrefab, nullptr, at, unrotated);
}

void MarimoGenerateBody::ReadPrefabs(const DataNode& node, const LoadContext& context) {
    _actorPrefab = TemplateNamed(node.Child("_actorPrefab"), context);
    _particlePrefab = ReadTemplate(node, "_particlePrefab", context);
}

}  // namespace marimo
