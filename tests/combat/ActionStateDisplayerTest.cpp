/*
 * Checks that a display object paints its sprite with the colour listed for a unit's current
 * action state. The fixture owns one sprite and builds a display wired to it and to a unit; the
 * tests then set the unit's state, step the world and read the sprite back. Wrong set-ups run
 * through one parameterised test, which expects a single logged error, a disabled display and an
 * untouched sprite.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "combat/ActionStateDisplayer.h"
#include "combat/CombatFixture.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo::testing {
namespace {

// A unit whose action state the test sets.
class StatefulActor : public CountingActor, public ActionStateSource {
public:
    int state = 0;
    int ActionStateValue() const override { return state; }
};

// One colour for each state from 0 to 3, no two alike, so a wrong index shows up as a wrong
// colour.
const std::vector<Color> kColors{{0.1f, 0, 0, 1}, {0, 0.2f, 0, 1}, {0, 0, 0.3f, 1}, {0.4f, 0.4f, 0, 1}};

class ActionStateDisplayerTest : public CombatTest {
protected:
    SpriteRenderer& sprite = world.CreateObject("sprite").AddComponent<SpriteRenderer>();

    ActionStateDisplayer& Display(Actor* actor, std::vector<Color> colors = kColors) {
        // Holds back the display's creation until the scope ends, so its actor, colours and
        // renderer are in place when it starts.
        World::ConstructionScope scope(world);
        auto& display = world.CreateObject("display").AddComponent<ActionStateDisplayer>();
        display.actor = actor;
        display.stateColors = std::move(colors);
        display.renderer = &sprite;
        return display;
    }
};

TEST_F(ActionStateDisplayerTest, EachFrameTheSpriteTakesTheColourOfTheState) {
    auto& marimo = MakeActor<StatefulActor>("marimo", Team::Player);
    Display(&marimo);
    // None, Rest, Action, MoveForAction, and back.
    for (int state : {0, 1, 2, 3, 1}) {
        marimo.state = state;
        world.StepFrames(1);
        EXPECT_EQ(sprite.GetColor(), kColors[static_cast<size_t>(state)]) << "state " << state;
    }
}

// The unit is destroyed while in state 2, so the sprite must still hold kColors[2] two frames
// later.
TEST_F(ActionStateDisplayerTest, AGoneUnitLeavesTheLastColour) {
    auto& marimo = MakeActor<StatefulActor>("marimo", Team::Player);
    Display(&marimo);
    marimo.state = 2;
    world.StepFrames(1);
    world.Destroy(&marimo.gameObject());
    world.StepFrames(2);
    EXPECT_EQ(sprite.GetColor(), kColors[2]);
}

struct BadSetupCase {
    std::string name;
    // How many entries of kColors the display receives; at most 4, since the test copies that many
    // from the front.
    size_t colours;
    bool stateful;
    int state;
    // Text that must occur somewhere in the logged error.
    std::string says;
};
// Readable test names instead of the bytes of the case.
void PrintTo(const BadSetupCase& c, std::ostream* os) { *os << c.name; }

class BadDisplaySetup : public ActionStateDisplayerTest, public ::testing::WithParamInterface<BadSetupCase> {};

TEST_P(BadDisplaySetup, NamesTheObjectAndWhatIsWrong) {
    const BadSetupCase& c = GetParam();
    LogCapture log;
    Actor* unit = nullptr;
    if (c.stateful) {
        auto& marimo = MakeActor<StatefulActor>("marimo", Team::Player);
        marimo.state = c.state;
        unit = &marimo;
    } else {
        // A plain counting actor does not implement ActionStateSource, which is what the display
        // has to notice.
        unit = &MakeActor("enemy", Team::Enemy);
    }
    std::vector<Color> colours(kColors.begin(), kColors.begin() + static_cast<std::ptrdiff_t>(c.colours));
    auto& display = Display(unit, colours);
    // Black is not among kColors, so finding it afterwards proves that the display wrote no
    // colour.
    sprite.SetColor(Color::Black());
    world.StepFrames(3);
    ASSERT_EQ(log.errors.size(), 1u);  // said once, then the display is off
    EXPECT_NE(log.errors[0].find("ActionStateDisplayer on 'display'"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(c.says), std::string::npos) << log.errors[0];
    EXPECT_FALSE(display.Enabled());
    EXPECT_EQ(sprite.GetColor(), Color::Black());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDisplaySetup,
    ::testing::Values(BadSetupCase{"TooFewColours", 3, true, 0, "stateColors holds 3 colours, needs 4"},
                      BadSetupCase{"NotAMarimo", 4, false, 0, "has no action state"},
                      BadSetupCase{"UnknownState", 4, true, 7, "no colour for action state 7"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marimo::testing
