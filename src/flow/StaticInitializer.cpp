/*
 * Puts process-wide settings and static game state at their starting values, through a hook the
 * world runs ahead of its first scene.
 */
#include "flow/StaticInitializer.h"

#include "enemies/Item.h"
#include "flow/ComfortSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "squad/MarimoActor.h"
#include "upgrades/abilities/AbilitySelector.h"

namespace marimo {

void StaticInitializer::Initialize() {
    Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    ComfortSettings::ApplyStored();
    Application::SetKeepScreenAwake(true);
    Input::SetMultiTouchEnabled(false);
    // Static, so no new actor resets it; 1 leaves a speed multiplied by it unchanged.
    MarimoActor::moveSpeedMultiplier = 1.0f;
    Item::SetAutoPickup(false);
    AbilitySelector::DeactiveAllActivedAbilities();
    Log::Info(LOG_LINE);
}

// Only registers the hook; nothing is reset until the world runs it.
void StaticInitializer::Install(World& world) { world.AddBeforeFirstSceneLoad(&StaticInitializer::Initialize); }

}  // namespace marimo
