/*
 * The helper sets the camera's orthographic half-height so that the width seen at the reference
 * aspect stays the same on other screens. The result is standardCameraSize times the viewport's
 * height over width, times the reference width over height. UpdateScreenRatio does this for a
 * given size, and the first frame does it with the size of the Screen. Input without a usable area
 * is refused with an error and leaves the camera as it was.
 */
#include "presentation/CameraVerticalAspectHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

struct Rig {
    Rig() {
        GameObject& go = world.CreateObject("Main Camera");
        camera = &go.AddComponent<Camera>();
        helper = &go.AddComponent<CameraVerticalAspectHelper>();
    }
    TestWorld world;
    Camera* camera = nullptr;
    CameraVerticalAspectHelper* helper = nullptr;
};

TEST(CameraVerticalAspectHelperTest, KeepsTheReferenceWidthVisible) {
    struct Case {
        glm::vec2 screen;
        ViewportRect rect;
        // For 1080 x 2340 the ratio 2340 / 1080 times 9 / 16 is 1.21875, and 5 times that is
        // 6.09375. Half the viewport width doubles the ratio, which gives 10.
        float halfHeight;
    } cases[] = {
        {{1080, 1920}, {}, 5.0f},
        {{1080, 2340}, {}, 6.09375f},
        {{540, 960}, {}, 5.0f},
        {{1080, 1440}, {}, 3.75f},                         // wider than the reference
        {{1080, 1920}, {0.0f, 0.0f, 0.5f, 1.0f}, 10.0f},  // a viewport of half the width
    };
    for (const Case& c : cases) {
        Rig r;
        r.camera->SetRect(c.rect);
        r.helper->UpdateScreenRatio(c.screen);
        EXPECT_NEAR(r.camera->OrthographicSize(), c.halfHeight, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CameraVerticalAspectHelperTest, FitsOnItsFirstFrameFromTheScreen) {
    Rig r;
    Screen::SetHeadlessScreen({0, 0, 1080, 2340});  // after the world: a new world resets it
    r.helper->standardCameraSize = 8.0f;
    EXPECT_EQ(r.helper->GetCamera(), r.camera);
    r.world.StepFrames(1);
    // The taller screen scales the size by 1.21875, so 8 becomes 9.75.
    EXPECT_NEAR(r.camera->OrthographicSize(), 8.0f * 2340.0f / 1920.0f, 1e-4f);
}

TEST(CameraVerticalAspectHelperTest, RefusesAScreenWithNoArea) {
    Rig r;
    // A size of 7 marks the camera, so any fit that went through would show.
    r.camera->SetOrthographicSize(7.0f);
    int errors = Log::Count(LogType::Error);
    r.helper->UpdateScreenRatio({0, 1920});
    r.helper->UpdateScreenRatio({1080, 0});
    EXPECT_EQ(Log::Count(LogType::Error), errors + 2);
    EXPECT_FLOAT_EQ(r.camera->OrthographicSize(), 7.0f);
}

TEST(CameraVerticalAspectHelperTest, ARefusalNamesTheValueAtFault) {
    // Each row spoils one value and keeps the others valid, so the message has to name that one.
    struct Case {
        glm::vec2 screen;
        ViewportRect rect;
        glm::vec2 standard;
        const char* names;
    } cases[] = {
        {{0, 1920}, {}, {9, 16}, "screen of 0 x 1920 pixels"},
        {{1080, -5}, {}, {9, 16}, "screen of 1080 x -5 pixels"},
        {{1080, 1920}, {0, 0, 0, 1}, {9, 16}, "viewport ends at 0 x 1"},
        {{1080, 1920}, {0, 0, 1, 0}, {9, 16}, "viewport ends at 1 x 0"},
        {{1080, 1920}, {}, {0, 16}, "standardScreen 0 x 16"},
        {{1080, 1920}, {}, {9, 0}, "standardScreen 9 x 0"},
    };
    for (const Case& c : cases) {
        Rig r;
        r.camera->SetRect(c.rect);
        r.camera->SetOrthographicSize(7.0f);
        r.helper->standardScreen = c.standard;
        std::string message;
        int token = Log::Subscribe([&](const std::string& m, const std::string&, LogType type) {
            if (type == LogType::Error) message = m;
        });
        r.helper->UpdateScreenRatio(c.screen);
        // The listener writes to message, which ends with this pass of the loop, so it is removed
        // before then.
        Log::Unsubscribe(token);
        EXPECT_NE(message.find("'Main Camera'"), std::string::npos) << message;
        EXPECT_NE(message.find(c.names), std::string::npos) << message;
        EXPECT_FLOAT_EQ(r.camera->OrthographicSize(), 7.0f) << c.names;
    }
}

}  // namespace
}  // namespace marimo
