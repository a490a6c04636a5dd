/*
 * Activating this effect puts a new totem into the current world; the effect keeps no reference to
 * it, so each activation adds another one.
 */
#include "upgrades/abilities/AttackBuffTotem.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/DataNode.h"
#include "squad/CameraPositioner.h"
#include "upgrades/abilities/UpgradeDataRefs.h"

namespace marimo::abilities {

void AttackBuffTotem::OnActive() {
    // The squad's position is read once, at activation. glm::quat takes w first, so (1, 0, 0, 0)
    // is the identity rotation.
    World::Current().Instantiate(totemPrefab, nullptr, CameraPositioner::GetAveragePosition(),
                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

std::shared_ptr<AttackBuffTotem> AttackBuffTotem::FromData(const std::string& name, const DataNode& node,
                                                           const UpgradeDataRefs& refs) {
    node.CheckFields({"kind", "totemPrefab"});
    auto effect = std::make_shared<AttackBuffTotem>(name);
    effect->totemPrefab = Template{refs.ReadTemplate(node, "totemPrefab", true)};
    return effect;
}

}  // namespace marimo::abilities
