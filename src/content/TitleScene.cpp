/*
 * Turns the title's designer data into a checked TitleSceneData, and that into a scene. Read
 * refuses bad values at loading, so Build can divide by the tile size and format the score text
 * without checking again. Build lays out the world first (camera, ground tiles, hopping squad),
 * then one canvas whose root carries the texts and buttons. The squad shares one animator
 * controller that moves each member's "body" child. Presses leave the scene in two ways: start
 * calls the TitleScreen component, while "watch best run" requests another session and quits the
 * current world.
 */
#include "content/TitleScene.h"

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "content/DevStage.h"
#include "content/Languages.h"
#include "content/PauseMenuScreen.h"
#include "flow/FlowData.h"
#include "flow/TitleScreen.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UIFactory.h"
#include "platform/assets/AssetRoot.h"
#include "recording/BestRunOffer.h"
#include "recording/SessionSwitch.h"

namespace marimo {

namespace {





// A hop in place: up out of the ground (-z) and a squash on landing.
std::shared_ptr<AnimatorController> HopController() {
    // The slopes make the height a parabola: it peaks 0.42 up at 0.35 s, and 2 * 0.42 / 0.35 = 2.4
    // is the speed at takeoff and landing. Changing the height or the length means working out the
    // slopes again.
    auto hop = std::make_shared<AnimationClip>();
    hop->name = "hop";
    hop->length = 0.7f;
    // "body" is the name of the child that Build creates under the object with the Animator; the
    // two names must stay equal for the curves to find their target.
    hop->curves.push_back({"body", AnimatedProperty::PositionZ,
                           Curve({{0.0f, 0.0f, 0.0f, -2.4f}, {0.35f, -0.42f, 0.0f, 0.0f}, {0.7f, 0.0f, 2.4f, 0.0f}})});
    // Starts and ends on the same squashed value, as the height does, so one hop can follow
    // another without a jump.
    hop->curves.push_back({"body", AnimatedProperty::ScaleY,
                           Curve({{0.0f, 0.86f, 0.0f, 0.0f}, {0.3f, 1.06f, 0.0f, 0.0f}, {0.7f, 0.86f, 0.0f, 0.0f}})});
    auto c = std::make_shared<AnimatorController>();
    c->name = "titleHop";
    // Build plays this state by its name, "Hop".
    c->AddState("Hop", hop);
    return c;
}

// "Watch best run": a session of its own plays the kept run, then comes back to the title.
void BuildWatchBest(Transform& root, const TitleSceneData& d, const BestRunOffer& offer) {
    // With no run kept there is nothing to explain either, so the title gets neither button nor
    // note.
    if (offer.state == BestRunOffer::State::None) return;
    const bool ready = offer.state == BestRunOffer::State::Ready;
    Button& watch = UIFactory::CreateButton(root, "WatchBestButton", d.watchBestLabel, d.watchButtonPosition,
                                            d.watchButtonSize, ready ? "button" : "button_off");
    TextFit::FitLabel(watch);
    // A run that can't be played here leaves the button visible but off, with the reason next to
    // it. The early return means that such a button never gets a press handler.
    if (!ready) {
        watch.SetInteractable(false);
        // OtherTarget is the fallback of this chain: a state added to BestRunOffer would show the
        // target text until it gets a branch of its own.
        const std::string& why = offer.state == BestRunOffer::State::OtherVersion ? d.watchOtherVersion
                                 : offer.state == BestRunOffer::State::OtherData  ? d.watchOtherData
                                                                                   : d.watchOtherTarget;
        // A height of 2.8 font sizes is twice what the tagline and the best score get, which
        // leaves room for a second line.
        const glm::vec2 size{Canvas::REFERENCE_WIDTH * 0.66f, d.watchNoteFontSize * 2.8f};
        Text& note = UIFactory::CreateText(root, "WatchBestNote", why, d.watchNoteFontSize, d.watchNotePosition, size);
        note.SetColor(d.logoOutlineColor);
        return;
    }
    // Copied out because the offer is only borrowed for this call, while the handler runs at some
    // later press.
    const std::string file = offer.file.string();
    watch.onClick.Subscribe(watch, [file] {
        // The request goes in before the world is told to quit, so it is already there when this
        // session ends. The world is looked up at the press, not captured.
        SessionSwitch::Request({file});
        World::Current().Quit();
    });
}

}  // namespace

TitleSceneData TitleSceneData::Read(const DataNode& n, const LoadContext&) {
    // The names allowed in the data. A new field needs an entry here as well as a read below.
    n.CheckFields({"backgroundColor", "groundSprite", "groundTileSize", "groundSize", "cameraTilt", "cameraSize", "squad",
                   "logoLines", "logoFontSize", "logoLineSpacing", "logoPosition", "logoColor", "logoOutlineColor",
                   "logoOutline", "tagline", "taglineFontSize", "startLabel", "startButtonSize", "startButtonPosition",
                   "bestFormat", "bestFontSize", "bestPosition", "highScoreKey", "watchBestLabel", "watchButtonSize",
                   "watchButtonPosition", "watchOtherVersion", "watchOtherData", "watchOtherTarget", "watchNoteFontSize",
                   "watchNotePosition"});
    TitleSceneData d;
    d.backgroundColor = ReadColor(n, "backgroundColor");
    d.groundSprite = ReadSpriteName(n, "groundSprite");
    // Build divides by this value, so it must stay above 0. With sides of at most 200, the minimum
    // of 0.5 also caps the ground at 400 x 400 tiles.
    d.groundTileSize = ReadFloatIn(n, "groundTileSize", 0.5f, 100.0f);
    d.groundSize = ReadVec2(n, "groundSize");
    // Written as a negated "all good" test so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(d.groundSize.x > 0 && d.groundSize.y > 0 && d.groundSize.x <= 200 && d.groundSize.y <= 200))
        n.Child("groundSize").Fail("each side must be above 0 and at most 200");
    d.cameraTilt = ReadFloatIn(n, "cameraTilt", -89.0f, 0.0f);
    d.cameraSize = ReadFloatIn(n, "cameraSize", 0.5f, 100.0f);
    for (const DataNode& m : n.Child("squad").Elements()) {
        m.CheckFields({"sprite", "position", "scale", "hopDelay"});
        // Filled by position, in the order of Member's fields. Scale and hopDelay are both floats,
        // so swapping them would still compile.
        d.squad.push_back({ReadSpriteName(m, "sprite"), ReadVec2(m, "position"), ReadFloatIn(m, "scale", 0.05f, 20.0f),
                           ReadFloatIn(m, "hopDelay", 0.0f, 10.0f)});
    }
    for (const DataNode& line : n.Child("logoLines").Elements()) {
        auto text = line.As<std::string>();
        if (text.empty()) line.Fail("a logo line must not be empty");
        d.logoLines.push_back(text);
    }
    if (d.logoLines.empty()) n.Child("logoLines").Fail("the logo needs at least one line");
    // The cast drops the fraction: 96.7 becomes 96.
    d.logoFontSize = static_cast<int>(ReadFloatIn(n, "logoFontSize", 8, 600));
    d.logoLineSpacing = ReadFloatIn(n, "logoLineSpacing", 0, 1000);
    d.logoPosition = ReadVec2(n, "logoPosition");
    d.logoColor = ReadColor(n, "logoColor");
    d.logoOutlineColor = ReadColor(n, "logoOutlineColor");
    d.logoOutline = ReadFloatIn(n, "logoOutline", 0, 40);
    d.tagline = Languages::ReadText(n, "tagline");
    d.taglineFontSize = static_cast<int>(ReadFloatIn(n, "taglineFontSize", 8, 300));
    d.startLabel = Languages::ReadText(n, "startLabel");
    d.startButtonSize = ReadVec2(n, "startButtonSize");
    if (!(d.startButtonSize.x > 0 && d.startButtonSize.y > 0)) n.Child("startButtonSize").Fail("must be above 0");
    d.startButtonPosition = ReadVec2(n, "startButtonPosition");
    d.bestFormat = Languages::ReadText(n, "bestFormat");
    // A trial run with a dummy score: a malformed placeholder is reported here against its field,
    // not thrown later when Build formats the real score.
    try {
        Format(d.bestFormat, {0});
    } catch (const std::invalid_argument& e) {
        n.Child("bestFormat").Fail(e.what());
    }
    d.bestFontSize = static_cast<int>(ReadFloatIn(n, "bestFontSize", 8, 300));
    d.bestPosition = ReadVec2(n, "bestPosition");
    d.highScoreKey = ReadName(n, "highScoreKey");
    d.watchBestLabel = Languages::ReadText(n, "watchBestLabel");
    d.watchButtonSize = ReadVec2(n, "watchButtonSize");
    if (!(d.watchButtonSize.x > 0 && d.watchButtonSize.y > 0)) n.Child("watchButtonSize").Fail("must be above 0");
    d.watchButtonPosition = ReadVec2(n, "watchButtonPosition");
    d.watchOtherVersion = Languages::ReadText(n, "watchOtherVersion");
    d.watchOtherData = Languages::ReadText(n, "watchOtherData");
    d.watchOtherTarget = Languages::ReadText(n, "watchOtherTarget");
    d.watchNoteFontSize = static_cast<int>(ReadFloatIn(n, "watchNoteFontSize", 8, 200));
    d.watchNotePosition = ReadVec2(n, "watchNotePosition");
    return d;
}

void TitleScene::Build(World& world, const TitleSceneData& d, const FlowData& flow, const PauseMenuData& menu) {
    // The meadow under the tilted camera.
    auto& camGo = world.CreateObject("Main Camera");
    auto& camera = camGo.AddComponent<Camera>();
    camera.SetTilt(d.cameraTilt);
    camera.SetOrthographicSize(d.cameraSize);
    camera.SetBackgroundColor(d.backgroundColor);
    // The camera backs away from the world's origin along its own view direction, so the origin
    // stays in the middle of the picture at any tilt. With an orthographic camera the 20 units
    // don't affect how large things look.
    glm::vec3 forward = camGo.transform().Rotation() * glm::vec3(0, 0, 1);
    camGo.transform().SetPosition(-forward * 20.0f);
    // The squad's bodies take over the camera's rotation, so they face it squarely instead of
    // lying on the ground.
    const glm::quat billboard = camGo.transform().Rotation();

    auto ground = SpriteLibrary::Get(d.groundSprite, {0.5f, 0.5f}, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT);
    // The scale comes from the sprite's width alone: a sprite 2 units wide on a tile of 4 is
    // scaled by 2. The lower bound avoids a division by zero for a sprite without width.
    const float tileScale = d.groundTileSize / std::max(ground->WorldSize().x, 0.001f);
    // Rounded up so that the last column still covers the edge. A width of 10 with tiles of 4
    // gives 3 columns centred at -3, 1 and 5, covering -5 to 7.
    const int nx = static_cast<int>(std::ceil(d.groundSize.x / d.groundTileSize));
    const int ny = static_cast<int>(std::ceil(d.groundSize.y / d.groundTileSize));
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            auto& tile = world.CreateObject("tile");
            tile.transform().SetPosition({-d.groundSize.x * 0.5f + (ix + 0.5f) * d.groundTileSize,
                                          -d.groundSize.y * 0.5f + (iy + 0.5f) * d.groundTileSize, 0.0f});
            // One percent larger than the grid step, so neighbours overlap slightly and no gaps
            // show between them.
            tile.transform().SetLocalScale(glm::vec3(tileScale * 1.01f));
            auto& sr = tile.AddComponent<SpriteRenderer>();
            sr.SetSprite(ground);
            // Below the shadows, which sort at -50.
            sr.SetSortingOrder(-100);
        }

    auto hop = HopController();
    for (const auto& m : d.squad) {
        auto& unit = world.CreateObject(m.sprite);
        unit.transform().SetPosition({m.position.x, m.position.y, 0.0f});
        // A sibling of the body, not its child: the hop moves only the body and the shadow stays
        // on the ground.
        auto& shadow = world.CreateObject("shadow", &unit.transform());
        shadow.transform().SetLocalScale(glm::vec3(m.scale * 0.75f));
        auto& ssr = shadow.AddComponent<SpriteRenderer>();
        ssr.SetSprite(SpriteLibrary::Get("shadow"));
        ssr.SetColor({1, 1, 1, 0.45f});
        ssr.SetSortingOrder(-50);
        auto& body = world.CreateObject("body", &unit.transform());
        body.transform().SetLocalRotation(billboard);
        body.transform().SetLocalScale(glm::vec3(m.scale));
        // The pivot sits near the sprite's lower edge, so the member's position is where its feet
        // are and the squash presses towards the ground.
        body.AddComponent<SpriteRenderer>().SetSprite(
            SpriteLibrary::Get(m.sprite, {0.5f, 0.06f}, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT));
        auto& animator = unit.AddComponent<Animator>();
        animator.SetController(hop);
        animator.Play("Hop", m.hopDelay);
    }

    // The screen layer: the name, the best score, start and settings.
    Canvas& canvas = UIFactory::CreateCanvas(world, "TitleCanvas", 0);
    Transform& root = canvas.transform();
    // Runs down the screen line by line, and then places the tagline.
    float y = d.logoPosition.y;
    for (const auto& line : d.logoLines) {
        // An outline from offset copies behind the letters, then the letters.
        const glm::vec2 offsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
        const glm::vec2 size{Canvas::REFERENCE_WIDTH, d.logoFontSize * 1.3f};
        // The diagonal offsets use 0.7, about 1 / sqrt(2), so all eight copies lie at nearly the
        // same distance: for an outline of 10, that is 10 or 9.9.
        for (glm::vec2 o : offsets) {
            Text& t = UIFactory::CreateText(root, "LogoOutline", line, d.logoFontSize,
                                            {d.logoPosition.x + o.x * d.logoOutline, y + o.y * d.logoOutline}, size);
            t.SetBold(true);
            t.SetColor(d.logoOutlineColor);
            TextFit::ShrinkToWidth(t, size.x * 0.96f, d.logoFontSize * 6 / 10);
        }
        Text& t = UIFactory::CreateText(root, "Logo", line, d.logoFontSize, {d.logoPosition.x, y}, size);
        t.SetBold(true);
        t.SetColor(d.logoColor);
        // The same limits as for the outline copies above; with different ones a long line and its
        // outline could end up in different sizes.
        TextFit::ShrinkToWidth(t, size.x * 0.96f, d.logoFontSize * 6 / 10);
        // Also applied after the last line: with a start of 600 and a spacing of 150, two lines
        // sit at 600 and 450 and the tagline at 300.
        y -= d.logoLineSpacing;
    }
    if (!d.tagline.empty()) {
        Text& t = UIFactory::CreateText(root, "Tagline", d.tagline, d.taglineFontSize, {d.logoPosition.x, y},
                                        {Canvas::REFERENCE_WIDTH * 0.9f, d.taglineFontSize * 1.4f});
        t.SetColor(d.logoOutlineColor);
        TextFit::ShrinkToWidth(t, Canvas::REFERENCE_WIDTH * 0.9f, d.taglineFontSize * 6 / 10);
    }

    // Before any score is stored this is 0, and the text is shown all the same.
    const int best = Settings::Shared().GetInt(d.highScoreKey, 0);
    Text& bestText = UIFactory::CreateText(root, "Best", Format(d.bestFormat, {best}), d.bestFontSize, d.bestPosition,
                                           {Canvas::REFERENCE_WIDTH * 0.8f, d.bestFontSize * 1.4f});
    bestText.SetBold(true);
    TextFit::ShrinkToWidth(bestText, Canvas::REFERENCE_WIDTH * 0.8f, d.bestFontSize * 6 / 10);
    bestText.SetColor(d.logoOutlineColor);

    Button& start = UIFactory::CreateButton(root, "StartButton", d.startLabel, d.startButtonPosition, d.startButtonSize);
    TextFit::FitLabel(start);
    auto& screenGo = world.CreateObject("TitleScreen");
    auto& screen = screenGo.AddComponentWith<TitleScreen>([&](TitleScreen& s) {
        s.delayTime = flow.titleDelayTime;
        s.bgm = flow.titleBgm;
        s.startButton = &start.gameObject();
    });
    // The handler holds a Ref and tests it at each press, so a press after the TitleScreen is gone
    // does nothing.
    Ref<TitleScreen> screenRef = &screen;
    start.onClick.Subscribe(screen, [screenRef] {
        if (TitleScreen* s = screenRef.Get()) s->_OnClickStart();
    });

    // Where sessions can't be switched, the kept run isn't even looked up.
    if (SessionSwitch::Available()) BuildWatchBest(root, d, BestRunOffer::ForThisGame(AssetRoot::Path()));

    PauseMenuScreen::Build(world, root, menu, PauseMenu::Mode::Settings);
    DevStage::BuildIfAsked(world);
}

}  // namespace marimo
