#include "flow/StaticInitializer.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace marimo {

void StaticInitializer::Initialize() {
    Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    Application::SetKeepScreenAwake(true);
    Input::SetMultiTouchEnabled(false);
    Log::Info(LOG_LINE);
}

void StaticInitializer::Install(World& world) { world.AddBeforeFirstSceneLoad(&StaticInitializer::Initialize); }

}  // namespace marimo
