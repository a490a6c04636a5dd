/*
 * Drives the screen UI from injected pointer to widget event on a headless screen: a test injects
 * a pointer, a world frame runs, the UI finds the element under it, and the test reads what the
 * widgets raised. UIWorld's Down, Move and Up each step one frame after injecting, so expectations
 * can follow them directly. Points written through Px are layer points, with the origin at the
 * centre and y up. Group switches, row layout, slider values and throwing handlers are checked in
 * the same way.
 */
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapArea.h"

namespace marimo {
namespace {

using uitest::Px;
using uitest::UIWorld;

// Keeps a button's events in the order they are raised, so a test compares the whole sequence. The
// handlers capture this: a log must not be copied or moved, and must outlive the presses it
// listens to.
struct ButtonLog {
    explicit ButtonLog(Button& b) {
        b.onPointerDown.Subscribe([this] { events.push_back("down"); });
        b.onPointerUp.Subscribe([this] { events.push_back("up"); });
        b.onClick.Subscribe([this] { events.push_back("click"); });
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// The button spans x -150 to 150 and y -60 to 60, so the press and the release are at different
// points but both inside. That is enough for a click, which comes after the up event.
TEST(UISystemTest, PressHoldReleaseOnAButtonClicksIt) {
    UIWorld ui;
    Button& button = UIFactory::CreateButton(ui.Root(), "Ok", "OK", {0, 0}, {300, 120});
    ButtonLog log(button);

    ui.Down(Px(10, 10));
    EXPECT_EQ(log.events, Events{"down"});
    EXPECT_TRUE(button.IsPressed());
    ui.world.StepFrames(5);  // holding
    EXPECT_EQ(log.events, Events{"down"});
    ui.Up(Px(20, -10));
    EXPECT_EQ(log.events, (Events{"down", "up", "click"}));
    EXPECT_FALSE(button.IsPressed());
}

// The buttons span x -450 to -150 and 150 to 450, so each press can reach just one. AnyClick
// passes the clicked button, and its object name tells which one it was.
TEST(UISystemTest, EveryClickOfAnyButtonIsAlsoReportedOnce) {
    UIWorld ui;
    Button& ok = UIFactory::CreateButton(ui.Root(), "Ok", "OK", {-300, 0}, {300, 120});
    Button& off = UIFactory::CreateButton(ui.Root(), "Off", "", {300, 0}, {300, 120});
    off.SetInteractable(false);
    std::vector<std::string> clicked;
    Button::AnyClick().Subscribe([&](Button& b) { clicked.push_back(b.gameObject().Name()); });
    ui.Down(Px(-300, 0));
    ui.Up(Px(-300, 0));
    ui.Down(Px(300, 0));
    ui.Up(Px(300, 0));
    EXPECT_EQ(clicked, std::vector<std::string>{"Ok"}) << "a button that is not interactable makes no sound";
    (void)ok;
}

// A pressed button gets its up event wherever the pointer ends, so it can't stay pressed; the
// click depends on how the press ends. Here y = 400 is far above the button's top edge at 60.
TEST(UISystemTest, ReleasingAwayFromTheButtonOrCancellingGivesNoClick) {
    UIWorld ui;
    Button& button = UIFactory::CreateButton(ui.Root(), "Ok", "", {0, 0}, {300, 120});
    ButtonLog log(button);

    ui.Down(Px(0, 0));
    ui.Move(Px(0, 400));
    ui.Up(Px(0, 400));
    EXPECT_EQ(log.events, (Events{"down", "up"}));

    log.events.clear();
    ui.Down(Px(0, 0));
    // This injects without stepping, unlike the UIWorld helpers, so the next line has to run the
    // frame that delivers the cancel.
    Input::InjectCancelAll();
    ui.world.StepFrames(1);
    EXPECT_EQ(log.events, (Events{"down", "up"}));
}

// A group that is not interactable silences its button but doesn't open a hole in the screen.
// PlayArea lies under the button and counts what gets through, so zero taps means the button took
// the press.
TEST(UISystemTest, AButtonWhoseGroupInputIsOffGetsNoClick) {
    UIWorld ui;
    TapArea& below = UIFactory::CreateTapArea(ui.Root(), "PlayArea");
    RectTransform& panel = UIFactory::CreateStretched(ui.Root(), "Panel");
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    Button& button = UIFactory::CreateButton(panel.transform(), "Buy", "", {0, 0}, {300, 120});
    ButtonLog log(button);
    int taps = 0;
    below.OnPress.Subscribe([&](const PointerEventData&) { ++taps; });

    group.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    ui.Tap(Px(0, 0));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(taps, 0) << "a button that is switched off still takes the press";

    // Switching the group off in the middle of a press still ends the press, without a click.
    group.SetInteractable(true);
    ui.Down(Px(0, 0));
    // The down has already been raised, so the matching up must still follow or the button would
    // stay pressed.
    group.SetInteractable(false);
    ui.Up(Px(0, 0));
    EXPECT_EQ(log.events, (Events{"down", "up"}));

    group.SetInteractable(true);
    log.events.clear();
    ui.Tap(Px(0, 0));
    EXPECT_EQ(log.events, (Events{"down", "up", "click"}));
}

TEST(UISystemTest, AButtonThatIsNotInteractableGetsNothing) {
    UIWorld ui;
    Button& button = UIFactory::CreateButton(ui.Root(), "Ability", "", {0, 0}, {300, 120});
    ButtonLog log(button);
    button.SetInteractable(false);
    ui.Tap(Px(0, 0));
    EXPECT_TRUE(log.events.empty());
}

// Blocking raycasts is a separate switch from being interactable: with it off, the hit test passes
// over the group's button and the press lands on the area below.
TEST(UISystemTest, GroupThatDoesNotBlockRaycastsLetsPressesFallThrough) {
    UIWorld ui;
    TapArea& area = UIFactory::CreateTapArea(ui.Root(), "PlayArea");
    RectTransform& hud = UIFactory::CreateStretched(ui.Root(), "Hud");
    CanvasGroup& group = hud.gameObject().AddComponent<CanvasGroup>();
    Button& button = UIFactory::CreateButton(hud.transform(), "Pause", "", {0, 0}, {300, 120});
    ButtonLog log(button);
    int presses = 0;
    area.OnPress.Subscribe([&](const PointerEventData&) { ++presses; });

    group.SetBlocksRaycasts(false);
    ui.Tap(Px(0, 0));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(presses, 1);

    group.SetBlocksRaycasts(true);
    ui.Tap(Px(0, 0));
    EXPECT_EQ(log.events, (Events{"down", "up", "click"}));
    EXPECT_EQ(presses, 1);
}

TEST(UISystemTest, TheTopmostElementUnderThePressWins) {
    UIWorld ui;
    TapArea& area = UIFactory::CreateTapArea(ui.Root(), "PlayArea");
    Button& first = UIFactory::CreateButton(ui.Root(), "First", "", {0, 0}, {300, 300});
    Button& second = UIFactory::CreateButton(ui.Root(), "Second", "", {100, 0}, {300, 300});
    Button& child = UIFactory::CreateButton(first.transform(), "Child", "", {-100, 0}, {80, 80});
    Canvas& popup = UIFactory::CreateCanvas(ui.world, "Popup", 5);
    Button& modal = UIFactory::CreateButton(popup.transform(), "Modal", "", {0, 400}, {200, 200});
    // A later canvas with a lower order still lies below the popup.
    Canvas& low = UIFactory::CreateCanvas(ui.world, "Low", 1);
    Button& lowButton = UIFactory::CreateButton(low.transform(), "Under", "", {0, 400}, {200, 200});

    // First spans x -150 to 150, Second -50 to 250 and Child -140 to -60. So -145 misses Child by
    // 5 and is in First alone, while 50 is in both First and Second. Modal and Under share one
    // rectangle, which leaves the choice to the sorting order.
    struct Case {
        glm::vec2 at;
        GameObject* expected;
    } cases[] = {
        {Px(-145, 0), &first.gameObject()},    // only the first button
        {Px(50, 0), &second.gameObject()},     // overlap: the later sibling
        {Px(-100, 0), &child.gameObject()},    // a child draws over its parent
        {Px(0, 400), &modal.gameObject()},     // higher sorting order
        {Px(0, -700), &area.gameObject()},     // nothing else there: the play area
    };
    for (const Case& c : cases) EXPECT_EQ(UISystem::Find(ui.world)->Raycast(c.at), c.expected);

    ButtonLog firstLog(first), secondLog(second), lowLog(lowButton);
    int taps = 0;
    area.OnPress.Subscribe([&](const PointerEventData&) { ++taps; });
    ui.Tap(Px(50, 0));
    EXPECT_TRUE(firstLog.events.empty());
    EXPECT_EQ(secondLog.events, (Events{"down", "up", "click"}));
    ui.Tap(Px(0, 400));
    EXPECT_TRUE(lowLog.events.empty());
    EXPECT_EQ(taps, 0);
}

// An image needs no handler to stop a press; being a raycast target is enough. The panel reaches
// 300 from the centre, so the tap at y = 500 passes above it.
TEST(UISystemTest, APanelWithoutHandlersSwallowsPressesForThePlayArea) {
    UIWorld ui;
    TapArea& area = UIFactory::CreateTapArea(ui.Root(), "PlayArea");
    Image& panel = UIFactory::CreateImage(ui.Root(), "Panel", "panel", {0, 0}, {600, 600});
    int presses = 0;
    area.OnPress.Subscribe([&](const PointerEventData&) { ++presses; });
    ui.Tap(Px(0, 0));
    EXPECT_EQ(presses, 0);
    ui.Tap(Px(0, 500));
    EXPECT_EQ(presses, 1);
    panel.SetRaycastTarget(false);
    ui.Tap(Px(0, 0));
    EXPECT_EQ(presses, 2);
    panel.gameObject().SetActive(false);
    ui.Tap(Px(0, 0));
    EXPECT_EQ(presses, 3);
}

// Positions here are raw output pixels, without Px. Both lists grow together, so equal indexes
// mean one event: 0 is the press, 1 to 4 the holds, 5 the release. Index 4 thus shows that a hold
// carries the moved position.
TEST(UISystemTest, TapAreaReportsPressEveryHeldFrameAndReleaseWithPositions) {
    UIWorld ui;
    TapArea& area = UIFactory::CreateTapArea(ui.Root(), "PlayArea");
    std::vector<std::string> events;
    std::vector<glm::vec2> positions;
    area.OnPress.Subscribe([&](const PointerEventData& e) { events.push_back("press"), positions.push_back(e.position); });
    area.OnHold.Subscribe([&](const PointerEventData& e) { events.push_back("hold"), positions.push_back(e.position); });
    area.OnRelease.Subscribe([&](const PointerEventData& e) { events.push_back("release"), positions.push_back(e.position); });

    ui.Down({100, 200});
    ui.world.StepFrames(2);
    ui.Move({150, 250});
    ui.Up({160, 260});
    EXPECT_EQ(events, (Events{"press", "hold", "hold", "hold", "hold", "release"}));
    ASSERT_EQ(positions.size(), 6u);
    EXPECT_EQ(positions.front(), glm::vec2(100, 200));
    EXPECT_EQ(positions[4], glm::vec2(150, 250));
    EXPECT_EQ(positions.back(), glm::vec2(160, 260));
    EXPECT_FALSE(area.IsPressed());
}

// The area belongs to the finger that pressed it: finger 1 comes and goes unreported, and the
// release waits for finger 0.
TEST(UISystemTest, SecondFingerOnATapAreaIsIgnoredWhileTheFirstIsDown) {
    UIWorld ui;
    TapArea& area = UIFactory::CreateTapArea(ui.Root(), "PlayArea");
    int presses = 0, releases = 0;
    area.OnPress.Subscribe([&](const PointerEventData&) { ++presses; });
    area.OnRelease.Subscribe([&](const PointerEventData&) { ++releases; });
    ui.Down({100, 100}, 0);
    ui.Down({300, 300}, 1);
    ui.Up({300, 300}, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(area.IsPressed());
    ui.Up({100, 100}, 0);
    EXPECT_EQ(releases, 1);
}

// Two handler components on one object both receive its press. Pause spans x 380 to 500 and y 800
// to 920, away from the first press, and is made after the stick, so it lies on top.
TEST(UISystemTest, JoystickAndTapAreaOnOneAreaBothHearThePress) {
    UIWorld ui;
    Joystick& stick = UIFactory::CreateJoystick(ui.Root(), "Stick");
    TapArea& tap = stick.gameObject().AddComponent<TapArea>();
    Button& pause = UIFactory::CreateButton(ui.Root(), "Pause", "", {440, 860}, {120, 120});
    ButtonLog log(pause);
    int presses = 0;
    tap.OnPress.Subscribe([&](const PointerEventData&) { ++presses; });

    ui.Down(Px(0, 0));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(stick.IsHeld());
    ui.Up(Px(0, 0));
    ui.Tap(Px(440, 860));
    EXPECT_EQ(presses, 1) << "a button over the play area takes its press first";
    EXPECT_EQ(log.events, (Events{"down", "up", "click"}));
}

// The row's left edge is at -500. With 10 of padding and steps of 200 + 20, the buttons' left
// edges come out at -490, -270 and -50.
TEST(UISystemTest, ButtonsMadeAtRunTimeLineUpInAHorizontalLayout) {
    UIWorld ui;
    RectTransform& row = UIFactory::CreateElement(ui.Root(), "Row", {0, -700}, {1000, 200});
    HorizontalLayoutGroup& layout = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 20;
    layout.paddingLeft = 10;
    std::vector<Button*> buttons;
    for (int i = 0; i < 3; ++i) buttons.push_back(&UIFactory::CreateButton(row.transform(), "B" + std::to_string(i), "", {}, {200, 150}));
    ui.world.StepFrames(1);

    struct Case {
        int index;
        float left;  // layer x of the left edge
    } cases[] = {{0, -500 + 10}, {1, -500 + 10 + 220}, {2, -500 + 10 + 440}};
    for (const Case& c : cases) {
        auto corners = buttons[c.index]->GetComponent<RectTransform>()->CanvasCorners();
        EXPECT_NEAR(corners[0].x, c.left, 1e-3f) << c.index;
        EXPECT_NEAR(corners[0].y, -700 - 75, 1e-3f) << c.index;
    }

    // Remove the middle one: the last moves up at once on the next layout.
    Destroy(&buttons[1]->gameObject());
    // No frame has run since Destroy, so the layout must already skip the destroyed button.
    // buttons[1] must not be used from here on.
    layout.LayoutNow();
    EXPECT_NEAR(buttons[2]->GetComponent<RectTransform>()->CanvasCorners()[0].x, -500 + 10 + 220, 1e-3f);

    // The first left edge becomes -490 + 285 = -205.
    layout.childAlignment = HorizontalLayoutGroup::Alignment::Center;
    ui.world.StepFrames(1);
    // Two buttons of 200 with 20 between: 420 wide, centred in the padded 990.
    EXPECT_NEAR(buttons[0]->GetComponent<RectTransform>()->CanvasCorners()[0].x, -500 + 10 + (990 - 420) / 2.0f, 1e-3f);

    // The button now spans x 15 to 215, so the tap lands at 115. At its original place it would
    // have ended at 100, so this click proves that hit testing follows the layout.
    ButtonLog log(*buttons[2]);
    auto c = buttons[2]->GetComponent<RectTransform>()->CanvasCorners();
    ui.Tap(Px((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2));
    EXPECT_EQ(log.events, (Events{"down", "up", "click"}));
}

// One pass lays out parents before children: an outer row that sets its rows' height reaches
// their children in the same pass. Rows switched off are left alone, and laid out again once on.
TEST(UISystemTest, NestedRowsLayOutParentsFirstAndOnlyWhileActive) {
    // Inner starts 20 high and Leaf 5, so the sizes below come from the layout: 300 - 2 * 50 =
    // 200, then 200 - 2 * 10 = 180. If the inner row ran first, it would work from the old 20.
    UIWorld ui;
    RectTransform& outer = UIFactory::CreateElement(ui.Root(), "Outer", {0, 0}, {1000, 300});
    HorizontalLayoutGroup& outerRow = outer.gameObject().AddComponent<HorizontalLayoutGroup>();
    outerRow.childControlHeight = true;
    outerRow.paddingTop = outerRow.paddingBottom = 50;  // rows get 200 high
    RectTransform& inner = UIFactory::CreateElement(outer.transform(), "Inner", {0, 0}, {400, 20});
    HorizontalLayoutGroup& innerRow = inner.gameObject().AddComponent<HorizontalLayoutGroup>();
    innerRow.childControlHeight = true;
    innerRow.paddingTop = innerRow.paddingBottom = 10;
    RectTransform& leaf = UIFactory::CreateElement(inner.transform(), "Leaf", {0, 0}, {100, 5});
    ui.world.StepFrames(1);
    EXPECT_NEAR(inner.Size().y, 200.0f, 1e-3f);
    EXPECT_NEAR(leaf.Size().y, 180.0f, 1e-3f) << "the inner row ran after the outer one";

    // This padding gives 200 - 2 * 40 = 120, which must not show until the row is active again.
    innerRow.paddingTop = innerRow.paddingBottom = 40;
    inner.gameObject().SetActive(false);
    ui.world.StepFrames(1);
    EXPECT_NEAR(leaf.Size().y, 180.0f, 1e-3f) << "an inactive row is not laid out";
    inner.gameObject().SetActive(true);
    ui.world.StepFrames(1);
    EXPECT_NEAR(leaf.Size().y, 120.0f, 1e-3f);
    // Switches off the component, not its object. A pass with no top padding would give 200 - 40 =
    // 160, so 120 shows that none ran.
    innerRow.SetEnabled(false);
    innerRow.paddingTop = 0;
    ui.world.StepFrames(1);
    EXPECT_NEAR(leaf.Size().y, 120.0f, 1e-3f) << "a disabled row is not laid out";
}

// The track runs from -400 to 400, so a pointer at -200 means 200 / 800 = 0.25. The press alone
// sets the value, before any drag, and a pointer past the end is held at 1.
TEST(UISystemTest, DraggingASliderSetsItsValue) {
    UIWorld ui;
    Slider& slider = UIFactory::CreateSlider(ui.Root(), "Volume", {0, 0}, {800, 80});
    std::vector<float> changes;
    slider.OnValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    ui.Down(Px(-400 + 200, 0));  // a quarter along
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-4f);
    ui.Move(Px(-400 + 600, 10));
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-4f);
    ui.Move(Px(900, 0));  // past the end
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    ui.Up(Px(900, 0));
    // One change each for the press and the two moves; releasing at the same point adds none.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(slider.FillRect()->AnchorMax().x, 1.0f, 1e-6f);

    slider.SetInteractable(false);
    ui.Down(Px(-400, 0));
    ui.Up(Px(-400, 0));
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
}

// Both components sit on one object. The exception must be caught around the single handler, or
// the tap area would miss the press. Log is shared by the tests, so its count is compared with the
// earlier value.
TEST(UISystemTest, AThrowingHandlerIsLoggedAndOthersStillHearThePress) {
    UIWorld ui;
    Button& button = UIFactory::CreateButton(ui.Root(), "Bad", "", {0, 0}, {300, 120});
    TapArea& tap = button.gameObject().AddComponent<TapArea>();
    button.onPointerDown.Subscribe([] { throw std::runtime_error("boom"); });
    int presses = 0;
    tap.OnPress.Subscribe([&](const PointerEventData&) { ++presses; });
    int before = Log::Count(LogType::Exception);
    ui.Down(Px(0, 0));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(Log::Count(LogType::Exception), before + 1);
}

// The second Install returns the existing system instead of adding another. Afterwards the world
// has an InputSystem too, though the test never asks for one.
TEST(UISystemTest, InstallIsIdempotentAndPutsInputFirst) {
    TestWorld world;
    UISystem& a = UISystem::Install(world);
    UISystem& b = UISystem::Install(world);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(InputSystem::Find(world), nullptr);
}

}  // namespace
}  // namespace marimo
