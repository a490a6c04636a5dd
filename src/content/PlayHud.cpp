/*
 * Turns the designer data of the HUD into a checked PlayHudData, builds the backing plates and the
 * level block from it, and keeps that block in step with the running game. Read has to come first;
 * of its sections Build uses the plates and the level, while the others are only parsed and
 * carried here. Build gives LevelProgressView the objects to drive and its own copies of the
 * formats and pop settings. From then on LateUpdate compares LevelManager's level and points with
 * those last shown, rewrites text and gauge only on a change, and runs the pop on a separate
 * timer.
 */
#include "content/PlayHud.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/Languages.h"
#include "economy/LevelManager.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "presentation/Gauge.h"

namespace marimo {

namespace {


// Bound in layer units for the sizes, offsets and spacings read below, so a slip such as an extra
// digit is reported at load instead of throwing an element far off the screen.
constexpr float MAX_EXTENT = 4000.0f;


// Anchors are fractions of the parent, not units: 0 is one edge, 1 the other and 0.5 the middle.
// Both ends are allowed; a value such as 1.2 is reported against the field itself.
glm::vec2 ReadAnchor(const DataNode& n, std::string_view field) {
    glm::vec2 v = ReadVec2(n, field);
    if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) n.Child(field).Fail("each part must be from 0 to 1");
    return v;
}

PlayHudData::Placement ReadPlacement(const DataNode& n) {
    return {ReadAnchor(n, "anchor"), ReadVec2(n, "position"), ReadSize(n, "size", MAX_EXTENT)};
}

// Tries the text once with a single number, the same shape of call LateUpdate makes, so a bad
// placeholder shows up at load and not at the first level shown. The formatter's invalid_argument
// is turned into a failure on the field, which tells the designer where to look.
std::string ReadFormat(const DataNode& n, std::string_view field) {
    std::string f = Languages::ReadText(n, field);
    try {
        Format(f, {0});
    } catch (const std::invalid_argument& e) {
        n.Child(field).Fail(e.what());
    }
    return f;
}

// Both anchors are the same point, so the rectangle keeps p.size instead of stretching with its
// parent. The pivot is the middle, so p.position places the centre: with anchor x 0, a width of
// 200 and position x 100, the left edge lies exactly on the parent's left edge. The offset is
// measured from the anchors, hence it is set after them.
RectTransform& Place(Transform& parent, const std::string& name, const PlayHudData::Placement& p) {
    RectTransform& rect = UIFactory::CreateElement(parent, name, {}, p.size);
    rect.SetAnchors(p.anchor, p.anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(p.position);
    return rect;
}

}  // namespace

PlayHudData PlayHudData::Read(const DataNode& hud, const LoadContext&) {
    // Each section lists its known fields before reading them. A new field has to go both into
    // that list and into a read below it.
    hud.CheckFields({"plates", "level", "blessingRow", "abilityCard", "worldLabels"});
    PlayHudData d;
    // The file's order is kept, and Build makes the plates in this order, so where two overlap the
    // later one is drawn on top. An empty list simply gives no plates.
    for (const DataNode& p : hud.Child("plates").Elements()) {
        p.CheckFields({"sprite", "anchor", "position", "size", "color"});
        d.plates.push_back({ReadSpriteName(p, "sprite"), ReadPlacement(p), ReadColor(p, "color")});
    }
    const DataNode l = hud.Child("level");
    l.CheckFields({"anchor", "position", "size", "plateSprite", "plateColor", "icon", "iconPosition", "iconSize",
                   "fontSize", "textColor", "textPosition", "textSize", "format", "topFormat", "firstLevelNumber",
                   "gaugePosition", "gaugeSize", "gaugeBackSprite", "gaugeFillSprite", "gaugeFillColor", "popScale",
                   "popSeconds"});
    Level& v = d.level;
    v.place = ReadPlacement(l);
    v.plateSprite = ReadSpriteName(l, "plateSprite");
    v.plateColor = ReadColor(l, "plateColor");
    v.icon = ReadSpriteName(l, "icon");
    v.iconPosition = ReadVec2(l, "iconPosition");
    v.iconSize = ReadSize(l, "iconSize", MAX_EXTENT);
    v.fontSize = ReadIntIn(l, "fontSize", 8, 400);
    v.textColor = ReadColor(l, "textColor");
    v.textPosition = ReadVec2(l, "textPosition");
    v.textSize = ReadSize(l, "textSize", MAX_EXTENT);
    v.format = ReadFormat(l, "format");
    v.topFormat = ReadFormat(l, "topFormat");
    // Added to the zero-based level when it is shown, so only 0 and 1 make sense: with 1, level 0
    // reads as 1.
    v.firstLevelNumber = ReadIntIn(l, "firstLevelNumber", 0, 1);
    v.gaugePosition = ReadVec2(l, "gaugePosition");
    v.gaugeSize = ReadSize(l, "gaugeSize", MAX_EXTENT);
    v.gaugeBackSprite = ReadSpriteName(l, "gaugeBackSprite");
    v.gaugeFillSprite = ReadSpriteName(l, "gaugeFillSprite");
    v.gaugeFillColor = ReadColor(l, "gaugeFillColor");
    // A scale below 1 makes the block shrink on a level-up instead of grow. Zero popSeconds turns
    // the pop off, since LateUpdate starts it only for a positive time.
    v.popScale = ReadFloatIn(l, "popScale", 0.5f, 3.0f);
    v.popSeconds = ReadFloatIn(l, "popSeconds", 0.0f, 5.0f);

    const DataNode b = hud.Child("blessingRow");
    b.CheckFields({"buttonSize", "rowY", "spacing", "cooltimeSprite", "cooltimeColor", "disabledSprite",
                   "disabledColor", "priceSprite", "priceSize", "pricePosition", "priceFontSize",
                   "priceColor", "goldIcon", "energyIcon", "priceIconSize", "priceIconPosition",
                   "priceTextPosition", "priceTextSize", "fullText", "fullSprite", "fullSize", "fullPosition", "fullFontSize",
                   "fullColor", "guideSprite", "guideWidth", "guideBottom", "guidePadding", "guideMinHeight",
                   "guideFontSize", "guideColor"});
    BlessingRow& r = d.blessingRow;
    r.buttonSize = ReadSize(b, "buttonSize", MAX_EXTENT);
    // Measured from the screen's centre, so negative values are normal for a row in the lower
    // half; spacing is a distance and may not go below 0.
    r.rowY = ReadFloatIn(b, "rowY", -MAX_EXTENT, MAX_EXTENT);
    r.spacing = ReadFloatIn(b, "spacing", 0.0f, MAX_EXTENT);
    r.cooltimeSprite = ReadSpriteName(b, "cooltimeSprite");
    r.cooltimeColor = ReadColor(b, "cooltimeColor");
    r.disabledSprite = ReadSpriteName(b, "disabledSprite");
    r.disabledColor = ReadColor(b, "disabledColor");
    r.priceSprite = ReadSpriteName(b, "priceSprite");
    r.priceSize = ReadSize(b, "priceSize", MAX_EXTENT);
    r.pricePosition = ReadVec2(b, "pricePosition");
    r.priceFontSize = ReadIntIn(b, "priceFontSize", 8, 400);
    r.priceColor = ReadColor(b, "priceColor");
    r.goldIcon = ReadSpriteName(b, "goldIcon");
    r.energyIcon = ReadSpriteName(b, "energyIcon");
    r.priceIconSize = ReadSize(b, "priceIconSize", MAX_EXTENT);
    r.priceIconPosition = ReadVec2(b, "priceIconPosition");
    r.priceTextPosition = ReadVec2(b, "priceTextPosition");
    r.priceTextSize = ReadSize(b, "priceTextSize", MAX_EXTENT);
    // Shown as it stands, so it is read as plain text without the trial formatting that the
    // level's formats get.
    r.fullText = Languages::ReadText(b, "fullText");
    r.fullSprite = ReadSpriteName(b, "fullSprite");
    r.fullSize = ReadSize(b, "fullSize", MAX_EXTENT);
    r.fullPosition = ReadVec2(b, "fullPosition");
    r.fullFontSize = ReadIntIn(b, "fullFontSize", 8, 400);
    r.fullColor = ReadColor(b, "fullColor");
    r.guideSprite = ReadSpriteName(b, "guideSprite");
    r.guideWidth = ReadFloatIn(b, "guideWidth", 1.0f, MAX_EXTENT);
    r.guideBottom = ReadFloatIn(b, "guideBottom", -MAX_EXTENT, MAX_EXTENT);
    r.guide._padding = ReadVec2(b, "guidePadding");
    // ReadVec2 also serves positions, where a negative part is fine, so the padding's sign is
    // checked separately. Zero padding is accepted.
    if (r.guide._padding.x < 0.0f || r.guide._padding.y < 0.0f) b.Child("guidePadding").Fail("must not be negative");
    r.guide._minHeight = ReadFloatIn(b, "guideMinHeight", 0.0f, MAX_EXTENT);
    r.guideFontSize = ReadIntIn(b, "guideFontSize", 8, 400);
    r.guideColor = ReadColor(b, "guideColor");

    const DataNode a = hud.Child("abilityCard");
    a.CheckFields({"cardSprite", "cardSize", "spacing", "rowSize", "titleFontSize", "titlePosition",
                   "titleSize", "titleColor", "iconPosition", "iconSize", "descFontSize", "descPosition",
                   "descSize", "descColor",
                   "notInSquadText", "notInSquadFontSize", "notInSquadColor", "notInSquadSprite",
                   "notInSquadPlateColor", "notInSquadPosition", "notInSquadSize"});
    AbilityCard& card = d.abilityCard;
    card.cardSprite = ReadSpriteName(a, "cardSprite");
    card.cardSize = ReadSize(a, "cardSize", MAX_EXTENT);
    // Goes straight into the layout group's own definition, which is why it is not kept beside
    // rowSize in the card.
    card.row.spacing = ReadFloatIn(a, "spacing", 0.0f, MAX_EXTENT);
    card.rowSize = ReadSize(a, "rowSize", MAX_EXTENT);
    card.titleFontSize = ReadIntIn(a, "titleFontSize", 8, 400);
    card.titlePosition = ReadVec2(a, "titlePosition");
    card.titleSize = ReadSize(a, "titleSize", MAX_EXTENT);
    card.titleColor = ReadColor(a, "titleColor");
    card.iconPosition = ReadVec2(a, "iconPosition");
    card.iconSize = ReadSize(a, "iconSize", MAX_EXTENT);
    card.descFontSize = ReadIntIn(a, "descFontSize", 8, 400);
    card.descPosition = ReadVec2(a, "descPosition");
    card.descSize = ReadSize(a, "descSize", MAX_EXTENT);
    card.descColor = ReadColor(a, "descColor");
    card.notInSquadText = Languages::ReadText(a, "notInSquadText");
    card.notInSquadFontSize = ReadIntIn(a, "notInSquadFontSize", 8, 400);
    card.notInSquadColor = ReadColor(a, "notInSquadColor");
    card.notInSquadSprite = ReadSpriteName(a, "notInSquadSprite");
    card.notInSquadPlateColor = ReadColor(a, "notInSquadPlateColor");
    card.notInSquadPosition = ReadVec2(a, "notInSquadPosition");
    card.notInSquadSize = ReadSize(a, "notInSquadSize", MAX_EXTENT);

    const DataNode w = hud.Child("worldLabels");
    w.CheckFields({"topBand", "bottomBand", "restSprite", "restPosition", "restSize", "restIcon", "restIconPosition",
                   "restIconSize", "restText", "restFontSize", "restColor", "restTextPosition", "restTextSize"});
    WorldLabels& labels = d.worldLabels;
    // The two bands are members inherited from UIScreenBands. They are depths measured inward from
    // the screen's edges, so 0 reserves nothing and negative values are refused.
    labels.topBand = ReadFloatIn(w, "topBand", 0.0f, MAX_EXTENT);
    labels.bottomBand = ReadFloatIn(w, "bottomBand", 0.0f, MAX_EXTENT);
    labels.restSprite = ReadSpriteName(w, "restSprite");
    labels.restPosition = ReadVec2(w, "restPosition");
    labels.restSize = ReadSize(w, "restSize", MAX_EXTENT);
    labels.restIcon = ReadSpriteName(w, "restIcon");
    labels.restIconPosition = ReadVec2(w, "restIconPosition");
    labels.restIconSize = ReadSize(w, "restIconSize", MAX_EXTENT);
    labels.restText = Languages::ReadText(w, "restText");
    labels.restFontSize = ReadIntIn(w, "restFontSize", 8, 400);
    labels.restColor = ReadColor(w, "restColor");
    labels.restTextPosition = ReadVec2(w, "restTextPosition");
    labels.restTextSize = ReadSize(w, "restTextSize", MAX_EXTENT);
    return d;
}

// The current level is also the index of the threshold that ends it. With three thresholds, levels
// 0 to 2 still have a goal and level 3 is the top; with none, level 0 is already the top.
// Progress01 relies on this test to keep its index inside the keys.
bool LevelProgressView::AtTopLevel(const LevelManager& level) {
    return level.Level0() >= level.goldObjectives.Length();
}

// Works on the points gathered within the current level. With thresholds 10 and 25, level 1 and 16
// points, the span is 10 to 25 and the result is (16 - 10) / 15 = 0.4.
float LevelProgressView::Progress01(const LevelManager& level) {
    if (AtTopLevel(level)) return 1.0f;
    const auto& keys = level.goldObjectives.Keys();
    const int l = level.Level0();
    // Thresholds are running totals: the gauge spans the pickups between two of them.
    const int from = l == 0 ? 0 : static_cast<int>(std::ceil(keys[static_cast<size_t>(l - 1)].value));
    // Points are whole numbers, so a threshold of 9.5 is first reached at 10. Rounding both ends
    // up makes the gauge's ends fall on totals that can occur.
    const int to = static_cast<int>(std::ceil(keys[static_cast<size_t>(l)].value));
    // Two thresholds can round to the same total, as 10.2 and 10.9 both give 11. Such a level has
    // no span, so it counts as full and the division below never sees zero.
    if (to <= from) return 1.0f;
    // Both parts are made float before dividing, as whole-number division would give 0 until the
    // very end. The clamp covers a total that lies outside the level's span.
    return std::clamp(static_cast<float>(level.Point() - from) / static_cast<float>(to - from), 0.0f, 1.0f);
}

// The shown values start at -1, which no real level matches, so the first frame with a
// LevelManager fills in text and gauge. Without a manager the last display stays, and a pop
// already begun still runs out.
void LevelProgressView::LateUpdate() {
    if (const LevelManager* level = LevelManager::Current();
        level && (level->Level0() != shownLevel_ || level->Point() != shownPoint_)) {
        // This has to be tested before shownLevel_ is overwritten. The check for 0 or more keeps
        // the first display from popping, and a level that drops, as in a new run, is redrawn
        // without a pop. This frame's time is added because the block below takes it off at once:
        // with 0.4 seconds and a frame of 0.016, 0.416 falls back to 0.4 and the first frame shows
        // the full popScale.
        if (shownLevel_ >= 0 && level->Level0() > shownLevel_ && popSeconds > 0.0f) popLeft_ = popSeconds + Time::UnscaledDeltaTime();
        shownLevel_ = level->Level0();
        shownPoint_ = level->Point();
        if (Text* t = text.Get())
            t->SetText(Format(AtTopLevel(*level) ? topFormat : format, {shownLevel_ + firstLevelNumber}));
        // Runs on a change of points alone too, so the gauge moves with each pickup while the
        // level stays the same.
        if (Image* f = fill.Get()) Gauge::UpdateImage(f, Progress01(*level));
    }
    if (popLeft_ > 0.0f) {
        // Unscaled time keeps the pop moving while the game's own clock is stopped. Stopping at
        // exactly 0 makes the last pass write a scale of exactly 1, so no leftover enlargement
        // remains.
        popLeft_ = std::max(0.0f, popLeft_ - Time::UnscaledDeltaTime());
        const float t = std::min(1.0f, popLeft_ / popSeconds);
        // Eased back: quick at first, settling gently.
        const float s = 1.0f + (popScale - 1.0f) * t * t;
        if (GameObject* p = pop.Get()) p->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
    }
}

LevelProgressView& PlayHud::Build(World& world, Transform& canvasRoot, const PlayHudData& data) {
    World::ConstructionScope scope(world);
    RectTransform& hud = UIFactory::CreateStretched(canvasRoot, "PlayHud");
    for (const auto& plate : data.plates) {
        RectTransform& rect = Place(hud.transform(), "Plate", plate.place);
        Image& image = rect.gameObject().AddComponent<Image>();
        image.SetSpriteName(plate.sprite);
        image.SetColor(plate.color);
        // The HUD is for display only, so none of its images or texts may catch a press meant for
        // something beneath them.
        image.SetRaycastTarget(false);
    }

    const auto& l = data.level;
    // Icon, text and gauge are all children of this block, so their positions are offsets from it,
    // and scaling this one object in the pop scales them together.
    RectTransform& block = Place(hud.transform(), "Level", l.place);
    Image& plate = block.gameObject().AddComponent<Image>();
    plate.SetSpriteName(l.plateSprite);
    plate.SetColor(l.plateColor);
    plate.SetRaycastTarget(false);
    Image& icon = UIFactory::CreateImage(block.transform(), "Icon", l.icon, l.iconPosition, l.iconSize);
    icon.SetRaycastTarget(false);
    // Left empty here; the view writes the level on its first LateUpdate with a LevelManager.
    Text& text = UIFactory::CreateText(block.transform(), "LevelText", "", l.fontSize, l.textPosition, l.textSize);
    text.SetBold(true);
    text.SetColor(l.textColor);
    text.SetAlignment(Text::Anchor::MiddleLeft);
    text.SetRaycastTarget(false);
    Image& back = UIFactory::CreateImage(block.transform(), "Progress", l.gaugeBackSprite, l.gaugePosition, l.gaugeSize);
    back.SetRaycastTarget(false);
    // A child of the back with no offset and the same size, so it covers the back exactly and
    // follows it. Progress changes how much of the image is drawn from the left, not its size, so
    // the sprite is not squeezed.
    Image& fill = UIFactory::CreateImage(back.transform(), "Fill", l.gaugeFillSprite, {}, l.gaugeSize);
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillOrigin(Image::FillOrigin::Left);
    fill.SetFillAmount(0.0f);
    fill.SetColor(l.gaugeFillColor);
    fill.SetRaycastTarget(false);

    // The view copies the formats and numbers, so the PlayHudData may go away after Build. The pop
    // target is the whole block, not just its plate image.
    return block.gameObject().AddComponentWith<LevelProgressView>([&](LevelProgressView& v) {
        v.text = &text;
        v.fill = &fill;
        v.pop = &block.gameObject();
        v.format = l.format;
        v.topFormat = l.topFormat;
        v.firstLevelNumber = l.firstLevelNumber;
        v.popScale = l.popScale;
        v.popSeconds = l.popSeconds;
    });
}

}  // namespace marimo
