/*
 * Builds a blessing effect from its data node by looking up the node's kind, and holds the one
 * step the effects share, playing the sound. FromData and KindNames read the same table, so a kind
 * added there can be loaded and is listed at once.
 */
#include "upgrades/blessings/BlessMethodBase.h"

#include "audio/AudioObject.h"
#include "upgrades/abilities/EffectKinds.h"
#include "upgrades/abilities/UpgradeDataRead.h"
#include "upgrades/blessings/BuffAll.h"
#include "upgrades/blessings/HealAll.h"
#include "upgrades/blessings/MarimoGenerate.h"
#include "upgrades/blessings/TimeStop.h"

namespace marimo {

namespace {

using Kinds = EffectKinds<BlessMethodBase>;

const Kinds& BlessingKinds() {
    // Built on the first call, so it doesn't depend on the order in which other files' statics are
    // set up.
    static const Kinds kinds("blessing effect kind", {
        Kinds::Kind<BuffAll>("BuffAll"),
        Kinds::Kind<HealAll>("HealAll"),
        Kinds::Kind<blessings::MarimoGenerate>("MarimoGenerate"),
        Kinds::Kind<TimeStop>("TimeStop"),
    });
    return kinds;
}

}  // namespace

BlessMethodBase::~BlessMethodBase() = default;

void BlessMethodBase::DoAction() {
    if (sfx) sfx->Play();
}

std::vector<std::string> BlessMethodBase::KindNames() { return BlessingKinds().Names(); }

std::shared_ptr<BlessMethodBase> BlessMethodBase::FromData(const std::string& name, const DataNode& node,
                                                           const LoadContext& context) {
    return BlessingKinds().Make(name, node, context);
}

}  // namespace marimo
