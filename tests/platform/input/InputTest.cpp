/*
 * Drives the input layer with injected key and pointer events and reads the outcome through
 * Input's static queries. An injected event shows from the next stepped frame on, so the tests
 * follow the pattern inject, Frame(), check. The InputSystem has to be installed in the world
 * before those static calls are used. Edges and finished touches last one frame, which is why many
 * tests step once more before expecting them to be gone.
 */
#include <gtest/gtest.h>

#include "support/ThrownMessage.h"

#include <stdexcept>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/testing/TestWorld.h"

namespace marimo {
namespace {

class InputTest : public ::testing::Test {
protected:
    TestWorld world;
    // Declared after world because members are built in order and Install needs a finished world.
    InputSystem& input = InputSystem::Install(world);

    void Frame() { world.StepFrames(1); }
    static glm::vec2 RawAxes() { return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")}; }
};

TEST_F(InputTest, KeyAxesAreRaw) {
    struct Row {
        std::vector<Key> held;
        glm::vec2 axes;
    } rows[] = {
        {{}, {0, 0}},
        {{Key::Right}, {1, 0}},
        {{Key::A}, {-1, 0}},
        {{Key::W}, {0, 1}},
        {{Key::Down}, {0, -1}},
        {{Key::Right, Key::Up}, {1, 1}},  // a diagonal is (1, 1), not normalised
        {{Key::A, Key::S}, {-1, -1}},
        {{Key::Left, Key::Right}, {0, 0}},  // opposite keys cancel
        {{Key::D, Key::Right}, {1, 0}},     // two keys for one side count once
        {{Key::Space, Key::Enter}, {0, 0}},
    };
    for (auto& row : rows) {
        for (Key k : row.held) Input::InjectKey(k, true);
        Frame();
        EXPECT_EQ(RawAxes(), row.axes) << row.held.size();
        // The rows share one world, so the keys are let go and a frame is stepped; otherwise a
        // held key would count in the next row.
        for (Key k : row.held) Input::InjectKey(k, false);
        Frame();
        EXPECT_EQ(RawAxes(), glm::vec2(0, 0));
    }
}

TEST_F(InputTest, SmoothedAxisEasesTowardTheRawValue) {
    Input::InjectKey(Key::D, true);
    Frame();
    float first = Input::GetAxis("Horizontal");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    // Half a second is enough to arrive at exactly 1, so the easing lands on its target and does
    // not just creep closer to it.
    world.StepSeconds(0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::InjectKey(Key::D, false);
    Input::InjectKey(Key::A, true);
    Frame();
    EXPECT_LT(Input::GetAxis("Horizontal"), 0.0f);  // a reversal starts from rest
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::InjectKey(Key::Space, true);
    EXPECT_FALSE(Input::GetKey(Key::Space));  // seen from the next frame on
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Input::InjectKey(Key::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    // A tap between two frames is not lost.
    Input::InjectKey(Key::P, true);
    Input::InjectKey(Key::P, false);
    Frame();
    // Press and release fall into the same frame, so both edges are reported together.
    EXPECT_TRUE(Input::GetKeyDown(Key::P));
    EXPECT_TRUE(Input::GetKeyUp(Key::P));
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    // The finger id is not the touch index: finger 3 is the sole touch and so sits at index 0.
    Input::InjectPointerDown(3, {100, 200});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, glm::vec2(100, 200));
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectPointerMove(3, {110, 190});
    Input::InjectPointerMove(3, {120, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // Moves within one frame add up: from (100, 200) to (120, 180) is (20, -20), not the last
    // step's (10, -10).
    EXPECT_EQ(t.deltaPosition, glm::vec2(20, -20));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(120, 180));

    // The release carries its own position, so the touch ends at (125, 180) without a move to it.
    // In that frame the touch is still listed, although PointerHeld is already false.
    Input::InjectPointerUp(3, {125, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, glm::vec2(125, 180));
    EXPECT_FALSE(Input::PointerHeld());
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(125, 180));  // last seen
}

TEST_F(InputTest, AQuickTapBeginsThenEnds) {
    Input::InjectPointerDown(Input::MOUSE_FINGER, {5, 5});
    Input::InjectPointerUp(Input::MOUSE_FINGER, {6, 5});
    // A touch shows one phase per frame, so the release waits for the next frame even though it
    // was injected before this one. Keys differ: a quick tap reports both edges at once.
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MultiTouchReportsEveryFingerAndTheSingleTouchRuleOnlyTheFirst) {
    Input::InjectPointerDown(0, {10, 10});
    Input::InjectPointerDown(1, {50, 50});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 10));  // the first finger leads
    Input::InjectPointerUp(0, {10, 10});
    Input::InjectPointerUp(1, {50, 50});
    // The first frame reports the touches as ended and the second takes them off the list.
    Frame();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 0);

    Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(Input::MultiTouchEnabled());
    Input::InjectPointerDown(0, {10, 10});
    Input::InjectPointerDown(1, {50, 50});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Input::InjectPointerMove(1, {60, 60});  // ignored finger
    // Finger 1 is still down when finger 0 lifts, so this also shows that an ignored finger does
    // not move up into the freed place.
    Input::InjectPointerUp(0, {10, 10});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);  // finger 1 never became a touch
    // Switching multi-touch off with several fingers down keeps the first.
    Input::SetMultiTouchEnabled(true);
    Input::InjectPointerDown(7, {1, 1});
    Input::InjectPointerDown(8, {2, 2});
    Frame();
    Input::SetMultiTouchEnabled(false);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
}

// Switched off once at start-up, the single-touch rule holds through every later scene load.
TEST_F(InputTest, MultiTouchOffOutlivesSceneLoads) {
    world.RegisterScene("MainScene", [](World&) {});
    Input::SetMultiTouchEnabled(false);
    // Runs twice so that loading the scene again is covered as well as the first load.
    for (int load = 0; load < 2; ++load) {
        world.LoadScene("MainScene");
        Frame();
        EXPECT_FALSE(Input::MultiTouchEnabled()) << load;
        Input::InjectPointerDown(0, {10, 10});
        Input::InjectPointerDown(1, {50, 50});
        Frame();
        ASSERT_EQ(Input::TouchCount(), 1) << load;
        EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << load;
        Input::InjectPointerUp(0, {10, 10});
        Input::InjectPointerUp(1, {50, 50});
        // Two frames clear the ended touch, so the next pass starts with no fingers down.
        Frame();
        Frame();
    }
}

TEST_F(InputTest, CancelAllEndsTouchesAndKeys) {
    Input::InjectPointerDown(0, {10, 10});
    Input::InjectKey(Key::Left, true);
    Frame();
    world.SetApplicationPaused(true);  // the app going away cancels
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The phase is Canceled, not Ended, so game code can tell an interruption from a lifted
    // finger. The key gets an ordinary up edge, so code waiting for its release is not left
    // hanging.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyUp(Key::Left));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // A move or up for a finger that is not down is ignored.
    Input::InjectPointerMove(0, {1, 1});
    Input::InjectPointerUp(0, {1, 1});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MouseHoverMovesThePointerOnly) {
    // The mouse can move without being pressed, so this changes the pointer position without
    // making a touch.
    Input::InjectPointerMove(Input::MOUSE_FINGER, {300, 400});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(300, 400));
}

TEST_F(InputTest, BadInputSaysWhatIsWrong) {
    auto message = [](auto&& f) { return testing::ThrownMessage(f); };
    EXPECT_NE(message([] { Input::GetAxisRaw("Jump"); }).find("\"Jump\""), std::string::npos);
    // Axis names are case-sensitive: "Horizontal" works in the tests above, the lowercase form
    // throws.
    EXPECT_NE(message([] { Input::GetAxis("horizontal"); }).find("\"horizontal\""), std::string::npos);
    // With no touches even index 0 is out of range, so callers have to check TouchCount first.
    EXPECT_NE(message([] { Input::GetTouch(0); }).find("index 0"), std::string::npos);
    // A coordinate that is not a number is refused when injected, and the message names the finger
    // it came with.
    EXPECT_NE(message([] { Input::InjectPointerDown(2, {NAN, 0}); }).find("finger 2"), std::string::npos);
    EXPECT_NE(message([] { Input::InjectKey(static_cast<Key>(99), true); }).find("99"), std::string::npos);
}

TEST(InputSystemTest, ANewWorldStartsFromBlankInput) {
    {
        TestWorld world;
        InputSystem::Install(world);
        Input::InjectKey(Key::W, true);
        world.StepFrames(1);
        EXPECT_TRUE(Input::GetKey(Key::W));
    }
    // The first world ended with W still down and no release injected, so a key held over from it
    // would show up in the last check.
    TestWorld world;
    InputSystem& a = InputSystem::Install(world);
    // A second Install on the same world returns the existing system, so it can be called without
    // knowing whether one is already there.
    EXPECT_EQ(&InputSystem::Install(world), &a);
    EXPECT_EQ(InputSystem::Find(world), &a);
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetKey(Key::W));
}

}  // namespace
}  // namespace marimo
