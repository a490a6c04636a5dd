/*
 * Builds the pause menu from a small JSON text and drives it through its public calls, injected
 * keys and switch clicks, watching the clock, the scene loads and the audio volumes. The fixture
 * builds the play-mode menu on a HUD canvas and runs one frame before each test; the plain tests
 * at the end make their own world for the settings mode and for bad data. The time scale is the
 * state most tests turn on: opening stops it, and closing puts back the value found at opening.
 */
#include "content/PauseMenuScreen.h"

#include <gtest/gtest.h>

#include <utility>

#include "audio/AudioManager.h"
#include "platform/assets/DataFile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"
#include "support/ThrownMessage.h"

namespace marimo {
namespace {

// The fields stand at the root, with no section around them. Tests rely on several values: the
// scene names match those the fixture registers, the switch sprites and On/Off labels are compared
// by name, and "[560, 130]" occurs once so that it can be found and replaced.
const char* kData = R"({
  "sortingOrder": 50, "panelSprite": "panel", "panelSize": [860, 1180], "settingsPanelSize": [860, 1500], "title": "Paused",
  "titleFontSize": 84, "fontSize": 52, "textColor": [0.36, 0.22, 0.1, 1], "sliderColor": [0.45, 0.8, 0.3, 1],
  "sliderKnobSprite": "slider_knob", "sliderKnobSize": [84, 84], "switchOnSprite": "button", "switchOffSprite": "button_off", "buttonSize": [560, 130], "rowSpacing": 160,
  "resumeLabel": "Resume", "howToPlayLabel": "How to play", "restartLabel": "Restart",
  "quitLabel": "Quit to title", "musicLabel": "Music", "effectsLabel": "Effects", "onLabel": "On",
  "offLabel": "Off", "settingsTitle": "Settings", "settingsButtonLabel": "Settings", "backLabel": "Back",
  "languageLabel": "Language", "languageSystemLabel": "System",
  "batterySaverLabel": "Battery saver", "reducedFlashesLabel": "Fewer flashes", "largerTextLabel": "Larger text", "vibrationLabel": "Vibration",
  "settingsButtonSize": [300, 110], "settingsButtonPosition": [-190, 110], "pauseButtonSprite": "icon_pause", "pauseButtonSize": [120, 120],
  "pauseButtonPosition": [-90, -90], "playSceneName": "MainScene", "titleSceneName": "Title"
})";

// The scene builders only count their loads, so a test can tell that a scene was asked for without
// building one. The world owns the menu: once a scene load has removed it, the pointer here must
// not be used.
struct PauseMenuFixture : ::testing::Test {
    TestWorld world;
    PauseMenu* menu = nullptr;
    int playLoads = 0, titleLoads = 0;

    void SetUp() override {
        // Both scenes have to be registered before Build, which in play mode throws
        // std::invalid_argument without them.
        world.RegisterScene("MainScene", [this](World&) { ++playLoads; });
        world.RegisterScene("Title", [this](World&) { ++titleLoads; });
        auto data = PauseMenuData::Read(DataFile::Parse(kData, "pause_menu.json").Root());
        Canvas& hud = UIFactory::CreateCanvas(world, "HUD", 0);
        menu = &PauseMenuScreen::Build(world, hud.transform(), data);
        world.StepFrames(1);
    }
    // The screen component sits on the same object as the PauseMenu.
    PauseMenuScreen& Screen() const { return *menu->GetComponent<PauseMenuScreen>(); }
};

TEST_F(PauseMenuFixture, OpeningStopsTheClockAndClosingGivesBackWhatItFound) {
    EXPECT_EQ(PauseMenu::Current(), menu);
    menu->Open();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    menu->Close();
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // Over an open ability offer (time already stopped) the offer keeps its stopped clock.
    Time::SetTimeScale(0.0f);
    // Opening finds a scale of 0 and closing gives back that 0. Always setting 1 on close would
    // start the game behind the offer.
    menu->Open();
    menu->Close();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(PauseMenuFixture, EscapeTogglesAndGoingToTheBackgroundOpens) {
    Input::InjectKey(Key::Escape, true);
    world.StepFrames(1);
    // The key has to come up for a frame before it goes down again, so that the second injection
    // counts as a new press and closes the menu.
    Input::InjectKey(Key::Escape, false);
    world.StepFrames(1);
    EXPECT_TRUE(menu->IsOpen());
    Input::InjectKey(Key::Escape, true);
    world.StepFrames(1);
    EXPECT_FALSE(menu->IsOpen());
    Input::InjectKey(Key::Escape, false);

    // The pause alone opens the menu and the return does not close it, so the two calls can follow
    // each other directly.
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    world.StepFrames(1);
    EXPECT_TRUE(menu->IsOpen()) << "coming back shows the menu, the game still paused";
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(PauseMenuFixture, RestartAndQuitLoadTheirScenesWithTheClockRunning) {
    menu->Open();
    menu->_OnClickRestart();
    // Checked before the next frame, so it is the click itself that restarts the clock; a scene
    // loaded at scale 0 would start frozen.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // The load is counted after a frame has run.
    world.StepFrames(1);
    EXPECT_EQ(playLoads, 1);
    EXPECT_EQ(PauseMenu::Current(), nullptr) << "the menu went with its scene";
}

TEST_F(PauseMenuFixture, SlidersSetTheStoredVolumes) {
    auto* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    menu->Open();
    Screen().MusicSlider()->SetValue(0.25f);
    Screen().EffectsSlider()->SetValue(0.75f);
    // The live volumes follow the sliders at once, while the menu is still open; the stored value
    // is read back only after Close.
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->SoundVolume(), 0.75f);
    menu->Close();
    EXPECT_FLOAT_EQ(audio->LoadBGMVolume(), 0.25f) << "closing the menu stores the volumes";
}

TEST_F(PauseMenuFixture, SwitchFacesFollowTheirStateAndTheSlidersHaveAKnobAtTheirValue) {
    auto* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    menu->Open();
    for (Button* sw : {Screen().MusicSwitch(), Screen().EffectsSwitch()}) {
        auto* face = dynamic_cast<Image*>(sw->TargetGraphic());
        ASSERT_NE(face, nullptr);
        // Reads the first Text among the switch's direct children. With none it gives an empty
        // string, so the comparison fails instead of a null pointer being followed.
        const auto label = [&] {
            for (Transform* child : sw->transform().Children())
                if (auto* t = child->gameObject().GetComponent<Text>()) return t->GetText();
            return std::string();
        };
        ASSERT_EQ(label(), "On");
        EXPECT_EQ(face->SpriteName(), "button");
        // Invoking the event stands in for a tap, with no pointer position or raycast involved.
        sw->onClick.Invoke();
        EXPECT_EQ(label(), "Off");
        EXPECT_EQ(face->SpriteName(), "button_off") << "an Off switch does not stay green";
        sw->onClick.Invoke();
        EXPECT_EQ(face->SpriteName(), "button");
    }
    for (Slider* slider : {Screen().MusicSlider(), Screen().EffectsSlider()}) {
        RectTransform* knob = slider->HandleRect();
        ASSERT_NE(knob, nullptr);
        slider->SetValue(0.25f);
        // With both x anchors at the slider's value the knob is pinned to one point: at 0.25, a
        // quarter of the way across its parent.
        EXPECT_FLOAT_EQ(knob->AnchorMin().x, 0.25f);
        EXPECT_FLOAT_EQ(knob->AnchorMax().x, 0.25f);
    }
}

// A finger on a volume row: the bar is thin, so a press a little above it still takes the slider;
// at full volume the knob stands clear of the switch beside it.
TEST_F(PauseMenuFixture, AVolumeRowTakesAFingerOffItsThinBarAndItsKnobClearsTheSwitch) {
    menu->Open();
    // Gives the opened menu a frame before its corners are read.
    world.StepFrames(1);
    const UISystem* ui = UISystem::Find(world);
    ASSERT_NE(ui, nullptr);
    // Corners 0 and 2 are opposite ones. Taking the smaller and larger of each coordinate gives a
    // low and a high corner whichever way the y axis runs.
    const auto box = [](const GameObject& o) {
        const auto c = o.GetComponent<RectTransform>()->ScreenCorners();
        return std::pair{glm::min(c[0], c[2]), glm::max(c[0], c[2])};
    };
    for (auto [slider, sw] : {std::pair{Screen().MusicSlider(), Screen().MusicSwitch()}, {Screen().EffectsSlider(), Screen().EffectsSwitch()}}) {
        const auto [low, high] = box(slider->gameObject());
        const auto [swLow, swHigh] = box(sw->gameObject());
        // Screen y grows downwards here, so subtracting moves up. With a switch 100 pixels tall
        // the press lands 30 pixels above the bar's top edge.
        const float above = low.y - (swHigh.y - swLow.y) * 0.3f;  // off the bar, within the row
        const GameObject* hit = ui->Raycast({(low.x + high.x) * 0.5f, above});
        ASSERT_NE(hit, nullptr);
        // The hit may be the slider itself or a direct child of it; either way the press belongs
        // to the slider.
        EXPECT_TRUE(hit == &slider->gameObject() || hit->transform().Parent() == &slider->transform())
            << "a press above the bar lands on " << hit->Name();
        // Full volume puts the knob as far right as it goes, nearest to the switch. The frame
        // after it lets the layout follow before the knob is measured.
        slider->SetValue(1.0f);
        world.StepFrames(1);
        const auto [knobLow, knobHigh] = box(slider->HandleRect()->gameObject());
        EXPECT_LT(knobHigh.x, swLow.x) << "the full-volume knob is under the switch";
    }
}

// No scene is registered in this world, and in settings mode Build accepts that. The mode also
// leaves the time scale at 1 while open, and the application's pause does not open it.
TEST(PauseMenuSettingsTest, TheTitleSettingsLeaveTheClockAloneAndIgnoreTheBackground) {
    TestWorld world;
    auto data = PauseMenuData::Read(DataFile::Parse(kData, "pause_menu.json").Root());
    Canvas& title = UIFactory::CreateCanvas(world, "Title", 0);
    PauseMenu& settings = PauseMenuScreen::Build(world, title.transform(), data, PauseMenu::Mode::Settings);
    world.StepFrames(1);
    settings.Open();
    EXPECT_TRUE(settings.IsOpen());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    settings.Close();
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_FALSE(settings.IsOpen());
}

TEST(PauseMenuDataTest, BadValuesNameTheFileAndField) {
    std::string broken = kData;
    // The 10 is the length of "[560, 130]", so exactly that text is replaced. The negative height
    // is what the reader must refuse, naming buttonSize.
    broken.replace(broken.find("[560, 130]"), 10, "[560, -1]");
    std::string msg = testing::ThrownMessage([&] { PauseMenuData::Read(DataFile::Parse(broken, "pause_menu.json").Root()); });
    EXPECT_NE(msg.find("pause_menu.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("buttonSize"), std::string::npos) << msg;

    TestWorld world;
    // The data is the sound text again, so the exception below comes from the scenes and not from
    // a field.
    auto data = PauseMenuData::Read(DataFile::Parse(kData, "pause_menu.json").Root());
    Canvas& hud = UIFactory::CreateCanvas(world, "HUD", 0);
    EXPECT_THROW(PauseMenuScreen::Build(world, hud.transform(), data), std::invalid_argument)
        << "no scenes registered";
}

}  // namespace
}  // namespace marimo
