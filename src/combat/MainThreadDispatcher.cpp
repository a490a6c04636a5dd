#include "combat/MainThreadDispatcher.h"

#include <utility>

#include "platform/core/World.h"

namespace marimo {

void MainThreadDispatcher::Initializer() {
    if (monoInstance) return;
    World& world = World::Current();
    GameObject& object = world.CreateObject("[MainThreadDispatcher]");
    monoInstance = &object.AddComponent<MainThreadDispatcher>();
    world.DontDestroyOnLoad(object);
}

void MainThreadDispatcher::Install(World& world) { world.AddAfterFirstSceneLoad(&MainThreadDispatcher::Initializer); }

RoutineHandle MainThreadDispatcher::StartRoutine(Routine routine) {
    if (!monoInstance) Initializer();
    return monoInstance->Component::StartRoutine(std::move(routine));
}

void MainThreadDispatcher::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

}  // namespace marimo
