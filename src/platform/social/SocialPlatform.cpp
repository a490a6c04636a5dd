/*
 * Looks the service up by its base type among the world's subsystems.
 */
#include "platform/social/SocialPlatform.h"

#include "platform/core/World.h"

namespace marimo {

SocialPlatform* SocialPlatform::Find(const World& world) { return world.GetSubsystem<SocialPlatform>(); }

}  // namespace marimo
