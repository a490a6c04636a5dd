/*
 * Passes one world to each system's own Install in turn and keeps no state itself, so the sequence
 * of calls is all it decides: a system that relies on another has to come after it.
 */
#include "platform/backend/Platform.h"

#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UISystem.h"

namespace marimo {

void Platform::Install(World& world) {
    InputSystem::Install(world);
    RenderSystem::Install(world);  // the screen UI measures itself against the drawing device
    UISystem::Install(world);
    PhysicsSystem::Install(world);
    NavSystem::Install(world);
    AudioSystem::Install(world);
    AnimationSystem::Install(world);
    HttpClient::Install(world);
}

}  // namespace marimo
