/*
 * Reads the designer data of the two end-of-run screens, builds both under the canvas, and
 * animates whichever one is showing. The reader fills one data object field by field and stops at
 * the first bad value. The builder makes the same widget tree twice from it, once per screen, and
 * hands the pieces to that screen's watcher. Both screens end up switched off. When a watcher
 * switches a root on, the view on that root starts its clock and drives the fade, the pop and the
 * button delay from it.
 */
#include "content/EndScreens.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "content/Languages.h"
#include "platform/ui/TextFit.h"
#include "economy/ScoreManager.h"
#include "flow/FlowData.h"
#include "flow/GameclearController.h"
#include "flow/GameoverController.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace marimo {

namespace {

// Layer units: far beyond the 1080 x 1920 screen, so only a slipped digit is refused.
constexpr float MAX_EXTENT = 4000.0f;



// Vertical places in layer units, with either sign allowed. 2000 each way is more than the height
// of the 1920 screen, so every place on it passes.
float ReadY(const DataNode& n, std::string_view field) { return ReadFloatIn(n, field, -2000.0f, 2000.0f); }
// The lower bound keeps zero out, which would flatten the box whose height AddText derives from
// the size.
int ReadFont(const DataNode& n, std::string_view field) { return ReadIntIn(n, field, 8, 400); }

// Serves both the gameOver and the gameClear object, so a field added here is needed in both. The
// texts are resolved as they are read, so another language needs another read.
EndScreensData::Screen ReadScreen(const DataNode& n) {
    n.CheckFields({"title", "titleFontSize", "titleColor", "subtitle", "picture", "buttonLabel"});
    EndScreensData::Screen s;
    s.title = Languages::ReadText(n, "title");
    s.titleFontSize = ReadFont(n, "titleFontSize");
    s.titleColor = ReadColor(n, "titleColor");
    // An empty subtitle is accepted, and BuildScreen then makes no object for it.
    s.subtitle = Languages::ReadText(n, "subtitle");
    s.picture = ScreenPicture::Read(n.Child("picture"));
    s.buttonLabel = Languages::ReadText(n, "buttonLabel");
    return s;
}

// Makes one line of text at height y of the panel. The box height follows the font: size 100 at a
// text scale of 1.2 gives 100 * 1.35 * 1.2 = 162 units. Text that is too wide shrinks, but not
// below six tenths of its size, so 100 stops at 60. Empty content marks a text that is filled in
// later, and it skips the shrinking because there is nothing to measure yet.
Text& AddText(Transform& parent, const char* name, const std::string& content, int size, float y, float width,
              Color color, bool bold) {
    // The box grows with the player's text size: a number set later (the score) still fits.
    Text& t = UIFactory::CreateText(parent, name, content, size, {0.0f, y}, {width, size * 1.35f * Text::TextScale()});
    t.SetColor(color);
    t.SetBold(bold);
    // Texts let presses through, so a line that overlaps the button does not take its press.
    t.SetRaycastTarget(false);
    // One line inside the panel's rim (its frame takes the outer 7 %), in any language.
    if (!content.empty()) TextFit::ShrinkToWidth(t, width * 0.92f, size * 6 / 10);
    return t;
}

// What BuildScreen hands back for wiring. The pointers own nothing, since the objects belong to
// the world. Use them only while building; a handler that runs later should hold a Ref.
struct ScreenParts {
    GameObject* root = nullptr;
    Text* score = nullptr;
    Text* highscore = nullptr;
    GameObject* newBest = nullptr;
    Transform* panel = nullptr;
    Button* button = nullptr;
    EndScreenView* view = nullptr;
};

// Backdrop, panel, title (with its shadow), subtitle, picture, the score, the best with its
// badge, and the button.
ScreenParts BuildScreen(Transform& owner, const char* name, const EndScreensData& d, const EndScreensData::Screen& s) {
    ScreenParts parts;
    RectTransform& screen = UIFactory::CreateStretched(owner, name);
    parts.root = &screen.gameObject();
    // One group on the root covers the whole screen, so EndScreenView can fade and lock everything
    // through a single component.
    CanvasGroup& group = screen.gameObject().AddComponent<CanvasGroup>();
    // The backdrop stays a raycast target, unlike the panel and the texts. That is how the screen
    // takes presses aimed at what lies below it.
    Image& backdrop = screen.gameObject().AddComponent<Image>();
    backdrop.SetSpriteName("white");
    backdrop.SetColor(d.backdropColor);

    Image& panel = UIFactory::CreateImage(screen.transform(), "Panel", d.panelSprite, {}, d.panelSize);
    panel.SetRaycastTarget(false);
    Transform& p = panel.transform();
    parts.panel = &p;
    // A panel 1000 wide gives 940 here, and AddText then fits its text into 92 % of that, about
    // 865.
    const float width = d.panelSize.x * 0.94f;
    // A title stays on one line, however the designer sizes it.
    Text& shadow = AddText(p, "TitleShadow", s.title, s.titleFontSize, d.titleY, width, d.titleShadowColor, true);
    // The shadow is created before the title so that the title draws over it. Both use the same
    // text, size and width and therefore shrink alike; only this offset sets them apart.
    shadow.Rect().SetAnchoredPosition(glm::vec2(0.0f, d.titleY) + d.titleShadowOffset);
    shadow.SetHorizontalOverflow(Text::WrapMode::Overflow);
    AddText(p, "Title", s.title, s.titleFontSize, d.titleY, width, s.titleColor, true)
        .SetHorizontalOverflow(Text::WrapMode::Overflow);
    if (!s.subtitle.empty()) AddText(p, "Subtitle", s.subtitle, d.subtitleFontSize, d.subtitleY, width, d.labelColor, false);

    RectTransform& picture = UIFactory::CreateElement(p, "Picture", {0.0f, d.pictureY}, d.pictureSize);
    ScreenPicture::Build(picture.transform(), s.picture);

    AddText(p, "ScoreLabel", d.scoreLabel, d.labelFontSize, d.scoreLabelY, width, d.labelColor, true);
    // Left empty here: the view writes the score when the screen shows, and the watcher fills in
    // the best below it.
    parts.score = &AddText(p, "RunScore", "", d.scoreFontSize, d.scoreY, width, d.scoreColor, true);

    parts.highscore = &AddText(p, "Highscore", "", d.highscoreFontSize, d.highscoreY, width, d.labelColor, true);
    // The badge does not go through AddText because it has its own x as well as y, and a narrower
    // box: half the panel's width, so 500 for a panel of 1000.
    Text& badge = UIFactory::CreateText(p, "NewBest", d.newBestText, d.newBestFontSize, d.newBestPosition,
                                        {d.panelSize.x * 0.5f, d.newBestFontSize * 1.4f});
    badge.SetBold(true);
    badge.SetColor(d.newBestColor);
    badge.SetRaycastTarget(false);
    // The data holds degrees and angleAxis takes radians. Turning about z tilts the badge within
    // the plane of the screen.
    badge.transform().SetLocalRotation(glm::angleAxis(glm::radians(d.newBestRotation), glm::vec3(0, 0, 1)));
    // Starts hidden; the watcher receives this object as its newBestBadge and decides whether it
    // shows.
    badge.gameObject().SetActive(false);
    parts.newBest = &badge.gameObject();

    Button& button = UIFactory::CreateButton(p, "Button", s.buttonLabel, {0.0f, d.buttonY}, d.buttonSize);
    TextFit::FitLabel(button);
    parts.button = &button;

    // The view gets the score text but neither the best nor the badge, which go to the watcher, so
    // each of them has a single writer.
    parts.view = &screen.gameObject().AddComponentWith<EndScreenView>([&](EndScreenView& v) {
        v.scoreText = parts.score;
        v.panel = &panel.gameObject();
        v.group = &group;
        v.scoreFormat = d.scoreFormat;
        v.popScale = d.popScale;
        v.popSeconds = d.popSeconds;
        v.inputDelaySeconds = d.inputDelaySeconds;
    });
    return parts;
}

}  // namespace

EndScreensData EndScreensData::Read(const DataNode& n, const LoadContext&) {
    // A new field needs its name in this list as well as a read below.
    n.CheckFields({"backdropColor", "panelSprite", "panelSize", "titleShadowColor", "titleShadowOffset", "titleY",
                   "subtitleFontSize", "subtitleY", "pictureSize", "pictureY", "scoreLabel", "labelFontSize",
                   "labelColor", "scoreLabelY", "scoreFormat", "scoreFontSize", "scoreColor", "scoreY",
                   "highscoreFontSize", "highscoreY", "highscoreFormat", "newBestText", "newBestFontSize", "newBestColor",
                   "newBestPosition", "newBestRotation", "buttonSize", "buttonY", "popScale", "popSeconds",
                   "inputDelaySeconds", "gameOver", "gameClear"});
    EndScreensData d;
    d.backdropColor = ReadColor(n, "backdropColor");
    d.panelSprite = ReadSpriteName(n, "panelSprite");
    d.panelSize = ReadSize(n, "panelSize", MAX_EXTENT);
    d.titleShadowColor = ReadColor(n, "titleShadowColor");
    d.titleShadowOffset = ReadVec2(n, "titleShadowOffset");
    d.titleY = ReadY(n, "titleY");
    d.subtitleFontSize = ReadFont(n, "subtitleFontSize");
    d.subtitleY = ReadY(n, "subtitleY");
    d.pictureSize = ReadSize(n, "pictureSize", MAX_EXTENT);
    d.pictureY = ReadY(n, "pictureY");
    d.scoreLabel = Languages::ReadText(n, "scoreLabel");
    d.labelFontSize = ReadFont(n, "labelFontSize");
    d.labelColor = ReadColor(n, "labelColor");
    d.scoreLabelY = ReadY(n, "scoreLabelY");
    // Read as a plain name, not through Languages, so one number pattern serves every language.
    d.scoreFormat = ReadName(n, "scoreFormat");
    // Tries the pattern with one number while loading. A malformed one then fails here, pointing
    // at its field, instead of throwing from OnEnable at the end of a run.
    try {
        Format(d.scoreFormat, {0});
    } catch (const std::invalid_argument& e) {
        n.Child("scoreFormat").Fail(e.what());
    }
    d.scoreFontSize = ReadFont(n, "scoreFontSize");
    d.scoreColor = ReadColor(n, "scoreColor");
    d.scoreY = ReadY(n, "scoreY");
    d.highscoreFontSize = ReadFont(n, "highscoreFontSize");
    d.highscoreY = ReadY(n, "highscoreY");
    d.newBestText = Languages::ReadText(n, "newBestText");
    d.highscoreFormat = Languages::ReadText(n, "highscoreFormat");
    // The same trial for a pattern that is translated: it runs on each read, so it also covers the
    // text of a newly picked language.
    try {
        Format(d.highscoreFormat, {0});
    } catch (const std::invalid_argument& e) {
        n.Child("highscoreFormat").Fail(e.what());
    }
    d.newBestFontSize = ReadFont(n, "newBestFontSize");
    d.newBestColor = ReadColor(n, "newBestColor");
    d.newBestPosition = ReadVec2(n, "newBestPosition");
    d.newBestRotation = ReadFloatIn(n, "newBestRotation", -180.0f, 180.0f);
    d.buttonSize = ReadSize(n, "buttonSize", MAX_EXTENT);
    d.buttonY = ReadY(n, "buttonY");
    // The scale the panel starts from: below 1 it grows into place, above 1 it shrinks, and at
    // exactly 1 it does not pop at all.
    d.popScale = ReadFloatIn(n, "popScale", 0.1f, 3.0f);
    d.popSeconds = ReadFloatIn(n, "popSeconds", 0.0f, 5.0f);
    d.inputDelaySeconds = ReadFloatIn(n, "inputDelaySeconds", 0.0f, 5.0f);
    d.gameOver = ReadScreen(n.Child("gameOver"));
    d.gameClear = ReadScreen(n.Child("gameClear"));
    return d;
}

// Runs whenever the root is switched on, so the clock, the score text and the button lock start
// afresh. Without a ScoreManager the score shows as 0. The closing Update applies the first alpha
// and scale at once; otherwise the screen could be drawn with the values it had before.
void EndScreenView::OnEnable() {
    shown_ = 0.0f;
    int score = 0;
    if (const ScoreManager* s = ScoreManager::Current()) score = s->Score();
    if (Text* t = scoreText.Get()) t->SetText(Format(scoreFormat, {score}));
    if (CanvasGroup* g = group.Get()) g->SetInteractable(inputDelaySeconds <= 0.0f);
    Update();
}

void EndScreenView::Update() {
    shown_ += Time::UnscaledDeltaTime();
    // Progress from 0 to 1, held at 1 once the pop is over. A popSeconds of zero goes straight to
    // 1 and avoids dividing by zero.
    const float k = popSeconds > 0.0f ? std::min(1.0f, shown_ / popSeconds) : 1.0f;
    // Out-back: overshoots a little, then settles at full size.
    const float c = 1.70158f;
    // u runs from -1 to 0. At k = 0 the ease is 1 - 2.70158 + 1.70158 = 0, at k = 0.5 it is
    // already about 1.088, and at k = 1 it is exactly 1.
    const float u = k - 1.0f;
    const float ease = 1.0f + (c + 1.0f) * u * u * u + c * u * u;
    // Maps the ease onto popScale to 1. Starting from 0.8, halfway through gives 0.8 + 0.2 * 1.088
    // = 1.018, slightly over full size.
    const float scale = popScale + (1.0f - popScale) * ease;
    if (GameObject* p = panel.Get()) p->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    if (CanvasGroup* g = group.Get()) {
        // Uses k and not the ease, because the ease goes past 1.
        g->SetAlpha(k);
        // The delay shares the clock but not the length of the pop: with 0.3 s of pop and 0.8 s of
        // delay, the panel settles first and the button wakes half a second later.
        if (!g->Interactable() && shown_ >= inputDelaySeconds) g->SetInteractable(true);
    }
}

EndScreens::Built EndScreens::Build(World& world, Transform& canvasRoot, const EndScreensData& d, const FlowData& flow) {
    World::ConstructionScope scope(world);
    Built built;

    // The watcher sits on this owner, which stays active while the screen root below it is off. On
    // the hidden root it would get no updates and could not show the screen.
    RectTransform& overOwner = UIFactory::CreateStretched(canvasRoot, "Gameover");
    ScreenParts over = BuildScreen(overOwner.transform(), "GameoverScreen", d, d.gameOver);
    GameoverController& gameOver = overOwner.gameObject().AddComponentWith<GameoverController>([&](GameoverController& c) {
        c.sfx = flow.gameOverSfx;
        c.gameOverScreen = over.root;
        c.highscoreText = over.highscore;
        c.highscoreFormat = d.highscoreFormat;
        c.newBestBadge = over.newBest;
    });
    Ref<GameoverController> overRef(gameOver);
    // The handler holds a Ref, so a press that comes after the watcher is gone does nothing.
    over.button->onClick.Subscribe(*over.button, [overRef] {
        if (GameoverController* c = overRef.Get()) c->_OnClickRetry();
    });
    // Hidden only after the wiring is done. Switching this root on again is what starts
    // EndScreenView.
    over.root->SetActive(false);
    built.gameOver = &gameOver;

    // Continue removes this owner, and the screen under it goes too.
    RectTransform& clearOwner = UIFactory::CreateStretched(canvasRoot, "Gameclear");
    // The layout comes from the same data as the game-over screen; only the title and its style,
    // the subtitle, the picture and the button label differ.
    ScreenParts clear = BuildScreen(clearOwner.transform(), "GameclearScreen", d, d.gameClear);
    GameclearController& gameClear = clearOwner.gameObject().AddComponentWith<GameclearController>([&](GameclearController& c) {
        c.sfx = flow.gameClearSfx;
        c.gameClearScreen = clear.root;
        c.highscoreText = clear.highscore;
        c.highscoreFormat = d.highscoreFormat;
        c.newBestBadge = clear.newBest;
    });
    Ref<GameclearController> clearRef(gameClear);
    clear.button->onClick.Subscribe(*clear.button, [clearRef] {
        if (GameclearController* c = clearRef.Get()) c->_OnClickContinue();
    });
    clear.root->SetActive(false);
    built.gameClear = &gameClear;
    return built;
}

}  // namespace marimo
