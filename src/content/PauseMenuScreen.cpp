/*
 * Reads the menu's designer data and builds its layer from it: a panel of rows in one of two
 * forms, pause or settings, and the button that opens it. Build puts a PauseMenu and a
 * PauseMenuScreen on the same root object, then wires the widgets to them. Presses that open,
 * close or leave go to the menu, while sliders and switches write straight to AudioManager or
 * ComfortSettings. The menu's onOpened event runs Refresh, which copies the stored values back
 * into the widgets, so the widgets are a view of the settings and not their source.
 */
#include "content/PauseMenuScreen.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "content/Languages.h"
#include "flow/ComfortSettings.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Vibration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UIFactory.h"

namespace marimo {

namespace {



// The lower bound is 1, not 0, so a font size that passes is still at least 1 after its cast to
// int.
float ReadPositive(const DataNode& node, std::string_view key) { return ReadFloatIn(node, key, 1.0f, 10000.0f); }


}  // namespace

PauseMenuData PauseMenuData::Read(const DataNode& n, const LoadContext&) {
    // This list and the reads below are kept in step by hand: a new field needs its name here and
    // its own read.
    n.CheckFields({"sortingOrder", "panelSprite", "panelSize", "settingsPanelSize", "title", "titleFontSize", "fontSize", "textColor", "sliderColor", "sliderKnobSprite", "sliderKnobSize",
                   "switchOnSprite", "switchOffSprite", "buttonSize",
                   "rowSpacing", "resumeLabel", "howToPlayLabel", "restartLabel", "quitLabel", "musicLabel",
                   "effectsLabel", "onLabel", "offLabel", "settingsTitle", "settingsButtonLabel", "backLabel",
                   "languageLabel", "languageSystemLabel", "batterySaverLabel", "reducedFlashesLabel", "largerTextLabel", "vibrationLabel",
                   "settingsButtonSize", "settingsButtonPosition", "pauseButtonSprite", "pauseButtonSize",
                   "pauseButtonPosition", "playSceneName", "titleSceneName"});
    PauseMenuData d;
    d.sortingOrder = ReadIntIn(n, "sortingOrder", -10000, 10000);
    d.panelSprite = ReadSpriteName(n, "panelSprite");
    d.panelSize = ReadSize(n, "panelSize", 10000.0f);
    d.settingsPanelSize = ReadSize(n, "settingsPanelSize", 10000.0f);
    // Words the player sees go through Languages, while sprite and scene names are keys for
    // lookups and are read as they stand.
    d.title = Languages::ReadText(n, "title");
    // The cast drops the fraction, so 28.6 gives a font size of 28.
    d.titleFontSize = static_cast<int>(ReadPositive(n, "titleFontSize"));
    d.fontSize = static_cast<int>(ReadPositive(n, "fontSize"));
    d.textColor = ReadColor(n, "textColor");
    d.sliderColor = ReadColor(n, "sliderColor");
    d.sliderKnobSprite = ReadSpriteName(n, "sliderKnobSprite");
    d.sliderKnobSize = ReadSize(n, "sliderKnobSize", 10000.0f);
    d.switchOnSprite = ReadSpriteName(n, "switchOnSprite");
    d.switchOffSprite = ReadSpriteName(n, "switchOffSprite");
    d.buttonSize = ReadSize(n, "buttonSize", 10000.0f);
    d.rowSpacing = ReadPositive(n, "rowSpacing");
    d.resumeLabel = Languages::ReadText(n, "resumeLabel");
    d.howToPlayLabel = Languages::ReadText(n, "howToPlayLabel");
    d.restartLabel = Languages::ReadText(n, "restartLabel");
    d.quitLabel = Languages::ReadText(n, "quitLabel");
    d.musicLabel = Languages::ReadText(n, "musicLabel");
    d.effectsLabel = Languages::ReadText(n, "effectsLabel");
    d.onLabel = Languages::ReadText(n, "onLabel");
    d.offLabel = Languages::ReadText(n, "offLabel");
    d.settingsTitle = Languages::ReadText(n, "settingsTitle");
    d.settingsButtonLabel = Languages::ReadText(n, "settingsButtonLabel");
    d.backLabel = Languages::ReadText(n, "backLabel");
    d.languageLabel = Languages::ReadText(n, "languageLabel");
    d.languageSystemLabel = Languages::ReadText(n, "languageSystemLabel");
    d.batterySaverLabel = Languages::ReadText(n, "batterySaverLabel");
    d.reducedFlashesLabel = Languages::ReadText(n, "reducedFlashesLabel");
    d.largerTextLabel = Languages::ReadText(n, "largerTextLabel");
    d.vibrationLabel = Languages::ReadText(n, "vibrationLabel");
    d.settingsButtonSize = ReadSize(n, "settingsButtonSize", 10000.0f);
    // An offset from a corner may be negative, so no limit is passed here as it is for the sizes.
    d.settingsButtonPosition = ReadVec2(n, "settingsButtonPosition");
    d.pauseButtonSprite = ReadSpriteName(n, "pauseButtonSprite");
    d.pauseButtonSize = ReadSize(n, "pauseButtonSize", 10000.0f);
    d.pauseButtonPosition = ReadVec2(n, "pauseButtonPosition");
    d.playSceneName = ReadName(n, "playSceneName");
    d.titleSceneName = ReadName(n, "titleSceneName");
    return d;
}

// The order of steps matters. The scene checks come before anything is created, so a throw leaves
// no half-built menu in the world. Both components are added before the rows, because the row
// helpers fill the screen's references, and the switches and sliders are subscribed to only after
// their rows have set those references.
PauseMenu& PauseMenuScreen::Build(World& world, Transform& hud, const PauseMenuData& data,
                                  PauseMenu::Mode mode) {
    const bool pause = mode == PauseMenu::Mode::Pause;
    // Only pause mode has Restart and Quit rows, so only there must both scenes exist. Checking
    // now makes a misspelt name fail when the menu is built, not at the first press.
    if (pause && !world.HasScene(data.playSceneName))
        throw std::invalid_argument("PauseMenu: no scene named \"" + data.playSceneName + "\" to restart");
    if (pause && !world.HasScene(data.titleSceneName))
        throw std::invalid_argument("PauseMenu: no scene named \"" + data.titleSceneName + "\" to quit to");

    Canvas& canvas = UIFactory::CreateCanvas(world, "PauseMenu", data.sortingOrder);
    GameObject& root = canvas.gameObject();
    // One group on the root covers the whole layer, so the menu can be shown and hidden without
    // touching single widgets.
    auto& group = root.AddComponent<CanvasGroup>();

    // A dimmed backdrop over the whole screen takes every press while the menu is open.
    auto& dim = UIFactory::CreateStretched(root.transform(), "Backdrop");
    auto& dimImage = dim.gameObject().AddComponent<Image>();
    dimImage.SetSpriteName("white");
    dimImage.SetColor({0.05f, 0.1f, 0.08f, 0.55f});

    // The two hold different rows: each has its own panel size.
    const glm::vec2 panelSize = pause ? data.panelSize : data.settingsPanelSize;
    Image& panel = UIFactory::CreateImage(root.transform(), "Panel", data.panelSprite, {0, 0}, panelSize);
    Transform& p = panel.transform();
    // Heights are measured from the panel's centre, upwards. With a panel 800 high and a spacing
    // of 100, top is 400 - 75 = 325, row(0) is 225 and row(1) is 125.
    const float top = panelSize.y * 0.5f - data.rowSpacing * 0.75f;
    Text& heading = UIFactory::CreateText(p, "Title", pause ? data.title : data.settingsTitle, data.titleFontSize,
                                          {0, top}, {data.panelSize.x, data.rowSpacing});
    heading.SetBold(true);
    heading.SetColor(data.textColor);

    // Row 0 is resume or back, and rows 1 and 2 are the volumes. Pause mode then has three buttons
    // on rows 3 to 5 and switches from 6; settings has the language on row 3 and switches from 4.
    // A row put in between means renumbering those after it, and the panel heights in the data
    // must leave room for the last one.
    auto row = [&](int i) { return top - data.rowSpacing * static_cast<float>(i + 1); };
    Button& resume =
        UIFactory::CreateButton(p, "Resume", pause ? data.resumeLabel : data.backLabel, {0, row(0)}, data.buttonSize);

    // Volume rows: a label, a slider and an on/off switch.
    const glm::vec2 switchSize{data.buttonSize.x * 0.34f, data.buttonSize.y * 0.95f};
    // Columns are offsets from the panel's centre. With panelSize.x 1000 and a button 400 by 100,
    // controls start at -180 and the switch, 136 wide, is centred on 290.
    const float switchX = data.panelSize.x * 0.29f;
    const float controlLeft = -data.panelSize.x * 0.18f;
    // The knob stands out of the bar's ends by half its width: the bar leaves it that room, so
    // at full volume it is not under the switch, nor over the label at none.
    const float knobHalf = data.sliderKnobSize.x * 0.5f;
    const float sliderLeft = controlLeft + knobHalf;
    // Continuing those numbers with font size 30 and a knob 40 wide: sliderLeft is -180 + 20 =
    // -160 and sliderRight is 290 - 68 - 9 - 20 = 193.
    const float sliderRight = switchX - switchSize.x * 0.5f - data.fontSize * 0.3f - knobHalf;
    // That gives a bar 353 wide. If large buttons or fonts leave no room between the columns, max
    // falls back to half a knob instead of a negative width.
    const glm::vec2 sliderSize{std::max(sliderRight - sliderLeft, knobHalf), data.buttonSize.y * 0.35f};
    const float sliderX = (sliderLeft + sliderRight) * 0.5f;
    // A row's label starts at the panel's inner edge, ends just before its control and steps its
    // font down to fit in any language.
    const float labelRight = controlLeft - data.fontSize * 0.3f;
    // With the same numbers the label runs from -473 to -189. Texts are placed by their middle,
    // hence the average of the two edges in rowLabel.
    const float labelLeft = -data.panelSize.x * 0.5f + data.fontSize * 0.9f;
    auto rowLabel = [&](int i, const std::string& label, const std::string& name) {
        Text& t = UIFactory::CreateText(p, name, label, data.fontSize, {(labelLeft + labelRight) * 0.5f, row(i)},
                                        {labelRight - labelLeft, data.rowSpacing});
        t.SetColor(data.textColor);
        t.SetAlignment(Text::Anchor::MiddleLeft);
        // The smallest font allowed is six tenths of the normal one, 18 for 30. Multiplying first
        // matters in whole numbers, as 6 / 10 alone would be 0.
        TextFit::ShrinkToWidth(t, labelRight - labelLeft, data.fontSize * 6 / 10);
    };
    // The last three parameters are the screen's own members, passed by reference and filled here,
    // so the screen component must exist before this is called.
    auto volumeRow = [&](int i, const std::string& label, const char* name, Ref<Slider>& slider, Ref<Button>& sw,
                         Ref<Text>& swLabel) {
        rowLabel(i, label, std::string(name) + "Label");
        Slider& s = UIFactory::CreateSlider(p, std::string(name) + "Volume", {sliderX, row(i)}, sliderSize);
        if (RectTransform* fill = s.FillRect())
            if (auto* fillImage = fill->gameObject().GetComponent<Image>()) fillImage->SetColor(data.sliderColor);
        // The bar is thin for a finger: an unseen grip as tall as the switch beside it, along the
        // knob's whole travel, takes the slider's presses.
        Image& grip = UIFactory::CreateImage(s.transform(), "Grip", "white", {},
                                             {sliderSize.x + data.sliderKnobSize.x, switchSize.y});
        // Zero alpha hides the grip but leaves it a target for presses. For a bar 353 wide and a
        // knob 40 wide it is 393 wide, reaching the knob's outer edge at both ends.
        grip.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        // The knob rides the bar at its value; the slider moves its anchors.
        Image& knob = UIFactory::CreateImage(s.transform(), "Knob", data.sliderKnobSprite, {}, data.sliderKnobSize);
        // The knob lies over the grip, so it must not catch presses itself; they have to reach the
        // grip beneath.
        knob.SetRaycastTarget(false);
        s.SetHandleRect(&knob.Rect());
        // The range 0 to 1 is the audio manager's own scale: the value is handed over and read
        // back with no conversion.
        s.SetMinValue(0.0f);
        s.SetMaxValue(1.0f);
        slider = &s;
        // A switch is built with its "on" face whatever the setting is; Refresh corrects it when
        // the menu opens.
        Button& b = UIFactory::CreateButton(p, std::string(name) + "Switch", data.onLabel, {switchX, row(i)}, switchSize,
                                            data.switchOnSprite);
        sw = &b;
        // The button's text is found by its child's name. If no child is called "Label", the
        // reference stays empty and ShowSwitch changes only the face.
        for (Transform* child : b.transform().Children())
            if (child->gameObject().Name() == "Label") swLabel = child->gameObject().GetComponent<Text>();
    };

    auto& menu = root.AddComponentWith<PauseMenu>([&](PauseMenu& m) {
        m.mode = mode;
        m.playSceneName = data.playSceneName;
        m.titleSceneName = data.titleSceneName;
        m.group = &group;
    });
    // The screen keeps its own copy of the data, because ShowSwitch and _OnClickLanguage read it
    // long after Build has returned.
    auto& screen = root.AddComponentWith<PauseMenuScreen>([&](PauseMenuScreen& v) { v.data_ = data; });
    volumeRow(1, data.musicLabel, "Music", screen.musicSlider_, screen.musicSwitch_,
              screen.musicSwitchLabel_);
    volumeRow(2, data.effectsLabel, "Effects", screen.effectsSlider_, screen.effectsSwitch_,
              screen.effectsSwitchLabel_);
    // The handlers below outlive Build, so they capture these Refs by value and test Get() at each
    // call instead of holding on to local references.
    Ref<PauseMenu> self = &menu;
    Ref<PauseMenuScreen> view = &screen;
    // Turns a PauseMenu method into a click handler, so that the buttons and the opener share one
    // check that the menu is still there.
    auto call = [self](void (PauseMenu::*f)()) {
        return [self, f] {
            if (PauseMenu* m = self.Get()) (m->*f)();
        };
    };
    menu.onOpened.Subscribe(screen, [view] {
        if (PauseMenuScreen* v = view.Get()) v->Refresh();
    });
    TextFit::FitLabel(resume);
    resume.onClick.Subscribe(menu, call(&PauseMenu::_OnClickResume));
    if (pause) {
        Button& howTo = UIFactory::CreateButton(p, "HowToPlay", data.howToPlayLabel, {0, row(3)}, data.buttonSize);
        Button& restart = UIFactory::CreateButton(p, "Restart", data.restartLabel, {0, row(4)}, data.buttonSize);
        Button& quit = UIFactory::CreateButton(p, "Quit", data.quitLabel, {0, row(5)}, data.buttonSize);
        for (Button* b : {&howTo, &restart, &quit}) TextFit::FitLabel(*b);
        howTo.onClick.Subscribe(menu, call(&PauseMenu::_OnClickHowToPlay));
        restart.onClick.Subscribe(menu, call(&PauseMenu::_OnClickRestart));
        quit.onClick.Subscribe(menu, call(&PauseMenu::_OnClickQuit));
    } else if (!Languages::Loaded().tables.empty()) {
        rowLabel(3, data.languageLabel, "LanguageLabel");
        const int setting = Languages::Setting();
        // Setting 0 follows the system and setting n stands for table n - 1, so setting 2 shows
        // tables[1].name.
        const std::string shown =
            setting == 0 ? data.languageSystemLabel : Languages::Loaded().tables[static_cast<size_t>(setting - 1)].name;
        // The button spans the slider and switch of the rows above.
        const float controlRight = switchX + switchSize.x * 0.5f;
        Button& language = UIFactory::CreateButton(p, "Language", shown, {(controlLeft + controlRight) * 0.5f, row(3)},
                                                   {controlRight - controlLeft, switchSize.y});
        TextFit::FitLabel(language);
        language.onClick.Subscribe(screen, [view] {
            if (PauseMenuScreen* v = view.Get()) v->_OnClickLanguage();
        });
    }
    {
        // On/off rows: a label across the row up to its switch, wrapped to two lines if need be.
        // The pause menu has them under its buttons; larger text is the title's only, as every
        // screen fits its texts when built.
        const float switchLeft = switchX - switchSize.x * 0.5f - data.fontSize * 0.3f;
        // With no slider in the row, the label may run up to the switch: from -473 to 213 in the
        // numbers above, 686 wide. It is fitted by height as well as width because it may wrap,
        // down to half the font size.
        auto toggleRow = [&](int i, const std::string& label, const char* name, Ref<Button>& sw, Ref<Text>& swLabel) {
            Text& t = UIFactory::CreateText(p, std::string(name) + "Label", label, data.fontSize,
                                            {(labelLeft + switchLeft) * 0.5f, row(i)},
                                            {switchLeft - labelLeft, data.rowSpacing * 0.9f});
            t.SetColor(data.textColor);
            t.SetAlignment(Text::Anchor::MiddleLeft);
            TextFit::ShrinkToBox(t, {switchLeft - labelLeft, data.rowSpacing * 0.9f}, data.fontSize / 2);
            Button& b = UIFactory::CreateButton(p, std::string(name) + "Switch", data.onLabel, {switchX, row(i)},
                                                switchSize, data.switchOnSprite);
            sw = &b;
            for (Transform* child : b.transform().Children())
                if (child->gameObject().Name() == "Label") swLabel = child->gameObject().GetComponent<Text>();
        };
        // The counter moves on only when a row is built, so a missing row leaves no gap. Vibration
        // lands on row 8 in pause mode and on row 7 in settings, after larger text.
        int next = pause ? 6 : 4;
        toggleRow(next++, data.batterySaverLabel, "BatterySaver", screen.batterySwitch_,
                  screen.batterySwitchLabel_);
        toggleRow(next++, data.reducedFlashesLabel, "ReducedFlashes", screen.flashesSwitch_,
                  screen.flashesSwitchLabel_);
        if (!pause) {
            toggleRow(next++, data.largerTextLabel, "LargerText", screen.largerTextSwitch_,
                      screen.largerTextSwitchLabel_);
            // The setting is stored before the scene loads, so the new title is built from it. The
            // old switch needs no repaint, as it goes away with its scene.
            screen.largerTextSwitch_->onClick.Subscribe(menu, [self] {
                ComfortSettings::SetLargerText(!ComfortSettings::LargerText());
                // The title is built again at the new size.
                if (PauseMenu* m = self.Get()) SceneManager::LoadScene(m->titleSceneName);
            });
        }
        // If this is false, the vibration references stay empty, as the larger text ones do in
        // pause mode. ShowSwitch accepts null for that reason.
        if (Vibration::Available()) {
            toggleRow(next++, data.vibrationLabel, "Vibration", screen.vibrationSwitch_,
                      screen.vibrationSwitchLabel_);
            screen.vibrationSwitch_->onClick.Subscribe(screen, [view] {
                ComfortSettings::SetVibration(!ComfortSettings::VibrationOn());
                if (PauseMenuScreen* v = view.Get()) v->RefreshSwitchLabels();
            });
        }
        // Each comfort switch flips the stored value and then repaints from the store, so the face
        // shows what was kept and not what was pressed.
        screen.batterySwitch_->onClick.Subscribe(screen, [view] {
            ComfortSettings::SetBatterySaver(!ComfortSettings::BatterySaver());
            if (PauseMenuScreen* v = view.Get()) v->RefreshSwitchLabels();
        });
        screen.flashesSwitch_->onClick.Subscribe(screen, [view] {
            ComfortSettings::SetReducedFlashes(!ComfortSettings::ReducedFlashes());
            if (PauseMenuScreen* v = view.Get()) v->RefreshSwitchLabels();
        });
    }
    screen.musicSlider_->OnValueChanged.Subscribe(menu, [](float v) {
        if (auto* audio = AudioManager::Instance()) audio->SetBGMVolume(v);
    });
    screen.effectsSlider_->OnValueChanged.Subscribe(menu, [](float v) {
        if (auto* audio = AudioManager::Instance()) audio->SetSfxVolume(v);
    });
    screen.musicSwitch_->onClick.Subscribe(screen, [view] {
        // The argument is the opposite of the current "on" state: with music on, false is passed.
        // Without an audio manager the press changes nothing.
        if (auto* audio = AudioManager::Instance()) audio->ToggleBGMMute(!audio->IsMusicOn());
        if (PauseMenuScreen* v = view.Get()) v->RefreshSwitchLabels();
    });
    screen.effectsSwitch_->onClick.Subscribe(screen, [view] {
        if (auto* audio = AudioManager::Instance()) audio->ToggleSfxMute(!audio->IsSoundOn());
        if (PauseMenuScreen* v = view.Get()) v->RefreshSwitchLabels();
    });

    // The opening button: the pause icon in the top-right corner of the HUD, or a labelled
    // settings button in the bottom-right corner of the title.
    Button& opener = pause ? UIFactory::CreateButton(hud, "PauseButton", "", {0, 0}, data.pauseButtonSize,
                                                     data.pauseButtonSprite)
                           : UIFactory::CreateButton(hud, "SettingsButton", data.settingsButtonLabel, {0, 0},
                                                     data.settingsButtonSize);
    // Both anchors sit on the same corner, so the button keeps its size and its position counts
    // from there: (-60, -60) in pause mode means 60 left of and 60 below the top-right corner.
    if (auto* rt = opener.gameObject().GetComponent<RectTransform>()) {
        rt->SetAnchors(pause ? glm::vec2(1, 1) : glm::vec2(1, 0), pause ? glm::vec2(1, 1) : glm::vec2(1, 0));
        rt->SetAnchoredPosition(pause ? data.pauseButtonPosition : data.settingsButtonPosition);
    }
    // The pause opener shows an icon with an empty label, so only the settings button has text to
    // fit.
    if (!pause) TextFit::FitLabel(opener);
    opener.onClick.Subscribe(menu, call(&PauseMenu::Open));
    // This holds the opener in both modes, so PauseButton() returns the settings button on the
    // title.
    screen.pauseButton_ = &opener;

    // Alpha alone would leave an unseen backdrop that still catches presses meant for the HUD, so
    // the group also stops blocking and reacting.
    group.SetAlpha(0.0f);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    return menu;
}

// Runs each time the menu reports that it opened. With no audio manager the bars keep their last
// position, but the comfort switches are still brought up to date.
void PauseMenuScreen::Refresh() {
    if (auto* audio = AudioManager::Instance()) {
        // Setting the value without notifying keeps the OnValueChanged handler from writing the
        // volume just read straight back to the audio manager.
        if (musicSlider_) musicSlider_->SetValueWithoutNotify(audio->MusicVolume());
        if (effectsSlider_) effectsSlider_->SetValueWithoutNotify(audio->SoundVolume());
    }
    RefreshSwitchLabels();
}

// The cycle has one step more than there are tables, for the system's setting: with two tables it
// goes 0, 1, 2, 0. The choice is made before the load so that the new title is built in it.
void PauseMenuScreen::_OnClickLanguage() {
    const int count = static_cast<int>(Languages::Loaded().tables.size());
    Languages::Choose((Languages::Setting() + 1) % (count + 1));
    SceneManager::LoadScene(data_.titleSceneName);
}

// The comfort switches come first because the audio ones need a manager: the early return below
// must not skip settings that work without it.
void PauseMenuScreen::RefreshSwitchLabels() {
    ShowSwitch(batterySwitch_.Get(), batterySwitchLabel_.Get(), ComfortSettings::BatterySaver());
    ShowSwitch(flashesSwitch_.Get(), flashesSwitchLabel_.Get(), ComfortSettings::ReducedFlashes());
    ShowSwitch(largerTextSwitch_.Get(), largerTextSwitchLabel_.Get(), ComfortSettings::LargerText());
    ShowSwitch(vibrationSwitch_.Get(), vibrationSwitchLabel_.Get(), ComfortSettings::VibrationOn());
    auto* audio = AudioManager::Instance();
    if (!audio) return;
    ShowSwitch(musicSwitch_.Get(), musicSwitchLabel_.Get(), audio->IsMusicOn());
    ShowSwitch(effectsSwitch_.Get(), effectsSwitchLabel_.Get(), audio->IsSoundOn());
}

// Text and face are updated independently, and either may be null. The cast also gives null when
// the button's graphic is not an Image, and the face is then left alone.
void PauseMenuScreen::ShowSwitch(Button* sw, Text* label, bool on) const {
    if (label) label->SetText(on ? data_.onLabel : data_.offLabel);
    if (sw)
        if (auto* face = dynamic_cast<Image*>(sw->TargetGraphic())) face->SetSpriteName(on ? data_.switchOnSprite : data_.switchOffSprite);
}

}  // namespace marimo
