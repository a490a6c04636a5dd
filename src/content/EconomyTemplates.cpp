/*
 * Assembles the economy's objects in code: game objects, sprites, animation clips and UI are
 * created here, then joined by pointers and by template names. Register stores builders that run
 * on each instantiation, while BuildTotemBase and BuildManagers build at once and return what they
 * made. Designer values reach a component by assigning the data to its Def base part, and runtime
 * pointers are filled in beside them. Animation curves find their target by the child name "Body"
 * and events find their handler by name, so those strings must agree between the clip and the
 * object builders.
 */
#include "content/EconomyTemplates.h"

#include "platform/ui/TextFit.h"

#include <string>

#include "combat/Range.h"
#include "economy/EnergyManager.h"
#include "economy/GoldCollectObject.h"
#include "economy/GoldCollector.h"
#include "economy/GoldIndicator.h"
#include "economy/GoldManager.h"
#include "economy/LevelManager.h"
#include "economy/MarimoCapacity.h"
#include "economy/ScoreManager.h"
#include "economy/Totem.h"
#include "economy/TotemBase.h"
#include "economy/UITotemIndicator.h"
#include "platform/core/World.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "presentation/BillboardBase.h"
#include "presentation/CounterText.h"
#include "presentation/UISpaceCoordinator.h"
#include "presentation/UITotemNavigator.h"

namespace marimo {

namespace {

// Sorting orders from the ground up: ring at -60, shadow at -50, pedestal and totem bodies at the
// default 0, gold pieces at 8 and their sparks at 9.
constexpr int ORDER_SHADOW = -50;
constexpr int ORDER_RING = -60;
constexpr int ORDER_PIECE = 8;
// A pivot near the sprite's foot makes an object's position the point where it stands, so the
// ScaleY squashes below press towards the ground and not towards the middle.
constexpr glm::vec2 FEET{0.5f, 0.06f};
constexpr glm::vec2 CENTRE{0.5f, 0.5f};
constexpr float PEDESTAL_TOP = 0.42f;  // where the first totem stands, in the stack's units
// Must match the real size of the ring sprite, since the collection ring's scale is computed from
// it.
constexpr float RING_SPRITE_SIZE = 0.5f;  // world units of the ring sprite at scale 1

SpriteRenderer& AddSprite(GameObject& go, const std::string& sprite, glm::vec2 pivot, int order = 0) {
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.SetSprite(SpriteLibrary::Get(sprite, pivot, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT));
    sr.SetSortingOrder(order);
    return sr;
}

// Falls from dropHeight like a stone, lands at dropDuration (the landing event), then squashes.
std::shared_ptr<AnimatorController> TotemDropController(const EconomyData::Totem& totem) {
    // dropDuration is divided by below, so it has to be above zero.
    const float h = totem.dropHeight;
    const float d = totem.dropDuration;
    const float settle = 0.18f;
    auto drop = std::make_shared<AnimationClip>();
    drop->name = "totem_drop";
    drop->length = d + settle;
    drop->loop = false;
    // The end slope of -2h/d is the speed of a body that starts at rest and falls h in time d
    // under constant acceleration. With a start slope of 0, the curve between the two keys becomes
    // that parabola. For h = 4 and d = 0.5 the totem arrives at -16 units per second; a flatter
    // slope would make it brake before landing.
    drop->curves.push_back({"Body", AnimatedProperty::PositionY, Curve({{0.0f, h, 0.0f, 0.0f}, {d, 0.0f, -2.0f * h / d, 0.0f}})});
    // Full height until landing, then a dip to 0.82 and back. With d = 0.5 the lowest point is at
    // 0.572 and the recovery ends at 0.68, which is also the clip's length.
    drop->curves.push_back({"Body", AnimatedProperty::ScaleY, Curve({{0.0f, 1.0f}, {d, 1.0f}, {d + settle * 0.4f, 0.82f}, {d + settle, 1.0f}})});
    // Fades in over the first 30% of the fall, so the totem doesn't pop into view at dropHeight.
    drop->curves.push_back({"Body", AnimatedProperty::SpriteAlpha, Curve({{0.0f, 0.0f}, {d * 0.3f, 1.0f}})});
    // Fires at the moment of contact, before the squash. BuildTotem binds this same name to the
    // totem's method.
    drop->events.push_back({d, "_OnDropped"});
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "totem";
    controller->AddState("Drop", drop).AddState("Idle", nullptr);
    // The transition has no condition: the end of the clip alone moves the totem on to Idle, which
    // plays no clip.
    controller->AddTransition("Drop", "Idle").hasExitTime = true;
    return controller;
}

// The pedestal bounces when a totem lands on it.
std::shared_ptr<AnimatorController> BaseDropController() {
    auto bounce = std::make_shared<AnimationClip>();
    bounce->name = "base_drop";
    bounce->length = 0.25f;
    bounce->loop = false;
    // Widening to 1.12 and flattening to 0.86 peak together at 0.08, so the pedestal seems to keep
    // its bulk while it is pressed down.
    bounce->curves.push_back({"Body", AnimatedProperty::ScaleX, Curve({{0.0f, 1.0f}, {0.08f, 1.12f}, {0.25f, 1.0f}})});
    bounce->curves.push_back({"Body", AnimatedProperty::ScaleY, Curve({{0.0f, 1.0f}, {0.08f, 0.86f}, {0.25f, 1.0f}})});
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "totem_base";
    controller->AddParameter(TotemBase::DROP_TRIGGER, AnimatorParameterType::Trigger);
    controller->AddState("Idle", nullptr).AddState("Drop", bounce);
    AnimatorTransition& toDrop = controller->AddTransition(AnimatorTransition::ANY_STATE, "Drop");
    toDrop.conditions.push_back({AnimatorConditionMode::If, TotemBase::DROP_TRIGGER});
    // Lets a second landing during the 0.25 second bounce start it again; without this, a trigger
    // arriving in the Drop state could not restart the clip.
    toDrop.canTransitionToSelf = true;
    controller->AddTransition("Drop", "Idle").hasExitTime = true;
    return controller;
}

// The animator sits on the root and moves only the "Body" child, so the drop's height and squash
// never alter the root's own position or scale. The controller is passed in and shared by all
// totems made from one registration.
GameObject& BuildTotem(World& world, const EconomyData& data, const std::shared_ptr<AnimatorController>& controller) {
    GameObject& root = world.CreateObject("Totem");
    GameObject& body = world.CreateObject("Body", &root.transform());
    // front() needs at least one sprite name in the data. The first sprite is what shows until the
    // totem picks another from _totemSprites.
    auto& renderer = AddSprite(body, data.totem.sprites.front(), FEET);
    auto& totem = root.AddComponentWith<Totem>([&](Totem& t) {
        // Copies the designer fields into the component's Def part only; the sprite list and
        // renderer pointer are set separately below.
        static_cast<Totem::Def&>(t) = data.totem;
        for (const std::string& name : data.totem.sprites)
            t._totemSprites.push_back(SpriteLibrary::Get(name, FEET, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT));
        t._spriteRenderer = &renderer;
    });
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(controller);
    // Ties the clip's event name to this totem instance, since the shared controller knows only
    // the name.
    animator.BindEvent("_OnDropped", totem, &Totem::_OnDropped);
    return root;
}

// Height and rotation are on separate nested objects: Lift carries the piece up and down, Spin
// turns it inside Lift. The shadow hangs from the root beside them, so it stays on the ground and
// unrotated while the piece flies.
GameObject& BuildGoldPiece(World& world, const EconomyData& data) {
    GameObject& root = world.CreateObject("GoldPiece");
    GameObject& shadow = world.CreateObject("Shadow", &root.transform());
    shadow.transform().SetLocalScale(glm::vec3(0.18f));
    AddSprite(shadow, "shadow", CENTRE, ORDER_SHADOW).SetColor({1, 1, 1, 0.35f});
    GameObject& lift = world.CreateObject("Lift", &root.transform());
    GameObject& spin = world.CreateObject("Spin", &lift.transform());
    AddSprite(spin, "gold_piece", CENTRE, ORDER_PIECE);
    root.AddComponentWith<GoldCollectObject>([&](GoldCollectObject& piece) {
        static_cast<GoldCollectObject::Def&>(piece) = data.goldCollectObject;
        piece.zMoveTransform = &lift;
        piece._rotationBase = &spin;
        // Holds a template name and not an object, so GOLD_COLLECTED_PARTICLE has to be registered
        // in the world where the piece is collected.
        piece._onCollectedParticlePrefab = {EconomyTemplates::GOLD_COLLECTED_PARTICLE};
    });
    return root;
}

GameObject& BuildCollectedSparks(World& world) {
    GameObject& go = world.CreateObject("GoldCollectedParticle");
    auto& ps = go.AddComponent<ParticleSystem>();
    // The sparks clean themselves up, so whoever instantiates them needn't keep track of them.
    ps.destroyOnFinish = true;
    ps.duration = 0.4f;
    ps.bursts = {{0.0f, 6}};
    ps.shape = ParticleShape::Up;
    ps.shapeAngle = 50.0f;
    ps.startLifetimeMin = 0.25f, ps.startLifetimeMax = 0.4f;
    ps.startSpeedMin = 1.2f, ps.startSpeedMax = 2.2f;
    ps.startSizeMin = 0.12f, ps.startSizeMax = 0.2f;
    ps.drag = 3.0f;
    // Ends at alpha 0, so a spark fades out and doesn't vanish abruptly at the end of its life.
    ps.colorOverLifetime = {{0.0f, {1.0f, 0.95f, 0.5f, 1.0f}}, {1.0f, {1.0f, 0.8f, 0.3f, 0.0f}}};
    ps.sprite = SpriteLibrary::Get("spark");
    // One above the gold piece, keeping the sparks in front of it.
    ps.SetSortingOrder(ORDER_PIECE + 1);
    return go;
}

GameObject& BuildNavigator(World& world, const EconomyData& data) {
    GameObject& root = world.CreateObject("TotemNavigator");
    auto& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta({140, 140});
    auto& group = root.AddComponent<CanvasGroup>();
    // The arrow floats over the play field, so it must let touches through to what lies beneath.
    group.SetBlocksRaycasts(false);
    // One parent for arrow and icon lets the navigator scale both together, while they go into
    // different rotation groups: the arrow can turn towards its target and the icon stay upright.
    RectTransform& scale = UIFactory::CreateElement(root.transform(), "Scale", {}, {140, 140});
    Image& arrow = UIFactory::CreateImage(scale.transform(), "Arrow", "arrow", {}, {140, 140});
    arrow.SetRaycastTarget(false);
    Image& icon = UIFactory::CreateImage(scale.transform(), "Icon", "totem_1", {}, {80, 80});
    icon.SetRaycastTarget(false);
    root.AddComponentWith<UITotemNavigator>([&](UITotemNavigator& navigator) {
        static_cast<UITotemNavigator::Def&>(navigator) = data.navigator;
        navigator._opacityHandleTarget = &group;
        navigator._dynamicRotateGroup = {&arrow.gameObject()};
        navigator._fixedRotateGroup = {&icon.gameObject()};
        navigator._scaleBase = &scale.gameObject();
    });
    return root;
}

// Builds one row of icon and number, centred at height y in the parent. The text starts empty, and
// the returned CounterText is left for the caller to wire to whatever supplies the count.
CounterText& AddCounter(Transform& parent, const std::string& name, const std::string& icon, float y) {
    RectTransform& row = UIFactory::CreateElement(parent, name, {0, y}, {240, 64});
    Image& image = UIFactory::CreateImage(row.transform(), "Icon", icon, {-80, 0}, {56, 56});
    image.SetRaycastTarget(false);
    Text& text = UIFactory::CreateText(row.transform(), "Count", "", 48, {40, 0}, {160, 64});
    text.SetRaycastTarget(false);
    // Left-aligned from just past the icon, on one line however many digits it grows to, in
    // dark ink on the light panel.
    text.SetAlignment(Text::Anchor::MiddleLeft);
    text.SetColor({0.36f, 0.22f, 0.10f, 1.0f});
    text.SetHorizontalOverflow(Text::WrapMode::Overflow);
    auto& counter = text.gameObject().AddComponent<CounterText>();
    counter._maxCountFontScale = 0.7f;
    return counter;
}

}  // namespace

// The builders capture the shared pointer by value, which keeps the data alive as long as the
// templates exist. The data must not be null, as the drop controller is built from it right away;
// later changes to the drop height or duration would not reach that controller.
void EconomyTemplates::Register(World& world, std::shared_ptr<const EconomyData> data) {
    auto dropController = TotemDropController(data->totem);
    world.RegisterTemplate(TOTEM, [data, dropController](World& w) -> GameObject& { return BuildTotem(w, *data, dropController); });
    world.RegisterTemplate(GOLD_COLLECT_OBJECT, [data](World& w) -> GameObject& { return BuildGoldPiece(w, *data); });
    world.RegisterTemplate(GOLD_COLLECTED_PARTICLE, [](World& w) -> GameObject& { return BuildCollectedSparks(w); });
    world.RegisterTemplate(TOTEM_NAVIGATOR, [data](World& w) -> GameObject& { return BuildNavigator(w, *data); });
}

TotemBase& EconomyTemplates::BuildTotemBase(World& world, const TotemBaseData& base, const EconomyData& data,
                                            Transform& uiRoot, const PlayHudData::WorldLabels& labels) {
    // Lives until the function returns and so covers the whole assembly: several components below,
    // such as the collector, get their pointers only after they have been added.
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject(base.name);
    root.transform().SetPosition({base.position.x, base.position.y, 0.0f});

    GameObject& ring = world.CreateObject("CollectRange", &root.transform());
    // Scales the sprite so that its diameter is twice the range. A range of 3 gives 2 * 3 / 0.5 =
    // 12, and a 0.5 unit sprite then spans 6 world units, the true collection circle.
    ring.transform().SetLocalScale(glm::vec3(2.0f * data.goldCollector.autoCollectRange.range / RING_SPRITE_SIZE));
    AddSprite(ring, "ring", CENTRE, ORDER_RING).SetColor({1.0f, 0.9f, 0.4f, 0.35f});
    GameObject& shadow = world.CreateObject("Shadow", &root.transform());
    shadow.transform().SetLocalScale(glm::vec3(1.1f));
    auto& shadowRenderer = AddSprite(shadow, "shadow", CENTRE, ORDER_SHADOW);
    shadowRenderer.SetColor({1, 1, 1, 0.45f});
    // The name has to stay "Body": the bounce clip's curves look for it from the animator on the
    // root.
    GameObject& body = world.CreateObject("Body", &root.transform());
    AddSprite(body, "totem_base", FEET);
    body.AddComponent<BillboardBase>();
    // The stack faces the camera too, so its local up is the screen's up.
    GameObject& stack = world.CreateObject("Totems", &root.transform());
    stack.AddComponent<BillboardBase>();
    // A child of the billboard, not the billboard itself, so the offset to the pedestal's top
    // turns with the camera-facing parent. The small step in z separates the totems from the
    // pedestal sprite.
    GameObject& stackOrigin = world.CreateObject("Stack", &stack.transform());
    stackOrigin.transform().SetLocalPosition({0.0f, PEDESTAL_TOP, -0.01f});

    auto& animator = root.AddComponent<Animator>();
    animator.SetController(BaseDropController());
    // Takes the same range that sized the ring, so what the player sees and what the collector
    // uses agree.
    auto& range = root.AddComponentWith<Range>(data.goldCollector.autoCollectRange);
    auto& collector = root.AddComponentWith<GoldCollector>(data.goldCollector);
    collector._autoCollectRange = &range;
    collector._collectObject = {GOLD_COLLECT_OBJECT};

    RectTransform& panel = UIFactory::CreateElement(uiRoot, base.name + " Indicator", {}, {260, 150});
    Image& back = panel.gameObject().AddComponent<Image>();
    back.SetSpriteName("panel");
    back.SetColor({1, 1, 1, 0.8f});
    back.SetRaycastTarget(false);
    panel.gameObject().AddComponentWith<UISpaceCoordinator>([&](UISpaceCoordinator& follower) {
        // Two base parts are filled from two sources: the following behaviour from the economy
        // data, the screen bands from the HUD labels.
        static_cast<UISpaceCoordinator::Def&>(follower) = data.indicator;
        static_cast<UIScreenBands&>(follower) = labels;
        follower.SetTarget(&root);
    });
    auto& indicator = panel.gameObject().AddComponent<UITotemIndicator>();
    // Rows are 64 high, so centres at 34 and -34 leave a gap of 4 between them and fit inside the
    // panel's 150.
    indicator._totemLevelIndicator = &AddCounter(panel.transform(), "TotemLevel", "icon_level", 34);
    indicator._objectiveGoldIndicator = &AddCounter(panel.transform(), "ObjectiveGold", "icon_gold", -34);
    // The ring stands in the world and the panel on the screen layer, yet both are handed over as
    // one group for the indicator to treat alike.
    indicator._incompleteObjects = {&panel.gameObject(), &ring};
    // Under the counters while the squad stands at the base without resting.
    Image& hint = UIFactory::CreateImage(panel.transform(), "RestHint", labels.restSprite, labels.restPosition,
                                         labels.restSize);
    hint.SetRaycastTarget(false);
    UIFactory::CreateImage(hint.transform(), "Icon", labels.restIcon, labels.restIconPosition, labels.restIconSize)
        .SetRaycastTarget(false);
    Text& hintText = UIFactory::CreateText(hint.transform(), "Text", labels.restText, labels.restFontSize,
                                           labels.restTextPosition, labels.restTextSize);
    hintText.SetColor(labels.restColor);
    hintText.SetBold(true);
    // Allows the text to shrink to 60% of its design size: 40 may go down to 24. Multiplying
    // before dividing matters, since 6 / 10 on its own is 0 in whole numbers.
    TextFit::ShrinkToBox(hintText, labels.restTextSize, labels.restFontSize * 6 / 10);
    // Starts hidden; the indicator receives the pointer and can show it later.
    hint.gameObject().SetActive(false);
    indicator._restHint = &hint.gameObject();

    // Added last because its setup refers to the animator, shadow, stack, indicator and collector
    // made above.
    return root.AddComponentWith<TotemBase>([&](TotemBase& totemBase) {
        static_cast<TotemBase::Def&>(totemBase) = base;
        totemBase._animator = &animator;
        totemBase._totemPrefab = {TOTEM};
        totemBase._totemGroup = &stackOrigin;
        totemBase._shadowSpriteRenderer = &shadowRenderer;
        totemBase.indicator = &indicator;
        totemBase._navigatorPrefab = {TOTEM_NAVIGATOR};
        totemBase._goldCollector = &collector;
    });
}

// Returns the bases in the order of the data. The pointers don't own anything; the objects belong
// to the world.
std::vector<TotemBase*> EconomyTemplates::BuildTotemBases(World& world, const std::vector<TotemBaseData>& bases,
                                                          const EconomyData& data, Transform& uiRoot,
                                                          const PlayHudData::WorldLabels& labels) {
    std::vector<TotemBase*> out;
    for (const TotemBaseData& base : bases) out.push_back(&BuildTotemBase(world, base, data, uiRoot, labels));
    return out;
}

// The managers share one "Economy" object, while the texts they write to live under hudRoot. The
// texts are created first so that each manager can take its pointer during setup.
EconomyManagers EconomyTemplates::BuildManagers(World& world, const EconomyData& data, Transform& hudRoot) {
    World::ConstructionScope scope(world);
    EconomyManagers m;
    GameObject& root = world.CreateObject("Economy");

    RectTransform& hud = UIFactory::CreateStretched(hudRoot, "EconomyHUD");
    auto topText = [&](const std::string& name, glm::vec2 at, glm::vec2 anchor, int size) -> Text& {
        Text& text = UIFactory::CreateText(hud.transform(), name, "", size, {}, {420, 90});
        // Using one point as both anchor and pivot makes the position an offset from that screen
        // edge to the text's matching edge. The score at {0, -40} has its top 40 below the top
        // centre.
        text.Rect().SetAnchors(anchor, anchor);
        text.Rect().SetPivot(anchor);
        text.Rect().SetAnchoredPosition(at);
        text.SetRaycastTarget(false);
        // Counters stay on one line as they grow.
        text.SetHorizontalOverflow(Text::WrapMode::Overflow);
        return text;
    };
    Text& scoreText = topText("Score", {0, -40}, {0.5f, 1.0f}, 64);
    scoreText.SetAlignment(Text::Anchor::UpperCenter);
    Text& goldText = topText("Gold", {120, -150}, {0.0f, 1.0f}, 56);
    Text& energyText = topText("Energy", {120, -240}, {0.0f, 1.0f}, 56);
    goldText.SetAlignment(Text::Anchor::MiddleLeft);
    energyText.SetAlignment(Text::Anchor::MiddleLeft);
    for (auto [icon, y] : {std::pair{"icon_gold", -150.0f}, std::pair{"icon_energy", -240.0f}}) {
        Image& image = UIFactory::CreateImage(hud.transform(), icon, icon, {}, {72, 72});
        image.Rect().SetAnchors({0, 1}, {0, 1});
        // The texts hang from their top edge and are 90 high, so y - 45 is their middle line: gold
        // at -150 puts its icon at -195.
        image.Rect().SetAnchoredPosition({70, y - 45});
        image.SetRaycastTarget(false);
    }
    RectTransform& squad = UIFactory::CreateElement(hud.transform(), "Squad", {}, {300, 90});
    squad.SetAnchors({1, 1}, {1, 1});
    squad.SetPivot({1, 1});
    squad.SetAnchoredPosition({-40, -150});
    // Called twice with the same position and size, so the white and red counts lie exactly over
    // each other. MarimoCapacity gets both and can swap colours without moving the number.
    auto squadCounter = [&](const std::string& name, Color color) -> CounterText& {
        Text& text = UIFactory::CreateText(squad.transform(), name, "", 64, {40, 0}, {220, 90});
        text.SetColor(color);
        text.SetRaycastTarget(false);
        auto& counter = text.gameObject().AddComponent<CounterText>();
        counter._maxCountFontScale = 0.7f;
        return counter;
    };
    Image& squadIcon = UIFactory::CreateImage(squad.transform(), "Icon", "icon_squad", {-110, 0}, {72, 72});
    squadIcon.SetRaycastTarget(false);
    CounterText& normal = squadCounter("Count", Color::White());
    CounterText& red = squadCounter("CountFull", {1.0f, 0.3f, 0.25f, 1.0f});

    m.level = &root.AddComponentWith<LevelManager>(data.level);
    m.gold = &root.AddComponent<GoldManager>();
    m.score = &root.AddComponentWith<ScoreManager>([&](ScoreManager& s) { s.text = &scoreText; });
    m.energy = &root.AddComponentWith<EnergyManager>([&](EnergyManager& e) {
        static_cast<EnergyManager::Def&>(e) = data.energy;
        e._text = &energyText;
    });
    m.capacity = &root.AddComponentWith<MarimoCapacity>([&](MarimoCapacity& c) {
        static_cast<MarimoCapacity::Def&>(c) = data.capacity;
        c._counterText = &normal;
        c._counterTextRed = &red;
    });
    // Sits on the text's own object, unlike the other managers, which are on the root.
    m.goldIndicator = &goldText.gameObject().AddComponentWith<GoldIndicator>([&](GoldIndicator& g) {
        static_cast<GoldIndicator::Def&>(g) = data.goldIndicator;
        g._text = &goldText;
    });
    return m;
}

}  // namespace marimo
