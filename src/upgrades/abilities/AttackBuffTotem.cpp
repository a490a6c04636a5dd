/*
 * Places a totem in the current world when its ability is activated. FromData resolves the
 * template's name while the data loads, so an unknown name shows up there and not in play.
 */
#include "upgrades/abilities/AttackBuffTotem.h"

#include <glm/gtc/quaternion.hpp>

#include "combat/DataReferences.h"
#include "platform/assets/DataNode.h"
#include "squad/CameraPositioner.h"
#include "upgrades/abilities/UpgradeDataRead.h"

namespace marimo::abilities {

void AttackBuffTotem::OnActive() {
    // The quaternion takes w first, so these values mean no rotation.
    World::Current().Instantiate(totemPrefab, nullptr, CameraPositioner::GetAveragePosition(),
                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

std::shared_ptr<AttackBuffTotem> AttackBuffTotem::FromData(const std::string& name, const DataNode& node,
                                                           const LoadContext& context) {
    node.CheckFields({"kind", "totemPrefab"});
    auto effect = std::make_shared<AttackBuffTotem>(name);
    effect->totemPrefab = TemplateNamed(node.Child("totemPrefab"), context);
    return effect;
}

}  // namespace marimo::abilities
