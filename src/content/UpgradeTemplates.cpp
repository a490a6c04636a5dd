/*
 * Builds the play scene's upgrade interface from layout data: the row of blessing buttons, the
 * guide panel that describes a blessing, and the ability offer with its cards, along with the buff
 * totem that stands in the world. BuildUpgradeScreens puts the screens together in drawing order.
 * Cards and totems are registered as templates and made on demand, while the rest is built at once
 * under the canvas. Each builder lays out its images and texts first and then hands pointers to
 * them to the component that drives them. DataContext supplies the names that data may refer to.
 */
#include "content/UpgradeTemplates.h"

#include "platform/assets/DataValues.h"
#include "platform/ui/TextFit.h"

#include <string>
#include <utility>

#include "audio/SoundCueLibrary.h"
#include "combat/ActorBasicData.h"
#include "combat/AttackBuffTotem.h"
#include "combat/AttackMethod.h"
#include "combat/Range.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Strings.h"
#include "platform/core/World.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "upgrades/abilities/AbilityButton.h"
#include "upgrades/abilities/AbilityLibrary.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/blessings/BlessButtonBase.h"
#include "upgrades/blessings/BlessButtonInfo.h"
#include "upgrades/blessings/BlessingLibrary.h"
#include "upgrades/blessings/GuideViewer.h"

namespace marimo {

namespace {

// Both fades use it, so the guide appears and disappears at the same pace.
constexpr float GUIDE_FADE_SECONDS = 0.15f;
// Texts are laid out in a rectangle this tall and drawn at their own height (the guide fits it).
constexpr float GUIDE_TEXT_ROOM = 1200.0f;

// A clip that moves the panel's group alpha from one value to another and stays there.
std::shared_ptr<AnimationClip> FadeClip(const char* name, float from, float to) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = GUIDE_FADE_SECONDS;
    // This is what makes the alpha stay at its last value; a looping clip would jump back to
    // `from` every 0.15 seconds.
    clip->loop = false;
    // The fade is linear: going from 0 to 1, the alpha is 0.5 after 0.075 seconds. The group is
    // looked up at each step, and an object without one is left alone.
    clip->customCurves.push_back({"", Curve::Linear(0.0f, from, GUIDE_FADE_SECONDS, to), [](GameObject& target, float value) {
                                      if (auto* group = target.GetComponent<CanvasGroup>()) group->SetAlpha(value);
                                  }});
    return clip;
}

// The pivot defaults to the centre, which suits a ring lying around its owner. A figure that
// stands on the ground passes {0.5, 0} to be placed by its foot.
std::shared_ptr<Sprite> EffectSprite(const std::string& name, glm::vec2 pivot = {0.5f, 0.5f}) {
    return SpriteLibrary::Get(name, pivot, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT);
}


// One data record feeds both components, the Range and the AttackBuffTotem. The Range is added
// first because the totem keeps a pointer to it.
GameObject& BuildBuffTotem(World& world, const AbilityLibrary::PlacedTotem& data) {
    GameObject& root = world.CreateObject("BuffTotem");
    Range& range = root.AddComponentWith<Range>(data);
    GameObject& area = world.CreateObject("Area", &root.transform());
    // From radius to diameter: a range of 3 scales the ring to 6. The ring shows the true reach as
    // long as its picture is one unit across.
    area.transform().SetLocalScale(glm::vec3(data.range * 2.0f));
    auto& ring = area.AddComponent<SpriteRenderer>();
    ring.SetSprite(EffectSprite("ring"));
    ring.SetColor(Color{1.0f, 0.5f, 0.3f, 0.3f});
    GameObject& body = world.CreateObject("Body", &root.transform());
    auto& sprite = body.AddComponent<SpriteRenderer>();
    sprite.SetSprite(EffectSprite(data.sprite, {0.5f, 0.0f}));
    // Above the ring, which keeps the renderer's default order.
    sprite.SetSortingOrder(1);
    root.AddComponentWith<AttackBuffTotem>([&](AttackBuffTotem& t) {
        // The cast copies just the data part of the component. The link to the Range beside it is
        // no data and is set by hand.
        static_cast<AttackBuffTotem::Def&>(t) = data;
        t.range = &range;
    });
    return root;
}

}  // namespace

// Gathers what data may name: the unit kinds, the attack methods, the sound cues and the
// templates. `cues` may be null, and then no cues are provided.
LoadContext UpgradeTemplates::DataContext(const World& world, const std::vector<std::shared_ptr<ActorBasicData>>& kinds,
                                          const std::vector<std::shared_ptr<AttackMethod>>& methods,
                                          const SoundCueLibrary* cues) {
    LoadContext context;
    context.ProvideAll(kinds);
    context.ProvideAll(methods);
    if (cues) cues->ProvideTo(context);
    const World* w = &world;
    // The world is asked at each call, so templates registered after this point count too, and the
    // context must not outlive the world. The totem's name passes even before
    // RegisterEffectTemplates has run, as that call needs a finished AbilityLibrary.
    context.templateExists = [w](const std::string& name) { return IsEffectTemplate(name) || w->HasTemplate(name); };
    return context;
}

void UpgradeTemplates::RegisterEffectTemplates(World& world, const AbilityLibrary& library) {
    // The totem's data is copied into the function, so the library need not live as long as the
    // template.
    world.RegisterTemplate(BUFF_TOTEM, [data = library.PlacedTotemData()](World& w) -> GameObject& {
        return BuildBuffTotem(w, data);
    });
}

// Must know every name that RegisterEffectTemplates registers, or DataContext would turn down a
// name that is registered only later.
bool UpgradeTemplates::IsEffectTemplate(const std::string& name) {
    return name == BUFF_TOTEM;
}

// The look is copied into the template. A card is built without title, description or picture of
// its own; AbilityButton gets pointers to those parts and fills them for the ability it shows.
void UpgradeTemplates::RegisterAbilityButton(World& world, const PlayHudData::AbilityCard& look) {
    world.RegisterTemplate(ABILITY_BUTTON, [look](World& w) -> GameObject& {
        GameObject& root = w.CreateObject("AbilityButton");
        RectTransform& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta(look.cardSize);
        Image& card = root.AddComponent<Image>();
        card.SetSpriteName(look.cardSprite);
        Button& button = root.AddComponent<Button>();
        button.SetTargetGraphic(&card);

        Text& title = UIFactory::CreateText(root.transform(), "Title", "", look.titleFontSize,
                                            look.titlePosition, look.titleSize);
        title.SetBold(true);
        title.SetColor(look.titleColor);
        // The picture comes with the ability shown.
        Image& icon =
            UIFactory::CreateImage(root.transform(), "Icon", "white", look.iconPosition, look.iconSize);
        // The picture and the mark below leave presses to the card, which carries the Button.
        icon.SetRaycastTarget(false);
        Text& desc = UIFactory::CreateText(root.transform(), "Desc", "", look.descFontSize, look.descPosition,
                                           look.descSize);
        desc.SetColor(look.descColor);
        // Read from the top, just under the picture, however many lines it takes.
        desc.SetAlignment(Text::Anchor::UpperCenter);
        // Over the foot of the card: no marimo of the squad gains from this one yet.
        Image& mark = UIFactory::CreateImage(root.transform(), "NotInSquad", look.notInSquadSprite,
                                             look.notInSquadPosition, look.notInSquadSize);
        mark.SetColor(look.notInSquadPlateColor);
        mark.SetRaycastTarget(false);
        // A child of the plate, so it is shown and hidden together with it. The factor keeps a
        // margin: a plate of 200 by 40 gives the text 180 by 36.
        Text& note = UIFactory::CreateText(mark.transform(), "Text", look.notInSquadText, look.notInSquadFontSize, {},
                                           look.notInSquadSize * glm::vec2(0.9f, 0.9f));
        note.SetBold(true);
        note.SetColor(look.notInSquadColor);
        // Hidden from the start; the button component holds the mark and decides when it shows.
        mark.gameObject().SetActive(false);

        AbilityButton& ability = root.AddComponentWith<AbilityButton>([&](AbilityButton& b) {
            b._title = &title;
            b._desc = &desc;
            b._icon = &icon;
            b._notInSquadMark = &mark.gameObject();
        });
        // The handler keeps a Ref and not a bare pointer, so a click that arrives after the card
        // is gone finds null and does nothing.
        button.onClick.Subscribe(ability, [target = Ref<AbilityButton>(ability)] {
            if (AbilityButton* b = target.Get()) b->_OnClick();
        });
        return root;
    });
}

AbilitySelector& UpgradeTemplates::BuildAbilitySelector(World& world, Transform& canvasRoot,
                                                        const AbilityLibrary& library,
                                                        const PlayHudData::AbilityCard& card) {
    // A card template that is registered already is kept. In that case the card's own look in
    // `card` has no effect, and only its row settings are used below.
    if (!world.HasTemplate(ABILITY_BUTTON)) RegisterAbilityButton(world, card);
    World::ConstructionScope scope(world);
    RectTransform& screen = UIFactory::CreateStretched(canvasRoot, "AbilitySelector");

    // The selector sits on the outer object and gets this panel as its `ui`, so switching the
    // panel off does not switch off the selector.
    RectTransform& panel = UIFactory::CreateStretched(screen.transform(), "AbilityPanel");
    Image& shade = panel.gameObject().AddComponent<Image>();
    shade.SetSpriteName("white");
    // Darkens the game behind the offer. Unlike the pictures on the cards it keeps its raycasts,
    // so a press beside a card stops here.
    shade.SetColor(Color{0.0f, 0.0f, 0.0f, 0.6f});
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    Text& heading =
        UIFactory::CreateText(panel.transform(), "Heading", Strings::Get("offer.heading"), 64, {0.0f, 520.0f}, {1000.0f, 120.0f});
    heading.SetBold(true);
    // The heading comes from the string table, so its length is not known here. The limit of 960
    // leaves 20 units free on each side of the 1000-wide box.
    TextFit::ShrinkToWidth(heading, 960.0f, 40);

    RectTransform& layout =
        UIFactory::CreateElement(panel.transform(), "Buttons", {0.0f, 0.0f}, card.rowSize);
    layout.gameObject().AddComponentWith<HorizontalLayoutGroup>([&](HorizontalLayoutGroup& row) {
        // The data is copied first and the alignment set after it; the other way round, the copy
        // would overwrite the alignment.
        static_cast<HorizontalLayoutGroup::Def&>(row) = card.row;
        row.childAlignment = HorizontalLayoutGroup::Alignment::Center;  // the offer's own look
    });

    return screen.gameObject().AddComponentWith<AbilitySelector>([&](AbilitySelector& s) {
        // As with the row, the library's settings go in first and the links to the built parts
        // follow. The cards are named by template, since none exists yet.
        static_cast<AbilitySelector::Def&>(s) = library.Selector();
        s.buttonLayout = &layout.gameObject();
        s.abilityButtonPrefab = Template{ABILITY_BUTTON};
        s.ui = &panel.gameObject();
        s.cg = &group;
    });
}

// `info` must not be null: its id and its costs are read while the button is being built. The
// caller gets a reference to a component that belongs to the world.
BlessButtonBase& UpgradeTemplates::BuildBlessButton(World& world, Transform& parent,
                                                   std::shared_ptr<BlessButtonInfo> info, const std::string& icon,
                                                   glm::vec2 anchoredPosition, const PlayHudData::BlessingRow& look) {
    World::ConstructionScope scope(world);
    Button& button = UIFactory::CreateButton(parent, "BlessButton_" + info->id, "", anchoredPosition,
                                             look.buttonSize, icon);
    GameObject& root = button.gameObject();
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    // Over the picture, in drawing order: the disabled look, the cool-down, the price, the mark.
    Image& disabled = UIFactory::CreateImage(root.transform(), "Disabled", look.disabledSprite, {}, look.buttonSize);
    disabled.SetColor(look.disabledColor);
    disabled.SetRaycastTarget(false);
    // Round as the button, so the cool-down darkens it and not a square around it.
    Image& overlay =
        UIFactory::CreateImage(root.transform(), "Cooltime", look.cooltimeSprite, {}, look.buttonSize);
    overlay.SetColor(look.cooltimeColor);
    overlay.SetType(Image::Type::Filled);
    overlay.SetFillMethod(Image::FillMethod::Radial360);
    // The cool-down is drawn as a sector that starts at the top. Unlike the disabled look and the
    // mark, this image is not switched off below; the share that is filled decides how much of the
    // button is dark.
    overlay.SetFillOrigin(Image::FillOrigin::Top);
    overlay.SetRaycastTarget(false);

    Image& tag = UIFactory::CreateImage(root.transform(), "PriceTag", look.priceSprite, look.pricePosition, look.priceSize);
    tag.SetRaycastTarget(false);
    // The label shows the larger of the two costs: its icon says which one it is.
    const bool energy = info->Energy > info->Price;
    Image& currency = UIFactory::CreateImage(tag.transform(), energy ? "EnergyIcon" : "GoldIcon",
                                             energy ? look.energyIcon : look.goldIcon, look.priceIconPosition,
                                             look.priceIconSize);
    currency.SetRaycastTarget(false);
    Text& price = UIFactory::CreateText(tag.transform(), "Price", "", look.priceFontSize,
                                        look.priceTextPosition, look.priceTextSize);
    price.SetBold(true);
    price.SetColor(look.priceColor);
    // A long number runs past its box rather than breaking onto a second line.
    price.SetHorizontalOverflow(Text::WrapMode::Overflow);

    Image& full = UIFactory::CreateImage(root.transform(), "SquadFull", look.fullSprite, look.fullPosition, look.fullSize);
    full.SetRaycastTarget(false);
    Text& fullText = UIFactory::CreateText(full.transform(), "Text", look.fullText, look.fullFontSize, {}, look.fullSize);
    fullText.SetBold(true);
    fullText.SetColor(look.fullColor);
    fullText.SetHorizontalOverflow(Text::WrapMode::Overflow);
    // Both looks start hidden. The component gets them as objects, so each is switched on and off
    // with everything it contains.
    full.gameObject().SetActive(false);
    disabled.gameObject().SetActive(false);

    BlessButtonBase& bless = root.AddComponentWith<BlessButtonBase>([&](BlessButtonBase& b) {
        // This is the last use of `info`; after the move the pointer is empty, so the id and the
        // costs had to be read above.
        b._blessButtonInfo = std::move(info);
        b._priceText = &price;
        b._cg = &group;
        b._cooltimeImage = &overlay;
        b._disabledLook = &disabled.gameObject();
        b._squadFullMark = &full.gameObject();
    });
    // Each handler copies this Ref, so an event that comes after the button is gone does nothing.
    Ref<BlessButtonBase> target(bless);
    // Holding the button shows the description and letting go hides it. A plain tap runs these
    // handlers and the click as well, so the guide appears for a moment then too.
    button.onPointerDown.Subscribe(bless, [target] {
        if (BlessButtonBase* b = target.Get()) b->_ShowDescription();
    });
    button.onPointerUp.Subscribe(bless, [target] {
        if (BlessButtonBase* b = target.Get()) b->_HideDescription();
    });
    button.onClick.Subscribe(bless, [target] {
        if (BlessButtonBase* b = target.Get()) b->_OnClick();
    });
    return bless;
}

// The row keeps the order of the library's entries, from left to right. The returned pointers do
// not own the buttons.
std::vector<BlessButtonBase*> UpgradeTemplates::BuildBlessButtonRow(World& world, Transform& canvasRoot,
                                                                    const BlessingLibrary& library,
                                                                    const PlayHudData::BlessingRow& look) {
    std::vector<BlessButtonBase*> out;
    const auto& entries = library.Buttons();
    // Centres the row on x = 0: four buttons with a spacing of 100 start at -150 and stand at
    // -150, -50, 50 and 150. The empty case is split off because size() is unsigned, and 0 - 1
    // would wrap round to a huge number.
    const float left = -0.5f * look.spacing * static_cast<float>(entries.empty() ? 0 : entries.size() - 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const glm::vec2 position{left + look.spacing * static_cast<float>(i), look.rowY};
        out.push_back(&BuildBlessButton(world, canvasRoot, entries[i].blessing, entries[i].icon, position, look));
    }
    return out;
}

UpgradeTemplates::Screens UpgradeTemplates::BuildUpgradeScreens(World& world, Transform& canvasRoot,
                                                                 const AbilityLibrary& abilities,
                                                                 const BlessingLibrary& blessings,
                                                                 const PlayHudData& hud) {
    // Comes before the screens, so the totem's template is there by the time an ability can be
    // chosen.
    RegisterEffectTemplates(world, abilities);
    Screens screens;
    // Children of one canvas are drawn in the order they are made: the guide lies over the
    // buttons, and the offer covers both.
    screens.blessButtons = BuildBlessButtonRow(world, canvasRoot, blessings, hud.blessingRow);
    screens.guide = &BuildGuideViewer(world, canvasRoot, hud.blessingRow);
    screens.selector = &BuildAbilitySelector(world, canvasRoot, abilities, hud.abilityCard);
    return screens;
}

// Built on the first call and then shared by all guide panels. It is const, so no panel can change
// it for the others.
std::shared_ptr<const AnimatorController> UpgradeTemplates::GuideController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "GuideViewer";
        c->AddParameter(GuideViewer::SHOW_TRIGGER, AnimatorParameterType::Trigger);
        c->AddParameter(GuideViewer::HIDE_TRIGGER, AnimatorParameterType::Trigger);
        // Idle holds the built alpha (0): starting in Hidden would play its fade from 1, and a
        // game paused in the first frames (the menu, an offer) would show an empty panel.
        c->AddState("Idle", nullptr);
        c->AddState("Hidden", FadeClip("guide_hide", 1.0f, 0.0f));
        c->AddState("Shown", FadeClip("guide_show", 0.0f, 1.0f));
        c->defaultState = "Idle";
        // From any state, so a press is answered even while the panel is still fading out.
        c->AddTransition(AnimatorTransition::ANY_STATE, "Shown").conditions.push_back(
            {AnimatorConditionMode::If, GuideViewer::SHOW_TRIGGER});
        c->AddTransition(AnimatorTransition::ANY_STATE, "Hidden").conditions.push_back(
            {AnimatorConditionMode::If, GuideViewer::HIDE_TRIGGER});
        // Comes last, because transitions and the default state refer to states by name and all of
        // them must be in place.
        c->Validate();
        return c;
    }();
    return controller;
}

// Builds the panel at its smallest height. The viewer gets the panel's rectangle and the text so
// it can fit one to the other.
GuideViewer& UpgradeTemplates::BuildGuideViewer(World& world, Transform& canvasRoot,
                                                const PlayHudData::BlessingRow& look) {
    World::ConstructionScope scope(world);
    Image& panel = UIFactory::CreateImage(canvasRoot, "GuideViewer", look.guideSprite, {0.0f, look.guideBottom},
                                          {look.guideWidth, look.guide._minHeight});
    // Grows upward from its foot, so a long text never covers the row below.
    panel.Rect().SetPivot({0.5f, 0.0f});
    panel.SetRaycastTarget(false);
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    // Hidden by its alpha and not by being switched off, so its Animator is there to take the show
    // trigger.
    group.SetAlpha(0.0f);
    // The panel is active even when it cannot be seen, and it must not block what lies under it.
    group.SetBlocksRaycasts(false);
    // The padding comes off both sides: a guide 800 wide with a padding of 20 leaves lines of 760.
    // The viewer supplies the words later.
    Text& text = UIFactory::CreateText(panel.transform(), "Text", "", look.guideFontSize, {},
                                       {look.guideWidth - 2.0f * look.guide._padding.x, GUIDE_TEXT_ROOM});
    text.SetColor(look.guideColor);
    Animator& animator = panel.gameObject().AddComponent<Animator>();
    animator.SetController(GuideController());
    return panel.gameObject().AddComponentWith<GuideViewer>([&](GuideViewer& g) {
        // The settings from the data go in first, then the links to the parts built above.
        static_cast<GuideViewer::Def&>(g) = look.guide;
        g._animator = &animator;
        g._text = &text;
        g._panel = &panel.Rect();
    });
}

}  // namespace marimo
