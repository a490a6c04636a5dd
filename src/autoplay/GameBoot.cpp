/*
 * Readies a world in a fixed order: platform systems first, then content, then the flow host fed
 * with content->flow, and last the scenes that content registers.
 */
#include "autoplay/GameBoot.h"

#include "content/GameContent.h"
#include "flow/FlowHost.h"
#include "platform/backend/Platform.h"

namespace marimo {

std::shared_ptr<GameContent> GameBoot::Prepare(World& world, const std::string& assetRoot) {
    Platform::Install(world);
    std::shared_ptr<GameContent> content = GameContent::Load(world, assetRoot);
    FlowHostOptions flow;
    flow.dev = true;
    FlowHost::Start(world, flow, content->flow);
    content->RegisterScenes(world);
    return content;
}

}  // namespace marimo
