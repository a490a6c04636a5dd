/*
 * Checks the designer data for the overlay of a played-back run, builds the overlay once on a
 * canvas that outlives scene loads, then updates it and tells what a press on it means. Read has
 * to run before Build, which copies the data into the component. Show then pushes the playback's
 * whole state into the widgets, while HitAt answers presses from the stored positions and sizes
 * alone, without asking the UI. Both the drawn buttons and HitAt therefore depend on the same
 * numbers.
 */
#include "content/PlaybackOverlay.h"

#include <cmath>

#include "content/Languages.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UIFactory.h"

namespace marimo {

namespace {

// Drawn over the game's own layers.
constexpr int SORTING_ORDER = 1000;

// The condition is written as what must hold and then negated, so a value that is not a number
// fails it too. A side of 0 is refused; one as large as the reference screen is still accepted.
glm::vec2 ReadSize(const DataNode& n, std::string_view field) {
    const glm::vec2 v = ReadVec2(n, field);
    if (!(v.x > 0 && v.y > 0 && v.x <= Canvas::REFERENCE_WIDTH && v.y <= Canvas::REFERENCE_HEIGHT))
        n.Child(field).Fail("each side must be above 0 and within the screen");
    return v;
}

// A centre-anchored element at `position` (layer units: centre origin, y up) holds the canvas point?
bool Holds(glm::vec2 position, glm::vec2 size, glm::dvec2 canvas) {
    // Canvas points count from the top left with y downward, so the origin moves to the centre and
    // y is turned over. On a canvas of 1000 by 2000, the point (700, 400) would become (200, 600).
    const double x = canvas.x - InputCapture::CANVAS_WIDTH * 0.5;
    const double y = InputCapture::CANVAS_HEIGHT * 0.5 - canvas.y;
    // Compares the distance from the centre with half of each side. A press exactly on the edge
    // counts as inside.
    return std::fabs(x - position.x) <= size.x * 0.5 && std::fabs(y - position.y) <= size.y * 0.5;
}

}  // namespace

PlaybackOverlayData PlaybackOverlayData::Read(const DataNode& n, const LoadContext&) {
    n.CheckFields({"speeds", "skipSpeed", "fontSize", "panelColor", "textColor", "stripPosition", "stripSize", "barPosition", "barSize", "tagPosition",
                   "speedButtonPosition", "speedButtonSize", "skippingPosition", "endPanelPosition", "endPanelSize",
                   "backButtonPosition", "backButtonSize", "tagLabel", "speedFormat", "skippingLabel", "endedLabel",
                   "backLabel"});
    PlaybackOverlayData d;
    for (const DataNode& s : n.Child("speeds").Elements()) {
        // Read as a fraction first so that 2.5 can be seen and refused rather than cut down to 2;
        // after the check the cast to int loses nothing.
        const double v = s.As<double>();
        if (!(v >= 1 && v <= 16 && v == std::floor(v))) s.Fail("a speed must be a whole number from 1 to 16");
        d.speeds.push_back(static_cast<int>(v));
    }
    // Build shows the first speed straight away with front(), which needs a list that is not
    // empty.
    if (d.speeds.empty()) n.Child("speeds").Fail("at least one speed is needed");
    // Has its own, wider limit than the 16 of the speeds a player can choose.
    d.skipSpeed = ReadIntIn(n, "skipSpeed", 1, 120);
    d.fontSize = ReadIntIn(n, "fontSize", 8, 200);
    d.panelColor = ReadColor(n, "panelColor");
    d.textColor = ReadColor(n, "textColor");
    d.stripPosition = ReadVec2(n, "stripPosition");
    d.stripSize = ReadSize(n, "stripSize");
    d.barPosition = ReadVec2(n, "barPosition");
    d.barSize = ReadSize(n, "barSize");
    // The tag has no size field: Build works out its room from the strip and the bar. The skipping
    // line likewise borrows the end panel's width.
    d.tagPosition = ReadVec2(n, "tagPosition");
    d.speedButtonPosition = ReadVec2(n, "speedButtonPosition");
    d.speedButtonSize = ReadSize(n, "speedButtonSize");
    d.skippingPosition = ReadVec2(n, "skippingPosition");
    d.endPanelPosition = ReadVec2(n, "endPanelPosition");
    d.endPanelSize = ReadSize(n, "endPanelSize");
    d.backButtonPosition = ReadVec2(n, "backButtonPosition");
    d.backButtonSize = ReadSize(n, "backButtonSize");
    d.tagLabel = Languages::ReadText(n, "tagLabel");
    d.speedFormat = Languages::ReadText(n, "speedFormat");
    try {
        // The 1 is only a sample speed. A broken placeholder is reported here against its field,
        // not when Build or Show first formats a speed.
        Format(d.speedFormat, {1});
    } catch (const std::invalid_argument& e) {
        n.Child("speedFormat").Fail(e.what());
    }
    d.skippingLabel = Languages::ReadText(n, "skippingLabel");
    d.endedLabel = Languages::ReadText(n, "endedLabel");
    d.backLabel = Languages::ReadText(n, "backLabel");
    return d;
}

PlaybackOverlay& PlaybackOverlay::Build(World& world, const PlaybackOverlayData& d) {
    Canvas& canvas = UIFactory::CreateCanvas(world, "PlaybackCanvas", SORTING_ORDER);
    GameObject& rootGo = canvas.gameObject();
    world.DontDestroyOnLoad(rootGo);
    // Out of the game's input: the recording's presses must land under it as they did.
    auto& group = rootGo.AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    Transform& root = canvas.transform();

    // Every label goes through here, so all share one colour and weight and are fitted to 94% of
    // their width. The last argument is the smallest font size allowed, 60% of the normal one: 40
    // gives 24. Multiplying before dividing matters, since 6 / 10 alone is 0 in whole numbers.
    auto text = [&](Transform& parent, const char* name, const std::string& s, glm::vec2 at, glm::vec2 size) -> Text& {
        Text& t = UIFactory::CreateText(parent, name, s, d.fontSize, at, size);
        t.SetColor(d.textColor);
        t.SetBold(true);
        TextFit::ShrinkToWidth(t, size.x * 0.94f, d.fontSize * 6 / 10);
        return t;
    };
    auto panel = [&](Transform& parent, const char* name, glm::vec2 at, glm::vec2 size) -> Image& {
        Image& i = UIFactory::CreateImage(parent, name, "hud_pill", at, size);
        i.SetColor(d.panelColor);
        return i;
    };

    // Made first so that the tag, the bar and the speed, which are its siblings and not its
    // children, are drawn over it.
    panel(root, "Strip", d.stripPosition, d.stripSize);
    // The width is what lies left of a bar centred on the strip, less a gap of 20: a strip of 1000
    // and a bar of 400 leave 500 - 200 - 20 = 280.
    text(root, "ReplayTag", d.tagLabel, d.tagPosition,
         {d.stripSize.x * 0.5f - d.barSize.x * 0.5f - 20.0f, d.fontSize * 1.4f});
    UIFactory::CreateImage(root, "ProgressBack", "gauge_bg", d.barPosition, d.barSize);
    // Same place and size as the back and made after it, so it covers the back as its fill amount
    // grows.
    Image& fill = UIFactory::CreateImage(root, "ProgressFill", "gauge_fill", d.barPosition, d.barSize);
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillAmount(0.0f);
    UIFactory::CreateImage(root, "SpeedButton", "button", d.speedButtonPosition, d.speedButtonSize);
    // Placed on the root at the button's own position, in the same units HitAt tests.
    Text& speed = text(root, "Speed", Format(d.speedFormat, {d.speeds.front()}), d.speedButtonPosition, d.speedButtonSize);

    // Starts out active; the first Show decides whether it stays.
    Image& skipping = panel(root, "Skipping", d.skippingPosition, {d.endPanelSize.x, d.fontSize * 2.0f});
    text(skipping.transform(), "Label", d.skippingLabel, {0, 0}, {d.endPanelSize.x, d.fontSize * 1.4f});

    Image& end = panel(root, "EndPanel", d.endPanelPosition, d.endPanelSize);
    text(end.transform(), "Ended", d.endedLabel, {0, d.endPanelSize.y * 0.25f}, {d.endPanelSize.x, d.fontSize * 1.4f});
    // The button is a child of the end panel, but its position in the data counts from the
    // screen's centre as HitAt expects. Taking off the panel's position converts it: a button at y
    // -120 in a panel at y -20 sits at -100 inside it.
    const glm::vec2 backAt = d.backButtonPosition - d.endPanelPosition;
    UIFactory::CreateImage(end.transform(), "BackButton", "button", backAt, d.backButtonSize);
    text(end.transform(), "Back", d.backLabel, backAt, d.backButtonSize);
    // Hiding the panel hides the label and the button in it as well; Show brings them back once
    // the run has ended.
    end.gameObject().SetActive(false);

    auto& overlay = rootGo.AddComponentWith<PlaybackOverlay>([&](PlaybackOverlay& o) {
        // A full copy, because Show needs the speed format and HitAt the button rectangles long
        // after the caller's data may be gone.
        o.data_ = d;
        o.fill_ = &fill;
        o.speedText_ = &speed;
        o.skipping_ = &skipping.gameObject();
        o.endPanel_ = &end.gameObject();
    });
    return overlay;
}

// Takes the complete state on each call, so the caller need not track what changed. The two panels
// are switched only when their state differs, which makes repeated calls harmless. Progress is
// passed on as given.
void PlaybackOverlay::Show(float progress01, int speed, bool skipping, bool ended) {
    if (Image* f = fill_.Get()) f->SetFillAmount(progress01);
    if (Text* t = speedText_.Get()) t->SetText(Format(data_.speedFormat, {speed}));
    if (GameObject* s = skipping_.Get(); s && s->ActiveSelf() != skipping) s->SetActive(skipping);
    if (GameObject* e = endPanel_.Get(); e && e->ActiveSelf() != ended) e->SetActive(ended);
}

// The overlay's group lets presses through to the game, so the buttons are tested by hand here.
// Back is tried first and wins where the two rectangles overlap; before the end its area is
// ignored, as the panel is hidden.
PlaybackOverlay::Hit PlaybackOverlay::HitAt(glm::dvec2 canvas, bool ended) const {
    if (ended && Holds(data_.backButtonPosition, data_.backButtonSize, canvas)) return Hit::Back;
    if (Holds(data_.speedButtonPosition, data_.speedButtonSize, canvas)) return Hit::Speed;
    return Hit::None;
}

}  // namespace marimo
