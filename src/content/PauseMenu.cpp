/*
 * Builds and runs one menu in two forms: a pause menu that stops the game clock, and a settings
 * panel that leaves the clock alone. Build creates the widgets once and hides them through a
 * CanvasGroup; Open and Close only switch that group, so the component stays enabled and Update
 * keeps reading keys. Open remembers the time scale, Close and OnDisable give it back, and Leave
 * sets it to 1 for the next scene. Volume and mute changes go straight to the AudioManager, whose
 * preferences are saved on Close and Leave.
 */
#include "content/PauseMenu.h"

#include "audio/AudioManager.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace marimo {

// Gives the reset callback below a way to current_, which is otherwise written by OnEnable and
// OnDisable.
struct PauseMenuAccess {
    static void Reset() { PauseMenu::current_ = {}; }
};
static const ClassReset pauseMenuReset([] { PauseMenuAccess::Reset(); });

namespace {



// Shared by font sizes and row spacing. The lower bound is 1 rather than 0, so a font size cut
// down to an int below stays at least 1.
float ReadPositive(const DataNode& node, std::string_view key) { return ReadFloatIn(node, key, 1.0f, 10000.0f); }


}  // namespace

PauseMenuData PauseMenuData::Read(const DataNode& n) {
    // Lists the same fields that are read below; a new field belongs in both places.
    n.CheckFields({"sortingOrder", "panelSprite", "panelSize", "title", "titleFontSize", "fontSize", "textColor", "sliderColor", "sliderKnobSprite", "sliderKnobSize",
                   "switchOnSprite", "switchOffSprite", "buttonSize",
                   "rowSpacing", "resumeLabel", "howToPlayLabel", "restartLabel", "quitLabel", "musicLabel",
                   "effectsLabel", "onLabel", "offLabel", "settingsTitle", "settingsButtonLabel", "backLabel",
                   "settingsButtonSize", "settingsButtonPosition", "pauseButtonSprite", "pauseButtonSize",
                   "pauseButtonPosition", "playSceneName", "titleSceneName"});
    PauseMenuData d;
    d.sortingOrder = ReadIntIn(n, "sortingOrder", -10000, 10000);
    d.panelSprite = ReadSpriteName(n, "panelSprite");
    d.panelSize = ReadSize(n, "panelSize", 10000.0f);
    d.title = ReadName(n, "title");
    // The cast cuts off the fraction: 24.8 becomes 24.
    d.titleFontSize = static_cast<int>(ReadPositive(n, "titleFontSize"));
    d.fontSize = static_cast<int>(ReadPositive(n, "fontSize"));
    d.textColor = ReadColor(n, "textColor");
    d.sliderColor = ReadColor(n, "sliderColor");
    d.sliderKnobSprite = ReadName(n, "sliderKnobSprite");
    d.sliderKnobSize = ReadSize(n, "sliderKnobSize", 10000.0f);
    d.switchOnSprite = ReadName(n, "switchOnSprite");
    d.switchOffSprite = ReadName(n, "switchOffSprite");
    d.buttonSize = ReadSize(n, "buttonSize", 10000.0f);
    d.rowSpacing = ReadPositive(n, "rowSpacing");
    d.resumeLabel = ReadName(n, "resumeLabel");
    d.howToPlayLabel = ReadName(n, "howToPlayLabel");
    d.restartLabel = ReadName(n, "restartLabel");
    d.quitLabel = ReadName(n, "quitLabel");
    d.musicLabel = ReadName(n, "musicLabel");
    d.effectsLabel = ReadName(n, "effectsLabel");
    d.onLabel = ReadName(n, "onLabel");
    d.offLabel = ReadName(n, "offLabel");
    d.settingsTitle = ReadName(n, "settingsTitle");
    d.settingsButtonLabel = ReadName(n, "settingsButtonLabel");
    d.backLabel = ReadName(n, "backLabel");
    d.settingsButtonSize = ReadSize(n, "settingsButtonSize", 10000.0f);
    d.settingsButtonPosition = ReadVec2(n, "settingsButtonPosition");
    d.pauseButtonSprite = ReadSpriteName(n, "pauseButtonSprite");
    d.pauseButtonSize = ReadSize(n, "pauseButtonSize", 10000.0f);
    d.pauseButtonPosition = ReadVec2(n, "pauseButtonPosition");
    d.playSceneName = ReadName(n, "playSceneName");
    d.titleSceneName = ReadName(n, "titleSceneName");
    return d;
}

PauseMenu& PauseMenu::Build(World& world, Transform& hud, const PauseMenuData& data, Mode mode) {
    const bool pause = mode == Mode::Pause;
    // Both scene names are checked before anything is created, so a wrong name stops the build at
    // once instead of at a later click. Settings mode never leaves the scene and skips the checks.
    if (pause && !world.HasScene(data.playSceneName))
        throw std::invalid_argument("PauseMenu: no scene named \"" + data.playSceneName + "\" to restart");
    if (pause && !world.HasScene(data.titleSceneName))
        throw std::invalid_argument("PauseMenu: no scene named \"" + data.titleSceneName + "\" to quit to");

    Canvas& canvas = UIFactory::CreateCanvas(world, "PauseMenu", data.sortingOrder);
    GameObject& root = canvas.gameObject();
    // Sits on the canvas root, so one alpha and one pair of flags govern the backdrop, the panel
    // and the controls together.
    auto& group = root.AddComponent<CanvasGroup>();

    // A dimmed backdrop over the whole screen takes every press while the menu is open.
    auto& dim = UIFactory::CreateStretched(root.transform(), "Backdrop");
    auto& dimImage = dim.gameObject().AddComponent<Image>();
    dimImage.SetSpriteName("white");
    dimImage.SetColor({0.05f, 0.1f, 0.08f, 0.55f});

    Image& panel = UIFactory::CreateImage(root.transform(), "Panel", data.panelSprite, {0, 0}, data.panelSize);
    Transform& p = panel.transform();
    // Heights are measured from the panel's centre. A panel 800 high with rows 100 apart puts the
    // title at 400 - 75 = 325.
    const float top = data.panelSize.y * 0.5f - data.rowSpacing * 0.75f;
    Text& heading = UIFactory::CreateText(p, "Title", pause ? data.title : data.settingsTitle, data.titleFontSize,
                                          {0, top}, {data.panelSize.x, data.rowSpacing});
    heading.SetBold(true);
    heading.SetColor(data.textColor);

    // Row 0 lies one spacing below the title. With the title at 325 and rows 100 apart, row 0 is
    // at 225 and row 5 at -275.
    auto row = [&](int i) { return top - data.rowSpacing * static_cast<float>(i + 1); };
    Button& resume =
        UIFactory::CreateButton(p, "Resume", pause ? data.resumeLabel : data.backLabel, {0, row(0)}, data.buttonSize);

    // Volume rows: a label, a slider and an on/off switch.
    const float labelX = -data.panelSize.x * 0.3f;
    // The columns and control sizes are fractions of the panel and button sizes, so a change of
    // either in the data rescales the rows. A panel 600 wide puts the labels at -180 and the
    // switches at 174.
    const glm::vec2 sliderSize{data.panelSize.x * 0.36f, data.buttonSize.y * 0.35f};
    const glm::vec2 switchSize{data.buttonSize.x * 0.34f, data.buttonSize.y * 0.85f};
    const float sliderX = data.panelSize.x * 0.0f;
    const float switchX = data.panelSize.x * 0.29f;
    // Fills the three references passed in. The subscriptions further down dereference the slider
    // and the switch, so both rows must be built before them.
    auto volumeRow = [&](int i, const std::string& label, const char* name, Ref<Slider>& slider, Ref<Button>& sw,
                         Ref<Text>& swLabel) {
        UIFactory::CreateText(p, std::string(name) + "Label", label, data.fontSize, {labelX, row(i)},
                              {data.panelSize.x * 0.3f, data.rowSpacing})
            .SetColor(data.textColor);
        Slider& s = UIFactory::CreateSlider(p, std::string(name) + "Volume", {sliderX, row(i)}, sliderSize);
        if (RectTransform* fill = s.FillRect())
            if (auto* fillImage = fill->gameObject().GetComponent<Image>()) fillImage->SetColor(data.sliderColor);
        // The knob rides the bar at its value; the slider moves its anchors.
        Image& knob = UIFactory::CreateImage(s.transform(), "Knob", data.sliderKnobSprite, {}, data.sliderKnobSize);
        // The knob lies over the slider; without this it would take the press meant for the slider
        // beneath it.
        knob.SetRaycastTarget(false);
        s.SetHandleRect(&knob.Rect());
        // The range 0 to 1 is passed unchanged to the AudioManager's volume setters.
        s.SetMinValue(0.0f);
        s.SetMaxValue(1.0f);
        slider = &s;
        Button& b = UIFactory::CreateButton(p, std::string(name) + "Switch", data.onLabel, {switchX, row(i)}, switchSize,
                                            data.switchOnSprite);
        sw = &b;
        // The button's text is found by the child name "Label". If no child has that name, swLabel
        // stays empty and ShowSwitch changes only the sprite.
        for (Transform* child : b.transform().Children())
            if (child->gameObject().Name() == "Label") swLabel = child->gameObject().GetComponent<Text>();
    };

    // The menu keeps its own copy of the data, as the labels, switch sprites and scene names are
    // needed long after Build returns.
    auto& menu = root.AddComponentWith<PauseMenu>([&](PauseMenu& m) {
        m.data_ = data;
        m.mode_ = mode;
    });
    menu.group_ = &group;
    volumeRow(1, data.musicLabel, "Music", menu.musicSlider_, menu.musicSwitch_, menu.musicSwitchLabel_);
    volumeRow(2, data.effectsLabel, "Effects", menu.effectsSlider_, menu.effectsSwitch_, menu.effectsSwitchLabel_);
    // The handlers hold a Ref instead of a plain reference and ask it at each click, so a click
    // that arrives after the menu is gone does nothing.
    Ref<PauseMenu> self = &menu;
    auto call = [self](void (PauseMenu::*f)()) {
        return [self, f] {
            if (PauseMenu* m = self.Get()) (m->*f)();
        };
    };
    resume.onClick.Subscribe(menu, call(&PauseMenu::_OnClickResume));
    // Rows 3 to 5 exist only in the pause menu; the settings panel ends with the effects row.
    if (pause) {
        Button& howTo = UIFactory::CreateButton(p, "HowToPlay", data.howToPlayLabel, {0, row(3)}, data.buttonSize);
        Button& restart = UIFactory::CreateButton(p, "Restart", data.restartLabel, {0, row(4)}, data.buttonSize);
        Button& quit = UIFactory::CreateButton(p, "Quit", data.quitLabel, {0, row(5)}, data.buttonSize);
        howTo.onClick.Subscribe(menu, call(&PauseMenu::_OnClickHowToPlay));
        restart.onClick.Subscribe(menu, call(&PauseMenu::_OnClickRestart));
        quit.onClick.Subscribe(menu, call(&PauseMenu::_OnClickQuit));
    }
    // Runs on each change of the slider, so the new volume is heard while dragging. Open sets the
    // slider without notifying, so showing the menu does not come through here.
    menu.musicSlider_->OnValueChanged.Subscribe(menu, [](float v) {
        if (auto* audio = AudioManager::Instance()) audio->SetBGMVolume(v);
    });
    menu.effectsSlider_->OnValueChanged.Subscribe(menu, [](float v) {
        if (auto* audio = AudioManager::Instance()) audio->SetSfxVolume(v);
    });
    // The toggle comes first, because RefreshSwitchLabels reads the state back from the
    // AudioManager instead of tracking it here.
    menu.musicSwitch_->onClick.Subscribe(menu, [self] {
        if (auto* audio = AudioManager::Instance()) audio->ToggleBGMMute(!audio->IsMusicOn());
        if (PauseMenu* m = self.Get()) m->RefreshSwitchLabels();
    });
    menu.effectsSwitch_->onClick.Subscribe(menu, [self] {
        if (auto* audio = AudioManager::Instance()) audio->ToggleSfxMute(!audio->IsSoundOn());
        if (PauseMenu* m = self.Get()) m->RefreshSwitchLabels();
    });

    // The opening button: the pause icon in the top-right corner of the HUD, or a labelled
    // settings button in the bottom-right corner of the title.
    Button& opener = pause ? UIFactory::CreateButton(hud, "PauseButton", "", {0, 0}, data.pauseButtonSize,
                                                     data.pauseButtonSprite)
                           : UIFactory::CreateButton(hud, "SettingsButton", data.settingsButtonLabel, {0, 0},
                                                     data.settingsButtonSize);
    // The button hangs under the HUD, not under the menu's canvas, so hiding the menu's group
    // leaves it visible. Its position is an offset from the anchored corner, so a negative x moves
    // it inward.
    if (auto* rt = opener.gameObject().GetComponent<RectTransform>()) {
        rt->SetAnchors(pause ? glm::vec2(1, 1) : glm::vec2(1, 0), pause ? glm::vec2(1, 1) : glm::vec2(1, 0));
        rt->SetAnchoredPosition(pause ? data.pauseButtonPosition : data.settingsButtonPosition);
    }
    opener.onClick.Subscribe(menu, call(&PauseMenu::Open));
    menu.pauseButton_ = &opener;

    // The menu starts closed, which matches open_ being false until the first Open. These three
    // values must agree with the ones Close sets.
    group.SetAlpha(0.0f);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    return menu;
}

void PauseMenu::OnEnable() { current_ = this; }

void PauseMenu::OnDisable() {
    // Clears the reference only if it still names this menu; another one may have been enabled
    // since and taken its place.
    if (current_.Get() == this) current_ = {};
    // A menu that goes away while open (a scene load) hands the clock back.
    if (open_) {
        open_ = false;
        if (mode_ == Mode::Pause) Time::SetTimeScale(resumeTimeScale_);
    }
}

void PauseMenu::Update() {
    // Escape (Back) toggles; read on real frames, as game time is stopped while open.
    if (overlay_.isOpen && overlay_.isOpen()) {
        // While an overlay is open it gets Escape to itself, and the return keeps the same key
        // press from closing the menu too. P does nothing meanwhile.
        if (Input::GetKeyDown(Key::Escape) && overlay_.close) overlay_.close();
        return;
    }
    // The settings panel is opened by its button alone: Escape closes it but never opens it, and P
    // is ignored.
    if (mode_ == Mode::Settings) {
        if (open_ && Input::GetKeyDown(Key::Escape)) Close();
        return;
    }
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P)) {
        if (open_)
            Close();
        else
            Open();
    }
}

void PauseMenu::OnApplicationPause(bool paused) {
    // Only leaving the app opens the menu; coming back does not close it, so the player resumes by
    // hand. If the menu is open already, Open returns at once.
    if (paused && mode_ == Mode::Pause) Open();
}

void PauseMenu::Open() {
    // A second Open would read the stopped clock and remember 0 as the scale to resume with,
    // leaving the game frozen after Close.
    if (open_) return;
    open_ = true;
    if (mode_ == Mode::Pause) {
        // The scale may be 0 already, if something else has stopped the clock. Close then puts 0
        // back, and the game stays stopped for whoever stopped it.
        resumeTimeScale_ = Time::TimeScale();
        Time::SetTimeScale(0.0f);
    }
    if (auto* audio = AudioManager::Instance()) {
        // The volumes are read afresh at each opening, so the sliders also show changes made
        // elsewhere.
        if (musicSlider_) musicSlider_->SetValueWithoutNotify(audio->MusicVolume());
        if (effectsSlider_) effectsSlider_->SetValueWithoutNotify(audio->SoundVolume());
    }
    RefreshSwitchLabels();
    if (CanvasGroup* g = group_.Get()) {
        g->SetAlpha(1.0f);
        g->SetInteractable(true);
        g->SetBlocksRaycasts(true);
    }
}

void PauseMenu::Close() {
    // Without this guard, a Close on a closed menu would set the clock to an outdated scale.
    if (!open_) return;
    open_ = false;
    if (mode_ == Mode::Pause) Time::SetTimeScale(resumeTimeScale_);
    if (auto* audio = AudioManager::Instance()) audio->SaveAllPreferences();
    if (CanvasGroup* g = group_.Get()) {
        g->SetAlpha(0.0f);
        g->SetInteractable(false);
        g->SetBlocksRaycasts(false);
    }
}

// The menu neither closes nor starts the clock here; it stays open while the subscribers act.
void PauseMenu::_OnClickHowToPlay() { onHowToPlay.Invoke(); }

void PauseMenu::_OnClickRestart() { Leave(data_.playSceneName); }

void PauseMenu::_OnClickQuit() { Leave(data_.titleSceneName); }

// Used by both Restart and Quit. Clearing open_ before the load matters: OnDisable would otherwise
// put resumeTimeScale_ back, and if that was 0 the new scene would start frozen.
void PauseMenu::Leave(const std::string& scene) {
    if (auto* audio = AudioManager::Instance()) audio->SaveAllPreferences();
    // The new scene starts with the clock running.
    open_ = false;
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene(scene);
}

// Without an AudioManager there is no state to show, so the switches keep the "on" look Build gave
// them.
void PauseMenu::RefreshSwitchLabels() {
    auto* audio = AudioManager::Instance();
    if (!audio) return;
    ShowSwitch(musicSwitch_.Get(), musicSwitchLabel_.Get(), audio->IsMusicOn());
    ShowSwitch(effectsSwitch_.Get(), effectsSwitchLabel_.Get(), audio->IsSoundOn());
}

void PauseMenu::ShowSwitch(Button* sw, Text* label, bool on) const {
    if (label) label->SetText(on ? data_.onLabel : data_.offLabel);
    // The cast gives null when the button's target graphic is not an Image, and the sprite is then
    // left alone.
    if (sw)
        if (auto* face = dynamic_cast<Image*>(sw->TargetGraphic())) face->SetSpriteName(on ? data_.switchOnSprite : data_.switchOffSprite);
}

}  // namespace marimo
