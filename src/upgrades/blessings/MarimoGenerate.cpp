#include "upgrades/blessings/MarimoGenerate.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/DataNode.h"
#include "squad/CameraPositioner.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo::blessings {

void MarimoGenerate::DoAction() {
    BlessMethodBase::DoAction();
    const glm::vec3 at = CameraPositioner::GetAveragePosition();
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    World& world = World::Current();
    world.Instantiate(_actorPrefab, nullptr, at, unrotated);
    if (_particlePrefab.IsSet()) world.Instantiate(_particlePrefab, nullptr, at, unrotated);
}

std::shared_ptr<MarimoGenerate> MarimoGenerate::FromData(const std::string& name, const DataNode& node,
                                                         const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "sfx", "_actorPrefab", "_particlePrefab"});
    auto effect = std::make_shared<MarimoGenerate>(name);
    effect->sfx = refs.ReadSoundCue(node, "sfx");
    effect->_actorPrefab = Template{refs.ReadTemplate(node, "_actorPrefab", true)};
    effect->_particlePrefab = Template{refs.ReadTemplate(node, "_particlePrefab", false)};
    return effect;
}

}  // namespace marimo::blessings
