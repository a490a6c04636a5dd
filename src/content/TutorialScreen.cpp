/*
 * Reads the tutorial's designer data and builds its pages as a screen layer. TutorialData::Read
 * checks the data and has ScreenPicture::Read handle each page's picture. BuildKeeper only creates
 * a TutorialPages component with a callback; the layer itself appears when that callback runs
 * BuildPages. BuildPages creates the canvas, the backdrop and a panel per page, and last the
 * TutorialManager that switches between them. Since the buttons exist before the manager, both
 * share a handle that is empty until the manager is made.
 */
#include "content/TutorialScreen.h"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/Languages.h"
#include "flow/PauseMenu.h"
#include "flow/TutorialManager.h"
#include "flow/TutorialPages.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UIFactory.h"
#include "presentation/PictureMotion.h"

namespace marimo {

namespace {

// Layer units: far beyond the 1080 x 1920 screen, so only a slipped digit is refused.
constexpr float MAX_EXTENT = 4000.0f;



}  // namespace

// ---- ScreenPicture ---------------------------------------------------------------------------

ScreenPicture ScreenPicture::Read(const DataNode& items) {
    // Item has no type field, so Build tells the kinds apart by values: a non-empty sprite means
    // an image, and a period above 0 means that it moves. The checks here keep those two signs
    // reliable. Items keep the order of the data.
    ScreenPicture picture;
    for (const DataNode& n : items.Elements()) {
        n.CheckFields({"sprite", "label", "at", "size", "rotation", "color", "flip", "fontSize", "bold", "move", "period",
                       "phase", "loop", "arc"});
        Item item;
        // Equal when both or neither are given, so this one test refuses both mistakes.
        if (n.Has("sprite") == n.Has("label")) n.Fail("an item is either a \"sprite\" or a \"label\"");
        if (n.Has("sprite")) {
            item.sprite = ReadSpriteName(n, "sprite");
            // Refused, not ignored, so that a setting without effect is noticed by whoever writes
            // the data.
            if (n.Has("fontSize") || n.Has("bold")) n.Fail("a sprite has no \"fontSize\" or \"bold\"");
        } else {
            item.label = Languages::ReadText(n, "label");
            item.fontSize = ReadIntIn(n, "fontSize", 8, 400);
            item.bold = n.GetOr<bool>("bold", true);
        }
        item.at = ReadVec2(n, "at");
        item.size = ReadSize(n, "size", MAX_EXTENT);
        // An optional field that is missing leaves the default of Item in place.
        if (n.Has("rotation")) item.rotation = ReadFloatIn(n, "rotation", -360.0f, 360.0f);
        if (n.Has("color")) item.color = ReadColor(n, "color");
        item.flip = n.GetOr<bool>("flip", false);
        // True when exactly one of the two is present.
        if (n.Has("move") != n.Has("period")) n.Fail("\"move\" and \"period\" go together");
        // These only shape a movement, so without a "move" they would have no effect.
        for (const char* f : {"phase", "loop", "arc"})
            if (n.Has(f) && !n.Has("move")) n.Child(f).Fail("needs a \"move\"");
        if (n.Has("move")) {
            item.move = ReadVec2(n, "move");
            // The minimum of 0.1 matters beyond its range: Build takes a period of 0 as "stands
            // still".
            item.period = ReadFloatIn(n, "period", 0.1f, 60.0f);
            if (n.Has("phase")) item.phase = ReadFloatIn(n, "phase", 0.0f, 1.0f);
            item.loop = n.GetOr<bool>("loop", false);
            if (n.Has("arc")) item.arc = ReadFloatIn(n, "arc", -2000.0f, 2000.0f);
        }
        picture.items.push_back(std::move(item));
    }
    return picture;
}

void ScreenPicture::Build(Transform& parent, const ScreenPicture& picture) {
    for (const Item& item : picture.items) {
        // Set in both branches, so that rotation, flip and motion below apply to sprites and
        // labels alike.
        GameObject* go = nullptr;
        if (!item.sprite.empty()) {
            Image& image = UIFactory::CreateImage(parent, item.sprite, item.sprite, item.at, item.size);
            image.SetColor(item.color);
            // Pictures are decoration and must not catch presses; the labels below are set the
            // same way.
            image.SetRaycastTarget(false);
            go = &image.gameObject();
        } else {
            Text& text = UIFactory::CreateText(parent, "Label", item.label, item.fontSize, item.at, item.size);
            text.SetColor(item.color);
            text.SetBold(item.bold);
            text.SetRaycastTarget(false);
            // The smallest size allowed is 6/10 of the wanted one in whole numbers: 40 may shrink
            // to 24.
            TextFit::ShrinkToBox(text, item.size, item.fontSize * 6 / 10);
            go = &text.gameObject();
        }
        // The data gives degrees, glm wants radians; the turn is about the axis pointing out of
        // the screen.
        if (item.rotation != 0.0f)
            go->transform().SetLocalRotation(glm::angleAxis(glm::radians(item.rotation), glm::vec3(0, 0, 1)));
        // A negative width scale mirrors left and right. On a label it would mirror the letters
        // too.
        if (item.flip) go->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
        if (item.period > 0.0f)
            go->AddComponentWith<PictureMotion>([&](PictureMotion& m) {
                // "move" is an offset, not a target: an item at (100, 0) with a move of (50, 20)
                // travels between (100, 0) and (150, 20).
                m.from = item.at;
                m.to = item.at + item.move;
                m.period = item.period;
                m.phase = item.phase;
                m.loop = item.loop;
                m.arc = item.arc;
            });
    }
}

// ---- TutorialData ----------------------------------------------------------------------------

TutorialData TutorialData::Read(const DataNode& n, const LoadContext&) {
    // The names allowed in the data; a new field has to be listed here as well as read below.
    n.CheckFields({"seenKey", "sortingOrder", "backdropColor", "panelSprite", "panelSize", "frameSprite", "frameColor",
                   "framePosition", "frameSize", "titleFontSize", "titleColor", "titleY", "textFontSize", "textColor",
                   "textY", "textSize", "pageFormat", "pageFontSize", "pageY", "nextLabel", "lastLabel", "buttonSize",
                   "buttonY", "closeLabel", "closeSize", "closePosition", "pages"});
    TutorialData d;
    d.seenKey = ReadName(n, "seenKey");
    d.sortingOrder = ReadIntIn(n, "sortingOrder", -1000, 1000);
    d.backdropColor = ReadColor(n, "backdropColor");
    d.panelSprite = ReadSpriteName(n, "panelSprite");
    d.panelSize = ReadSize(n, "panelSize", MAX_EXTENT);
    d.frameSprite = ReadSpriteName(n, "frameSprite");
    d.frameColor = ReadColor(n, "frameColor");
    d.framePosition = ReadVec2(n, "framePosition");
    d.frameSize = ReadSize(n, "frameSize", MAX_EXTENT);
    d.titleFontSize = ReadIntIn(n, "titleFontSize", 8, 400);
    d.titleColor = ReadColor(n, "titleColor");
    d.titleY = ReadFloatIn(n, "titleY", -2000.0f, 2000.0f);
    d.textFontSize = ReadIntIn(n, "textFontSize", 8, 400);
    d.textColor = ReadColor(n, "textColor");
    d.textY = ReadFloatIn(n, "textY", -2000.0f, 2000.0f);
    d.textSize = ReadSize(n, "textSize", MAX_EXTENT);
    d.pageFormat = Languages::ReadText(n, "pageFormat");
    // Tried out with a sample "page 1 of 4", so a malformed placeholder is reported against its
    // field at loading and not when the pages are built.
    try {
        Format(d.pageFormat, {1, 4});
    } catch (const std::invalid_argument& e) {
        n.Child("pageFormat").Fail(e.what());
    }
    d.pageFontSize = ReadIntIn(n, "pageFontSize", 8, 400);
    d.pageY = ReadFloatIn(n, "pageY", -2000.0f, 2000.0f);
    d.nextLabel = Languages::ReadText(n, "nextLabel");
    d.lastLabel = Languages::ReadText(n, "lastLabel");
    d.buttonSize = ReadSize(n, "buttonSize", MAX_EXTENT);
    d.buttonY = ReadFloatIn(n, "buttonY", -2000.0f, 2000.0f);
    d.closeLabel = Languages::ReadText(n, "closeLabel");
    d.closeSize = ReadSize(n, "closeSize", MAX_EXTENT);
    d.closePosition = ReadVec2(n, "closePosition");
    for (const DataNode& p : n.Child("pages").Elements()) {
        p.CheckFields({"title", "text", "picture"});
        // Filled by position: title and text are both strings, so swapping them would compile
        // unnoticed. The picture is read at once, so its mistakes show at loading too.
        d.pages.push_back({Languages::ReadText(p, "title"), Languages::ReadText(p, "text"), ScreenPicture::Read(p.Child("picture"))});
    }
    // BuildKeeper tests this again, for data that didn't come through Read.
    if (d.pages.empty()) n.Child("pages").Fail("the tutorial needs at least one page");
    return d;
}

namespace {

// Builds one page as a panel with everything on it as children, so that switching the panel on or
// off switches the whole page. The manager handle is still empty during this call and may only be
// stored, not used.
GameObject& BuildPage(Transform& parent, const TutorialData& d, size_t index,
                      const std::shared_ptr<Ref<TutorialManager>>& manager) {
    const TutorialData::Page& page = d.pages[index];
    // The index counts from 0, so of 4 pages the one with index 3 is the last.
    const bool last = index + 1 == d.pages.size();
    Image& panel = UIFactory::CreateImage(parent, "Page " + std::to_string(index + 1), d.panelSprite, {}, d.panelSize);
    Transform& p = panel.transform();

    Text& title = UIFactory::CreateText(p, "Title", page.title, d.titleFontSize, {0.0f, d.titleY},
                                        {d.panelSize.x * 0.92f, d.titleFontSize * 1.4f});
    title.SetBold(true);
    title.SetColor(d.titleColor);
    title.SetRaycastTarget(false);
    // The close button sits at the title's right: the title keeps clear of it on both sides.
    const float clear = d.closePosition.x - d.closeSize.x * 0.5f - d.closeSize.x * 0.15f;
    // The title is centred, so the space lost to the button on the right is given up on the left
    // as well. A close button at x 400 and 100 wide gives 400 - 50 - 15 = 335, and so a title
    // width of 670.
    TextFit::ShrinkToWidth(title, 2.0f * clear, d.titleFontSize * 6 / 10);

    Image& frame = UIFactory::CreateImage(p, "Picture", d.frameSprite, d.framePosition, d.frameSize);
    frame.SetColor(d.frameColor);
    frame.SetRaycastTarget(false);
    // The frame is the parent, so the positions in a picture are relative to the frame and follow
    // it when it is moved.
    ScreenPicture::Build(frame.transform(), page.picture);

    Text& text = UIFactory::CreateText(p, "Text", page.text, d.textFontSize, {0.0f, d.textY}, d.textSize);
    text.SetColor(d.textColor);
    TextFit::ShrinkToBox(text, d.textSize, d.textFontSize * 6 / 10);
    text.SetRaycastTarget(false);

    // Players count from 1: index 0 of 4 pages is formatted with 1 and 4. The casts are needed
    // because size_t doesn't narrow to int inside braces.
    Text& counter = UIFactory::CreateText(p, "PageNumber",
                                          Format(d.pageFormat, {static_cast<int>(index) + 1, static_cast<int>(d.pages.size())}),
                                          d.pageFontSize, {0.0f, d.pageY}, {d.panelSize.x * 0.5f, d.pageFontSize * 1.4f});
    counter.SetColor(d.textColor);
    counter.SetRaycastTarget(false);

    // Only the label differs on the last page. The press calls the same method, so what follows
    // the last page is up to the manager.
    Button& next = UIFactory::CreateButton(p, "Next", last ? d.lastLabel : d.nextLabel, {0.0f, d.buttonY}, d.buttonSize);
    TextFit::FitLabel(next);
    // The lambda owns a share of the handle, which therefore outlives BuildPages. It is read at
    // the press, by when it points to the manager; if it yields null, the press does nothing.
    next.onClick.Subscribe(next, [manager] {
        if (TutorialManager* m = manager->Get()) m->_NextPage();
    });
    Button& close = UIFactory::CreateButton(p, "Close", d.closeLabel, d.closePosition, d.closeSize);
    close.onClick.Subscribe(close, [manager] {
        if (TutorialManager* m = manager->Get()) m->_Close();
    });
    // Only the first page shows until the manager takes over on its first frame.
    panel.gameObject().SetActive(index == 0);
    return panel.gameObject();
}

}  // namespace

TutorialManager& TutorialScreen::BuildPages(World& world, const TutorialData& d) {
    World::ConstructionScope scope(world);
    Canvas& canvas = UIFactory::CreateCanvas(world, "Tutorial", d.sortingOrder);
    Transform& root = canvas.transform();
    // The backdrop takes every press that misses the page.
    RectTransform& dim = UIFactory::CreateStretched(root, "Backdrop");
    // Unlike the texts and pictures on the pages, this image isn't taken out of the raycast, which
    // is how it can take presses. It is created before the pages so that it lies behind them.
    Image& dimImage = dim.gameObject().AddComponent<Image>();
    dimImage.SetSpriteName("white");
    dimImage.SetColor(d.backdropColor);

    // The pages' buttons are made before the manager: they reach it through a shared handle.
    auto managerRef = std::make_shared<Ref<TutorialManager>>();
    std::vector<Ref<GameObject>> pages;
    // Pages are collected in the order of the data, which is the order the manager receives them
    // in.
    for (size_t i = 0; i < d.pages.size(); ++i) pages.push_back(&BuildPage(root, d, i, managerRef));
    // Comes after the pages because it needs the finished list. Filling the shared handle right
    // afterwards connects the buttons; without that step their presses would do nothing.
    TutorialManager& manager = canvas.gameObject().AddComponentWith<TutorialManager>(
        [&](TutorialManager& m) { m.tutorialScreens = pages; });
    *managerRef = &manager;
    return manager;
}

TutorialPages& TutorialScreen::BuildKeeper(World& world, std::shared_ptr<const TutorialData> data,
                                           PauseMenu* pauseMenu) {
    // The null test has to come first, since the second one reads through the pointer. Failing
    // here is earlier and clearer than failing when the pages are to be shown.
    if (!data || data->pages.empty()) throw std::invalid_argument("TutorialPages: no pages to show");
    GameObject& go = world.CreateObject("TutorialPages");
    return go.AddComponentWith<TutorialPages>([&](TutorialPages& t) {
        t.seenKey = data->seenKey;
        // The callback holds a share of the data, so the data lives as long as the callback may be
        // called. The return type is spelled out because a lambda would otherwise deduce a plain
        // TutorialManager and try to return a copy.
        t.buildPages = [data](World& w) -> TutorialManager& { return BuildPages(w, *data); };
        t.pauseMenu = pauseMenu;
    });
}

}  // namespace marimo
