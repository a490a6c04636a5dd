// A display that is named but cannot be opened is no display: SDL would otherwise fall back to
// its offscreen driver by itself and the game would run an invisible window.

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/SdlBackend.h"
#include "platform/testing/TestWorld.h"
#include "support/ScopedEnv.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

using testing::ScopedEnv;
using testing::ThrownMessage;

// No X server listens on this display number.
constexpr const char* DEAD_DISPLAY = ":7391";

TEST(DeadDisplayTest, ANamedDisplayThatCannotBeOpenedRefusesTheWindow) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", nullptr).Set("WAYLAND_DISPLAY", nullptr).Set("DISPLAY", DEAD_DISPLAY);
    TestWorld world;
    std::string what = ThrownMessage<std::runtime_error>([&] { SdlBackend backend(world); });
    EXPECT_NE(what.find("cannot open the display DISPLAY=:7391"), std::string::npos) << what;
}

TEST(DeadDisplayTest, AHeadlessDriverAskedForByNameStillOpens) {
    ScopedEnv env("SDL_VIDEODRIVER", "dummy");
    TestWorld world;
    std::string what = ThrownMessage<std::runtime_error>([&] { SdlBackend backend(world); });
    EXPECT_EQ(what, "no throw");
}

}  // namespace
}  // namespace marimo
