/*
 * Turns the designers' look data into things the world can build. Read checks the JSON node and
 * copies it into plain structs; Apply registers gauge templates from them and decorates the unit
 * templates, which must be registered by then, with sprites, animators and effects. The helpers in
 * between build one piece each and run when a template is built, not while Apply runs. Clips,
 * events and gauges are joined by name only, so a node path, an event name or a template name has
 * to be spelled alike at both ends.
 */
#include "content/UnitVisuals.h"

#include <memory>
#include <algorithm>
#include <stdexcept>

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "combat/TimerVisualizer.h"
#include "enemies/EnemyActor.h"
#include "enemies/FrozenLook.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "presentation/BillboardBase.h"
#include "presentation/Gauge.h"
#include "presentation/UISpaceCoordinator.h"
#include "presentation/UISpaceManager.h"
#include "squad/MagtonLeapAction.h"
#include "squad/MarimoActor.h"

namespace marimo {

namespace {

// Both paths start at the unit's root, where Apply puts the Animators. Body and Visual come from
// the logic template and Sprite from AddLook, so renaming any of them means changing the path too.
constexpr const char* MARIMO_SPRITE_PATH = "Body/Visual/Sprite";
// The enemy clip moves Visual itself and not the Sprite under it, so whatever hangs below Visual
// hops along.
constexpr const char* ENEMY_HOP_PATH = "Body/Visual";

// The length must be above 0, or the three keys would share one time. Loop3(1.0, 0.95, 1.6) has
// its keys at 0, 0.8 and 1.6 seconds with the values 1, 0.95 and 1.
Curve Loop3(float a, float b, float length) {
    // a at both ends, b in the middle, flat at the keys: a smooth loop.
    return Curve({{0.0f, a, 0.0f, 0.0f}, {length * 0.5f, b, 0.0f, 0.0f}, {length, a, 0.0f, 0.0f}});
}

// Builds the squad's graph. The float "moving" switches between Idle and Move, and the trigger
// "attack" cuts in and then falls back to Idle. One result serves every marimo kind, so nothing
// that belongs to a single unit may go in here.
std::shared_ptr<AnimatorController> MarimoController(const UnitVisualsData& d) {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "idle";
    idle->length = 1.6f;
    idle->curves.push_back({MARIMO_SPRITE_PATH, AnimatedProperty::ScaleY, Loop3(1.0f, 0.95f, 1.6f)});

    auto hop = std::make_shared<AnimationClip>();
    hop->name = "hop";
    hop->length = d.hopLength;
    // The height is positive in the data and negated here because the hop rises toward negative Z.
    // With the default 0.5 seconds and 0.2 height, the body is at -0.2 after 0.25 seconds and down
    // again at 0.5.
    hop->curves.push_back({MARIMO_SPRITE_PATH, AnimatedProperty::PositionZ, Loop3(0.0f, -d.hopHeight, d.hopLength)});
    // Squashed on the ground and stretched in the air: with the default 0.9 the body is 0.9 high
    // at both ends, where it touches down, and 1.04 at the top of the hop.
    hop->curves.push_back({MARIMO_SPRITE_PATH, AnimatedProperty::ScaleY, Loop3(d.hopSquash, 1.04f, d.hopLength)});
    // At time 0 the body is on the ground, so the step sounds with the landing, once for each
    // round of the clip. Apply binds this name to the marimo's method.
    hop->events.push_back({0.0f, "_PlayStepSound"});

    auto attack = std::make_shared<AnimationClip>();
    attack->name = "attack";
    attack->length = d.attackLength;
    // Played once. Both curves end on the value they began with, so going back to Idle does not
    // make the body jump.
    attack->loop = false;
    attack->curves.push_back({MARIMO_SPRITE_PATH, AnimatedProperty::PositionX, Loop3(0.0f, d.attackLunge, d.attackLength)});
    attack->curves.push_back({MARIMO_SPRITE_PATH, AnimatedProperty::ScaleY, Loop3(1.0f, 0.8f, d.attackLength)});

    auto c = std::make_shared<AnimatorController>();
    c->name = "marimo";
    c->AddParameter("moving", AnimatorParameterType::Float).AddParameter("attack", AnimatorParameterType::Trigger);
    c->AddState("Idle", idle).AddState("Move", hop).AddState("Attack", attack);
    // The two tests share the threshold 0.1 but neither holds at exactly 0.1, so a value resting
    // there keeps the state it is in instead of flickering.
    c->AddTransition("Idle", "Move").conditions.push_back({AnimatorConditionMode::Greater, "moving", 0.1f});
    c->AddTransition("Move", "Idle").conditions.push_back({AnimatorConditionMode::Less, "moving", 0.1f});
    // From any state, so a marimo strikes in the middle of a hop as well as standing still.
    auto& toAttack = c->AddTransition(AnimatorTransition::ANY_STATE, "Attack");
    toAttack.conditions.push_back({AnimatorConditionMode::If, "attack", 0.0f});
    auto& back = c->AddTransition("Attack", "Idle");
    // There is no condition on the way back; the end of the clip alone opens it. A marimo that is
    // still moving passes through Idle and goes on to Move from there.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    return c;
}

// The leap has a graph of its own, played by a second Animator, so the states of the main graph
// need not know about it. Ready has no clip and moves nothing until the trigger "leap" arrives.
std::shared_ptr<AnimatorController> LeapController(const UnitVisualsData& d) {
    auto spin = std::make_shared<AnimationClip>();
    spin->name = "leap";
    spin->length = 0.5f;
    spin->loop = false;
    // Flat at both keys, so the spin eases in and out over its half second. The default 360 is one
    // whole turn and ends upright; a value that is not a multiple of 360 ends tilted.
    spin->curves.push_back({MARIMO_SPRITE_PATH, AnimatedProperty::RotationZ,
                            Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, d.leapSpin, 0.0f, 0.0f}})});
    auto c = std::make_shared<AnimatorController>();
    c->name = "leap";
    c->AddParameter("leap", AnimatorParameterType::Trigger);
    c->AddState("Ready", nullptr).AddState("Leap", spin);
    c->AddTransition(AnimatorTransition::ANY_STATE, "Leap").conditions.push_back({AnimatorConditionMode::If, "leap", 0.0f});
    return c;
}

// The enemy graph has one state and no parameters: an enemy hops for as long as its Animator runs.
std::shared_ptr<AnimatorController> EnemyController(const UnitVisualsData& d) {
    auto hop = std::make_shared<AnimationClip>();
    hop->name = "walk";
    // Enemies hop slower than the squad: the default 0.5 seconds becomes 0.65. The curves below
    // take the clip's length and not d.hopLength, so their last key falls on the end of the clip.
    hop->length = d.hopLength * 1.3f;
    hop->curves.push_back({ENEMY_HOP_PATH, AnimatedProperty::PositionZ, Loop3(0.0f, -d.hopHeight, hop->length)});
    hop->curves.push_back({ENEMY_HOP_PATH, AnimatedProperty::ScaleY, Loop3(d.hopSquash, 1.03f, hop->length)});
    auto c = std::make_shared<AnimatorController>();
    c->name = "enemy";
    c->AddState("Walk", hop);
    return c;
}

// Looks at direct children only, not deeper, and returns the first one of that name, or null. Use
// it for nodes that a template may lack, such as Buff.
GameObject* Child(GameObject& parent, const std::string& name) {
    for (Transform* t : parent.transform().Children())
        if (t->gameObject().Name() == name) return &t->gameObject();
    return nullptr;
}

// For nodes the decoration cannot do without. A missing one is a mistake in the logic template and
// not in the designer data, hence a logic_error and no DataError.
GameObject& RequireChild(GameObject& parent, const std::string& name) {
    if (GameObject* c = Child(parent, name)) return *c;
    throw std::logic_error("unit visuals: template '" + parent.Name() + "' has no node '" + name + "'");
}

// Returns the body's renderer, which Apply hands on to FrozenLook. The shadow hangs on the root
// and not on Visual, so it stays on the ground while the body hops.
SpriteRenderer& AddLook(World& w, GameObject& root, GameObject& visual, const UnitVisualsData& d,
                        const UnitVisualsData::Unit& u) {
    GameObject& shadow = w.CreateObject("Shadow", &root.transform());
    shadow.transform().SetLocalScale(glm::vec3(u.shadowScale));
    auto& ssr = shadow.AddComponent<SpriteRenderer>();
    ssr.SetSprite(SpriteLibrary::Get(d.shadowSprite));
    ssr.SetColor({1, 1, 1, d.shadowAlpha});
    // One below the squad ring's -49, so a ring is drawn over the shadows of all units and not
    // just over its own.
    ssr.SetSortingOrder(-50);
    // This name is the last part of MARIMO_SPRITE_PATH; the marimo clips find the node by it.
    GameObject& sprite = w.CreateObject(UnitVisuals::SPRITE, &visual.transform());
    sprite.transform().SetLocalScale(glm::vec3(u.scale));
    auto& sr = sprite.AddComponent<SpriteRenderer>();
    // All units share the one pivot from the data. With it at the feet, scaling and squashing work
    // from the ground up and the feet stay where they are.
    sr.SetSprite(SpriteLibrary::Get(u.sprite, d.feetPivot, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT));
    sprite.AddComponent<BillboardBase>();
    return sr;
}

// The widget: a background with a fill, following its unit over the world.
GameObject& BuildGauge(World& w, const UnitVisualsData::Gauge& g) {
    // Apply makes the same two lookups before it points a unit at this template. The throw is for
    // a gauge that is built in some other way, or once the manager is gone.
    UISpaceManager* space = UISpaceManager::Current();
    if (!space) space = w.FindObjectOfType<UISpaceManager>();
    if (!space) throw std::logic_error("health gauge: the scene has no UISpaceManager for gauges over units");
    Image& back = UIFactory::CreateImage(space->transform(), "HealthGauge", g.background, {}, g.size);
    // Gauges float over the play field, so none of their images may catch a press meant for what
    // lies beneath.
    back.SetRaycastTarget(false);
    RectTransform& fillRect = UIFactory::CreateStretched(back.transform(), "Fill");
    // A stretched rectangle's size is counted from its parent's, and the padding is taken off both
    // sides. A gauge 100 wide with padding 2 gets -4 here, which leaves a fill 96 wide.
    fillRect.SetSizeDelta({-2.0f * g.padding, -2.0f * g.padding});
    Image& fill = fillRect.gameObject().AddComponent<Image>();
    fill.SetSpriteName(g.fill);
    fill.SetColor(g.fillColor);
    // A filled image is cut off at a share of its width, so the sprite is not squeezed as the
    // value falls.
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetRaycastTarget(false);
    auto& gauge = back.gameObject().AddComponent<Gauge>();
    gauge.image = &fill;
    if (g.timer.enabled) {
        // Hidden until a linked timer runs (a leaper's cool-down); it fills as the leap recharges.
        const auto& t = g.timer;
        // A child of the gauge, so it moves with it; t.offset counts from the gauge and not from
        // the unit.
        Image& bar = UIFactory::CreateImage(back.transform(), "CooldownGauge", t.background, t.offset, t.size);
        bar.SetRaycastTarget(false);
        RectTransform& barFillRect = UIFactory::CreateStretched(bar.transform(), "Fill");
        barFillRect.SetSizeDelta({-2.0f * t.padding, -2.0f * t.padding});
        Image& barFill = barFillRect.gameObject().AddComponent<Image>();
        barFill.SetSpriteName(t.fill);
        barFill.SetColor(t.fillColor);
        barFill.SetType(Image::Type::Filled);
        barFill.SetFillMethod(Image::FillMethod::Horizontal);
        barFill.SetRaycastTarget(false);
        bar.gameObject().SetActive(false);
        // Placed on the background and not on the bar, because the bar starts switched off and
        // something outside it has to switch it on.
        auto& display = back.gameObject().AddComponent<TimerVisualizer>();
        display._filledImage = &barFill;
        display._activeObject = &bar.gameObject();
    }
    auto& follow = back.gameObject().AddComponent<UISpaceCoordinator>();
    // The offset is all that is set here, since the builder is not told which unit the gauge
    // belongs to.
    follow.uiOffset = g.offset;
    return back.gameObject();
}

// A node under the unit's root with looping emitters, hidden until the unit shows the effect.
GameObject& AddEffectNode(World& w, GameObject& root, const std::string& name, const EffectData& effect) {
    GameObject& node = w.CreateObject(name, &root.transform());
    // An effect without emitters gives an empty node and no error.
    for (const auto& emitter : effect.emitters) EffectTemplates::AddEmitter(node, emitter, false);
    node.SetActive(false);
    return node;
}

}  // namespace

// Gauges are read before units so that each unit's gauge name can be checked against them. The
// context goes unused: the effect names stay plain text here, and Apply looks them up.
UnitVisualsData UnitVisualsData::Read(const DataNode& n, const LoadContext&) {
    n.CheckFields({"shadowSprite", "shadowAlpha", "feetPivot", "hopLength", "hopHeight", "hopSquash",
                   "attackLength", "attackLunge", "leapSpin", "gauges", "units", "buffEffect", "burnEffect",
                   "squadRing", "leapTrail"});
    UnitVisualsData d;
    d.shadowSprite = ReadSpriteName(n, "shadowSprite");
    d.shadowAlpha = ReadFloatIn(n, "shadowAlpha", 0.0f, 1.0f);
    d.feetPivot = ReadVec2(n, "feetPivot");
    // The lower bound keeps the keys in Loop3 apart: at 0.05 they fall on 0, 0.025 and 0.05
    // seconds.
    d.hopLength = ReadFloatIn(n, "hopLength", 0.05f, 10.0f);
    d.hopHeight = ReadFloatIn(n, "hopHeight", 0.0f, 5.0f);
    d.hopSquash = ReadFloatIn(n, "hopSquash", 0.1f, 2.0f);
    d.attackLength = ReadFloatIn(n, "attackLength", 0.05f, 10.0f);
    d.attackLunge = ReadFloatIn(n, "attackLunge", 0.0f, 5.0f);
    // In degrees: up to ten whole turns, with the sign giving the direction.
    d.leapSpin = ReadFloatIn(n, "leapSpin", -3600.0f, 3600.0f);
    for (const auto& [key, g] : n.Child("gauges").Members()) {
        g.CheckFields({"background", "fill", "size", "padding", "fillColor", "offset", "timer"});
        Gauge gauge;
        // Optional: without it timer.enabled stays false and BuildGauge leaves the bar out.
        if (g.Has("timer")) {
            const DataNode t = g.Child("timer");
            t.CheckFields({"background", "fill", "size", "padding", "fillColor", "offset"});
            gauge.timer.enabled = true;
            gauge.timer.background = ReadSpriteName(t, "background");
            gauge.timer.fill = ReadSpriteName(t, "fill");
            gauge.timer.size = ReadVec2(t, "size");
            // Put as "not above 0" so that a value that is not a number fails as well. Both sides
            // must pass: 40 by 0 is an error.
            if (!(gauge.timer.size.x > 0 && gauge.timer.size.y > 0)) t.Child("size").Fail("must be above 0");
            gauge.timer.padding = ReadFloatIn(t, "padding", 0.0f, 100.0f);
            gauge.timer.fillColor = ReadColor(t, "fillColor");
            gauge.timer.offset = ReadVec2(t, "offset");
        }
        gauge.background = ReadSpriteName(g, "background");
        gauge.fill = ReadSpriteName(g, "fill");
        gauge.size = ReadVec2(g, "size");
        if (!(gauge.size.x > 0 && gauge.size.y > 0)) g.Child("size").Fail("must be above 0");
        gauge.padding = ReadFloatIn(g, "padding", 0.0f, 100.0f);
        gauge.fillColor = ReadColor(g, "fillColor");
        gauge.offset = ReadVec2(g, "offset");
        d.gauges[key] = gauge;
    }
    for (const auto& [key, u] : n.Child("units").Members()) {
        u.CheckFields({"sprite", "scale", "shadowScale", "gauge"});
        Unit unit;
        unit.sprite = ReadSpriteName(u, "sprite");
        unit.scale = ReadFloatIn(u, "scale", 0.05f, 20.0f);
        unit.shadowScale = ReadFloatIn(u, "shadowScale", 0.0f, 20.0f);
        unit.gauge = ReadName(u, "gauge");
        // The error points at the unit's own gauge field, which is where the wrong name was typed.
        if (!d.gauges.count(unit.gauge)) u.Child("gauge").Fail("no gauge named \"" + unit.gauge + "\"");
        d.units[key] = unit;
    }
    d.file = n.File();
    d.path = n.Path();
    d.unitsPath = n.Child("units").Path();
    d.buffEffect = ReadName(n, "buffEffect");
    d.burnEffect = ReadName(n, "burnEffect");
    {
        const DataNode r = n.Child("squadRing");
        r.CheckFields({"sprite", "scale", "color"});
        d.squadRing.sprite = ReadSpriteName(r, "sprite");
        d.squadRing.scale = ReadFloatIn(r, "scale", 0.05f, 20.0f);
        d.squadRing.color = ReadColor(r, "color");
    }
    d.leapTrail = TrailData::Read(n, "leapTrail");
    return d;
}

// All checks come before the first change to the world, so a DataError leaves the templates as
// they were. What the templates need later is copied into shared pointers, because their functions
// can run long after `data` and `effects` are gone.
void UnitVisuals::Apply(World& world, const UnitVisualsData& data, const std::vector<EffectData>& effects,
                        const std::vector<std::string>& unitKinds) {
    // Every kind has its looks, and every entry is a kind: a new kind never plays unseen.
    for (const auto& kind : unitKinds)
        if (!data.units.count(kind))
            throw DataError(data.file, data.unitsPath, "no looks for the unit kind \"" + kind + "\"");
    // The check runs the other way round too: an entry must be a listed kind and also have a
    // registered template, since there would be nothing to decorate otherwise.
    for (const auto& [name, entry] : data.units)
        if (std::find(unitKinds.begin(), unitKinds.end(), name) == unitKinds.end() ||
            !world.HasTemplate(name))
            throw DataError(data.file, data.unitsPath,
                            "no unit kind named \"" + name + "\" in squad.json or enemies.json");
    auto d = std::make_shared<const UnitVisualsData>(data);
    const EffectData* found = EffectTemplates::Find(effects, d->buffEffect);
    if (!found)
        throw DataError(data.file, data.path + ".buffEffect",
                        "no effect named \"" + d->buffEffect + "\" in effects.json");
    // Find returns a pointer to an effect the caller holds, so the effect is copied for the
    // decorations to keep.
    auto buffGlow = std::make_shared<const EffectData>(*found);
    const EffectData* flames = EffectTemplates::Find(effects, d->burnEffect);
    if (!flames)
        throw DataError(data.file, data.path + ".burnEffect",
                        "no effect named \"" + d->burnEffect + "\" in effects.json");
    auto burn = std::make_shared<const EffectData>(*flames);
    for (const auto& [key, g] : d->gauges) {
        auto gauge = std::make_shared<const UnitVisualsData::Gauge>(g);
        // A gauge with the key "boss" would become the template "bossGauge". The decoration below
        // puts the name together in the same way, so change both or neither.
        world.RegisterTemplate(key + "Gauge", [gauge](World& w) -> GameObject& { return BuildGauge(w, *gauge); });
    }

    // Built once and shared by all units decorated below.
    auto marimo = MarimoController(*d);
    auto leap = LeapController(*d);
    auto enemy = EnemyController(*d);
    for (const auto& [name, entry] : d->units) {
        const auto unit = entry;  // a plain copy: not every compiler lets a lambda capture a binding
        world.DecorateTemplate(name, [d, unit, marimo, leap, enemy, buffGlow, burn](GameObject& root) {
            World& w = root.GetWorld();
            GameObject& body = RequireChild(root, "Body");
            GameObject& visual = RequireChild(body, "Visual");
            SpriteRenderer& look = AddLook(w, root, visual, *d, unit);
            // An actor whose template brought its own burn node keeps it. The new node hangs on
            // the root, so the flames do not hop with the body.
            if (auto* actor = root.GetComponent<Actor>(); actor && !actor->_burnEffectGO)
                actor->_burnEffectGO = &AddEffectNode(w, root, "Burn", *burn);
            // Gauges live on the scene's anchoring layer; a world without one shows none.
            // (Found by kind: inside a scene's build its Current is not set yet.)
            if (auto* gauge = root.GetComponent<GaugeValue>();
                gauge && (UISpaceManager::Current() || w.FindObjectOfType<UISpaceManager>()))
                gauge->uiGaugePrefab = {unit.gauge + "Gauge"};
            // It has to sit on the root, as the clip paths start there.
            auto& animator = root.AddComponent<Animator>();
            if (auto* m = root.GetComponent<MarimoActor>()) {
                // Under the sprite, over every shadow: the squad reads apart from the crowd.
                GameObject& ring = w.CreateObject("SquadRing", &root.transform());
                ring.transform().SetLocalScale(glm::vec3(d->squadRing.scale));
                auto& rsr = ring.AddComponent<SpriteRenderer>();
                rsr.SetSprite(SpriteLibrary::Get(d->squadRing.sprite));
                rsr.SetColor(d->squadRing.color);
                rsr.SetSortingOrder(-49);
                animator.SetController(marimo);
                m->_mainAnimator = &animator;
                // The name must match the event in the hop clip. The call goes to this unit's own
                // MarimoActor.
                animator.BindEvent("_PlayStepSound", *m, &MarimoActor::_PlayStepSound);
                if (auto* l = root.GetComponent<MagtonLeapAction>()) {
                    auto& leapAnimator = root.AddComponent<Animator>();
                    leapAnimator.SetController(leap);
                    // Off at the start, so only the main graph runs until a leap. The action is
                    // given both Animators to switch between them.
                    leapAnimator.SetEnabled(false);
                    l->_animator = &leapAnimator;
                    l->_actorMainAnimator = &animator;
                    // The ribbon is set up only where the logic template already put a
                    // TrailRenderer on Visual and the data enables it; none is created here.
                    if (auto* trail = visual.GetComponent<TrailRenderer>(); trail && d->leapTrail.enabled)
                        d->leapTrail.ApplyTo(*trail, 0);
                }
                if (GameObject* buff = Child(root, "Buff")) {
                    // A glow while the marimo is buffed; the node is shown only then.
                    for (const auto& emitter : buffGlow->emitters) EffectTemplates::AddEmitter(*buff, emitter, false);
                }
            } else {
                // Every unit without a MarimoActor gets the walking graph, but the frozen look
                // needs an EnemyActor as well.
                animator.SetController(enemy);
                if (auto* foe = root.GetComponent<EnemyActor>()) {
                    root.AddComponentWith<FrozenLook>([&](FrozenLook& f) {
                        f.enemy = foe;
                        // The body's renderer and not the shadow's.
                        f.sprite = &look;
                        f.animator = &animator;
                    });
                }
            }
        });
    }
}

}  // namespace marimo
