#include "upgrades/abilities/AutoItemGet.h"

#include "platform/assets/DataNode.h"
#include "platform/core/ClassState.h"

namespace marimo {

static const ClassReset autoItemGetReset([] { AutoItemGet::SetEnable(false); });

void AutoItemGet::OnActive() { enable_ = true; }

void AutoItemGet::OnDeactive() { enable_ = false; }

std::shared_ptr<AutoItemGet> AutoItemGet::FromData(const std::string& name, const DataNode& node,
                                                   const LoadContext&) {
    node.CheckFields({"kind"});
    return std::make_shared<AutoItemGet>(name);
}

}  // namespace marimo
