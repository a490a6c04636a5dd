/*
 * Builds a single demonstration scene in code: a grass field with decorations, a totem, a squad,
 * enemies, coins and a circling shot, topped by a screen layer. Register ties the builder to the
 * scene's name, and loading that scene runs Build. Small helpers make the sprites, units and
 * looping curves; the curves go into clips, the clips into controllers, and an Animator on a
 * parent object plays them on its children. Clips find those children by object name, so a name
 * given at creation and the one in the clip must stay the same. The ground is the plane z = 0 and
 * up is negative z. The screen layer comes last because it needs the camera and a squad member
 * made earlier.
 */
#include "ShowcaseScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/PresentationShowcase.h"

namespace marimo {

namespace {

// Degrees about the x axis, shared by the camera and Billboard(), so upright sprites squarely face
// the view. Changing it turns both together.
constexpr float TILT = -35.0f;
// Sorting orders run from the ground at -100 through the markers at -55 and -54, shadows at -50
// and dust at -49 up to bodies at 0. Blocks, sparks, the trail and the shot use 1 to 6.
constexpr int ORDER_GROUND = -100;
constexpr int ORDER_SHADOW = -50;
// Pivot as a fraction of the picture: centred across and 6% up, so an object's position is the
// spot where it touches the ground and scaling leaves that spot in place.
constexpr glm::vec2 FEET{0.5f, 0.06f};


glm::quat Billboard() { return glm::angleAxis(glm::radians(TILT), glm::vec3(1, 0, 0)); }

// A key list for a smooth loop: values at evenly spaced times with slopes from neighbours.
Curve Smooth(std::vector<float> values, float length) {
    // Needs at least two values, and the last must equal the first for the loop to close without a
    // jump.
    std::vector<Keyframe> keys;
    const size_t n = values.size();
    // Five values over 0.6 s give four gaps of 0.15 s.
    const float step = length / static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        // The last value repeats the first, so the neighbour before the start is the last but one,
        // and the neighbour after the end is the second.
        float prev = values[i == 0 ? n - 2 : i - 1];
        float next = values[i + 1 < n ? i + 1 : 1];
        // The same slope on both sides of a key avoids a kink. For the hop heights 0, -0.22, -0.3,
        // -0.22, 0 at steps of 0.15 s, the second key gets (-0.3 - 0) / 0.3 = -1, while the first
        // and last see -0.22 on both sides and get 0.
        keys.push_back({step * i, values[i], (next - prev) / (2 * step), (next - prev) / (2 * step)});
    }
    return Curve(keys);
}

// x = r cos, y = r sin over one period, as Hermite keys with exact slopes.
Curve Circle(float center, float radius, float period, bool sine) {
    // Nine keys for eight equal parts: the last lies a full turn after the first, with the same
    // value and slope, so the loop closes.
    std::vector<Keyframe> keys;
    const float w = glm::two_pi<float>() / period;
    for (int i = 0; i <= 8; ++i) {
        float t = period * i / 8.0f;
        float a = w * t;
        float value = center + radius * (sine ? std::sin(a) : std::cos(a));
        // The derivative of the value over time, hence the factor w. With center 0, radius 2.1 and
        // period 3, the cosine key at 0.75 s is a quarter turn in: its value is 0 and its slope
        // about -4.4 per second.
        float slope = radius * w * (sine ? std::cos(a) : -std::sin(a));
        keys.push_back({t, value, slope, slope});
    }
    return Curve(keys);
}

// Returns the renderer so that callers can go on to set a colour.
SpriteRenderer& AddSprite(GameObject& go, const std::string& sprite, glm::vec2 pivot, int order = 0) {
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.SetSprite(SpriteLibrary::Get(sprite, pivot, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT));
    sr.SetSortingOrder(order);
    return sr;
}

// No rotation is set, so the picture lies in the ground plane instead of facing the camera, and
// its pivot is the centre.
GameObject& Flat(World& world, const std::string& sprite, glm::vec3 at, float scale, int order, Color color = Color::White()) {
    auto& go = world.CreateObject(sprite);
    go.transform().SetPosition(at);
    go.transform().SetLocalScale(glm::vec3(scale));
    AddSprite(go, sprite, {0.5f, 0.5f}, order).SetColor(color);
    return go;
}

// A unit: a root on the ground with a soft shadow and a billboarded body that the animator moves.
GameObject& Unit(World& world, const std::string& name, const std::string& sprite, glm::vec3 at, float scale,
                 bool faceLeft) {
    // The root keeps its scale and rotation untouched, so children such as dust or sparks can be
    // placed in plain world units whatever the size of the unit.
    auto& root = world.CreateObject(name);
    root.transform().SetPosition(at);
    // A sibling of the body, not its child, so the shadow stays on the ground while the body hops.
    auto& shadow = world.CreateObject("shadow", &root.transform());
    shadow.transform().SetLocalScale(glm::vec3(scale * 0.75f));
    AddSprite(shadow, "shadow", {0.5f, 0.5f}, ORDER_SHADOW).SetColor({1, 1, 1, 0.45f});
    auto& body = world.CreateObject("body", &root.transform());
    body.transform().SetLocalRotation(Billboard());
    // Facing left is a mirrored x scale. The body clips here animate only z and the y scale, so
    // they leave the facing alone.
    body.transform().SetLocalScale(glm::vec3(faceLeft ? -scale : scale, scale, scale));
    AddSprite(body, sprite, FEET);
    return root;
}

// Two states, idle and hopping, chosen by the "moving" parameter. One controller serves the whole
// squad, while each unit's own Animator holds its parameter value and speed.
std::shared_ptr<AnimatorController> HopController() {
    auto hop = std::make_shared<AnimationClip>();
    hop->name = "hop";
    hop->length = 0.6f;
    // Negative z is up: the body leaves the ground, peaks at 0.3 halfway through and lands at 0.6
    // s.
    hop->curves.push_back({"body", AnimatedProperty::PositionZ, Smooth({0.0f, -0.22f, -0.3f, -0.22f, 0.0f}, 0.6f)});
    // Squashed to 0.86 on the ground and stretched to 1.04 at the peak. It has the same length and
    // key times as the height curve, so the two stay in step.
    hop->curves.push_back({"body", AnimatedProperty::ScaleY, Smooth({0.86f, 1.0f, 1.04f, 1.0f, 0.86f}, 0.6f)});
    // Fires at the start of each loop, when the body is on the ground. The name must match the one
    // bound in Build.
    hop->events.push_back({0.0f, "_OnStep"});

    auto idle = std::make_shared<AnimationClip>();
    idle->name = "idle";
    idle->length = 1.6f;
    idle->curves.push_back({"body", AnimatedProperty::ScaleY, Smooth({1.0f, 0.95f, 1.0f}, 1.6f)});

    auto c = std::make_shared<AnimatorController>();
    c->name = "marimo";
    c->AddParameter("moving", AnimatorParameterType::Float).AddParameter("attack", AnimatorParameterType::Trigger);
    c->AddState("Idle", idle).AddState("Move", hop);
    // Both transitions use 0.1 with strict comparisons, so a value of exactly 0.1 changes nothing.
    // Build sets 1 or 0, well clear of it.
    c->AddTransition("Idle", "Move").conditions.push_back({AnimatorConditionMode::Greater, "moving", 0.1f});
    c->AddTransition("Move", "Idle").conditions.push_back({AnimatorConditionMode::Less, "moving", 0.1f});
    return c;
}

// Hung on the unit's root and not on the body, so the puffs come from the ground and don't rise
// with the hop.
GameObject& AddDust(World& world, GameObject& unit) {
    auto& go = world.CreateObject("dust", &unit.transform());
    auto& ps = go.AddComponent<ParticleSystem>();
    // Silent by itself; the puffs come from Emit in the step event.
    ps.playOnAwake = false;
    ps.shape = ParticleShape::Circle;
    ps.shapeRadius = 0.2f;
    ps.startLifetimeMin = 0.35f, ps.startLifetimeMax = 0.5f;
    ps.startSpeedMin = 0.4f, ps.startSpeedMax = 0.8f;
    ps.startSizeMin = 0.18f, ps.startSizeMax = 0.28f;
    ps.startColor = {1.0f, 0.97f, 0.88f, 0.8f};
    ps.colorOverLifetime = {{0.0f, Color::White()}, {1.0f, {1, 1, 1, 0}}};
    ps.drag = 2.0f;
    ps.sprite = SpriteLibrary::Get("dust");
    // Just above the shadows but still under the bodies.
    ps.SetSortingOrder(ORDER_SHADOW + 1);
    return go;
}

}  // namespace


// Nothing is built here; the world keeps the function and runs it when a scene of this name is
// loaded.
void ShowcaseScene::Register(World& world) { world.RegisterScene(NAME, [](World& w) { Build(w); }); }

void ShowcaseScene::Build(World& world) {
    Objects objects;

    // Camera: tilted down over the field, looking at a point a little up the ground.
    auto& camGo = world.CreateObject("Main Camera");
    auto& camera = camGo.AddComponent<Camera>();
    camera.SetTilt(TILT);
    camera.SetOrthographicSize(5.0f);
    camera.SetBackgroundColor({0.62f, 0.86f, 0.98f, 1.0f});
    // Read after the tilt is set, since the position below depends on where the camera looks.
    glm::vec3 forward = camGo.transform().Rotation() * glm::vec3(0, 0, 1);
    // Backs off 20 units from the point (0, 0.6, 0) along the view. With a turn like Billboard()'s
    // this lands near (0, -10.9, -16.4), on the upper side of the ground. The view is
    // orthographic, so the distance doesn't affect the size of things.
    camGo.transform().SetPosition(glm::vec3(0.0f, 0.6f, 0.0f) - forward * 20.0f);
    objects.camera = camera;

    // Ground: seamless grass tiles (2 x 2 units each) under everything.
    for (int gy = -5; gy <= 7; ++gy)
        for (int gx = -2; gx <= 2; ++gx)
            Flat(world, "ground_grass", {gx * 2.0f, gy * 2.0f, 0.0f}, 1.0f, ORDER_GROUND);

    // Camp ring and cursor on the ground.
    Flat(world, "camp_marker", {0.0f, -1.2f, 0.0f}, 3.2f, ORDER_SHADOW - 5, {1, 1, 1, 0.7f});
    // Same spot as the camp ring but one order higher, so the cursor draws over it.
    Flat(world, "cursor", {0.0f, -1.2f, 0.0f}, 1.4f, ORDER_SHADOW - 4);

    // Decorations standing in the grass.
    struct Deco {
        const char* sprite;
        glm::vec3 at;
        float scale;
    };
    for (const Deco& d : {Deco{"deco_bush", {-2.3f, 4.2f, 0}, 1.1f}, Deco{"deco_flower", {2.0f, 3.1f, 0}, 0.7f},
                          Deco{"deco_rock", {2.4f, -3.6f, 0}, 0.8f}, Deco{"deco_flower", {-2.4f, -2.2f, 0}, 0.6f},
                          Deco{"deco_bush", {2.6f, 6.0f, 0}, 1.0f}, Deco{"deco_flower", {-0.8f, 5.6f, 0}, 0.55f},
                          Deco{"deco_rock", {-1.6f, 7.2f, 0}, 0.7f}, Deco{"deco_flower", {1.1f, -4.6f, 0}, 0.6f}}) {
        auto& go = world.CreateObject(d.sprite);
        go.transform().SetPosition(d.at);
        go.transform().SetRotation(Billboard());
        go.transform().SetLocalScale(glm::vec3(d.scale));
        // Order 0 like the unit bodies, so the sorting order alone doesn't put decorations in
        // front of or behind them.
        AddSprite(go, d.sprite, FEET);
    }

    // Totem base with a stack of blocks, far up the field.
    {
        auto& base = world.CreateObject("TotemBase");
        base.transform().SetPosition({1.3f, 4.6f, 0.0f});
        auto& pad = world.CreateObject("pad", &base.transform());
        pad.transform().SetLocalRotation(Billboard());
        pad.transform().SetLocalScale(glm::vec3(1.3f));
        AddSprite(pad, "totem_base", FEET);
        const char* blocks[] = {"totem_1", "totem_2", "totem_3"};
        // The heights come to 0.55, 1.17 and 1.79, one block every 0.62, and the orders to 1, 2
        // and 3, so each block draws over the one below it and over the pad at 0.
        for (int i = 0; i < 3; ++i) {
            auto& block = world.CreateObject(blocks[i], &base.transform());
            block.transform().SetLocalRotation(Billboard());
            // Stacked up out of the ground, each a little nearer the viewer in draw order.
            block.transform().SetLocalPosition(glm::vec3(0.0f, -0.02f * (i + 1), 0.0f) + HeightOffset(0.55f + 0.62f * i));
            block.transform().SetLocalScale(glm::vec3(0.8f));
            AddSprite(block, blocks[i], FEET, 1 + i);
        }
        objects.totem = base;
    }

    // The squad: marimos at several depths, hopping in place.
    auto marimoController = HopController();
    struct Member {
        const char* sprite;
        glm::vec3 at;
        float phase;
        bool moving;
    };
    // The order matters: the last entry becomes the unit that the gauge hangs over.
    std::vector<Member> squad = {{"marimo_leaper", {-1.4f, 0.4f, 0}, 0.1f, true},
                                 {"marimo_shooter", {1.2f, 0.1f, 0}, 0.35f, false},
                                 {"marimo_homing", {-0.3f, 1.3f, 0}, 0.2f, true},
                                 {"marimo_fire", {0.7f, -1.7f, 0}, 0.45f, false},
                                 {"marimo_brawler", {-0.6f, -2.1f, 0}, 0.0f, true}};
    for (const Member& m : squad) {
        auto& unit = Unit(world, m.sprite, m.sprite, m.at, 0.95f, false);
        // A handle and not a plain reference, because the step callback below keeps it long after
        // this loop ends and has to notice if the dust object is gone.
        Ref<GameObject> dust = AddDust(world, unit);
        // Sits on the unit's root, from where the clip's name "body" leads to the child.
        auto& animator = unit.AddComponent<Animator>();
        animator.SetController(marimoController);
        animator.SetFloat("moving", m.moving ? 1.0f : 0.0f);
        // Despite its name, phase sets the pace and not a starting offset: 0 gives 0.9 and 0.35
        // gives 1.005, so the hops drift apart instead of moving as one.
        animator.speed = 0.9f + m.phase * 0.3f;
        // Only the hop clip carries this event, so the members that stand idle raise no dust.
        animator.BindEvent("_OnStep", [dust] {
            if (GameObject* d = dust.Get())
                if (auto* ps = d->GetComponent<ParticleSystem>()) ps->Emit(5);
        });
        objects.gaugeTarget = unit;  // the last one stands nearest the viewer
    }

    // Enemies closing in from the top, facing the squad; the beetle is being hit.
    struct Foe {
        const char* sprite;
        glm::vec3 at;
        float scale;
        bool faceLeft;
    };
    std::vector<Foe> foes = {{"enemy_minion", {-2.0f, 2.6f, 0}, 0.8f, false},
                             {"enemy_elite1", {0.9f, 2.4f, 0}, 1.15f, true},
                             {"enemy_minion", {2.3f, 1.2f, 0}, 0.75f, true},
                             {"enemy_elite2", {-2.0f, 5.2f, 0}, 1.1f, false},
                             {"enemy_elite3", {-0.4f, 5.9f, 0}, 1.15f, true}};
    GameObject* hitFoe = nullptr;
    for (const Foe& f : foes) {
        auto& unit = Unit(world, f.sprite, f.sprite, f.at, f.scale, f.faceLeft);
        // Wrapped in std::string because comparing two char pointers would compare addresses and
        // not the text.
        if (!hitFoe && std::string(f.sprite) == "enemy_elite1") hitFoe = &unit;
    }
    if (hitFoe) {
        // A hit every 1.2 s: the body flashes white and sparks fly.
        auto flash = std::make_shared<AnimationClip>();
        flash->name = "hit";
        flash->length = 1.2f;
        // Each key is time, value, slope in and slope out. The blend starts at 0.9 and falls at 6
        // per second, easing to 0 at 0.3 s; halfway, at 0.15 s, it is 0.225. It then rests at 0
        // until the clip starts over at 1.2 s.
        flash->customCurves.push_back({"body", Curve({{0.0f, 0.9f, 0, -6.0f}, {0.3f, 0.0f, 0, 0}, {1.2f, 0.0f, 0, 0}}),
                                       [](GameObject& body, float v) {
                                           if (auto* sr = body.GetComponent<SpriteRenderer>())
                                               sr->SetFloat(SpriteRenderer::HIT_EFFECT_BLEND, v);
                                       }});
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "hit";
        controller->AddState("Hit", flash);
        // The other enemies get no Animator and stand still.
        auto& hitAnimator = hitFoe->AddComponent<Animator>();
        hitAnimator.SetController(controller);

        auto& sparks = world.CreateObject("sparks", &hitFoe->transform());
        sparks.transform().SetLocalPosition(glm::vec3(0.0f, -0.1f, 0.0f) + HeightOffset(0.6f));
        auto& ps = sparks.AddComponent<ParticleSystem>();
        ps.loop = true;
        ps.duration = 1.2f;  // in step with the flash
        // One burst of 18 at the start of each loop. A spark lives 0.7 s at most, so a burst has
        // died out before the next at 1.2 s.
        ps.bursts = {{0.0f, 18}};
        ps.shape = ParticleShape::Sphere;
        ps.startLifetimeMin = 0.45f, ps.startLifetimeMax = 0.7f;
        ps.startSpeedMin = 1.8f, ps.startSpeedMax = 3.2f;
        ps.startSizeMin = 0.28f, ps.startSizeMax = 0.45f;
        ps.startRotationMin = 0.0f, ps.startRotationMax = 360.0f;
        ps.angularVelocityMin = -240.0f, ps.angularVelocityMax = 240.0f;
        ps.drag = 2.5f;
        ps.colorOverLifetime = {{0.0f, {1.0f, 0.97f, 0.6f, 1.0f}}, {0.6f, {1.0f, 0.72f, 0.25f, 0.9f}}, {1.0f, {1.0f, 0.45f, 0.2f, 0.0f}}};
        ps.sizeOverLifetime = Curve::Linear(0.0f, 1.0f, 1.0f, 0.4f);
        ps.sprite = SpriteLibrary::Get("spark");
        // Over the bodies and the totem blocks, but under the homing shot.
        ps.SetSortingOrder(5);
    }

    // Coins lying about, spinning and bobbing.
    auto spin = std::make_shared<AnimationClip>();
    spin->name = "spin";
    spin->length = 1.4f;
    // The width shrinks, passes through zero to -1 and comes back. A negative width mirrors the
    // picture, which reads as the coin showing its other side. The empty name means the object
    // that holds the Animator.
    spin->curves.push_back({"", AnimatedProperty::ScaleX, Smooth({1.0f, 0.15f, -1.0f, 0.15f, 1.0f}, 1.4f)});
    // Keeps the coin between 0.25 and 0.4 above the ground.
    spin->curves.push_back({"", AnimatedProperty::PositionZ, Smooth({-0.25f, -0.4f, -0.25f}, 1.4f)});
    auto coinController = std::make_shared<AnimatorController>();
    coinController->name = "coin";
    coinController->AddState("Spin", spin);
    int coinIndex = 0;
    for (glm::vec2 at : {glm::vec2(1.9f, -0.6f), glm::vec2(-2.2f, 1.3f), glm::vec2(0.2f, 3.4f), glm::vec2(2.1f, -2.4f)}) {
        auto& holder = world.CreateObject("coin");
        holder.transform().SetPosition({at.x, at.y, 0.0f});
        // Belongs to the holder, so it neither spins nor bobs with the coin.
        auto& shadow = world.CreateObject("shadow", &holder.transform());
        shadow.transform().SetLocalScale(glm::vec3(0.4f));
        AddSprite(shadow, "shadow", {0.5f, 0.5f}, ORDER_SHADOW).SetColor({1, 1, 1, 0.35f});
        auto& coin = world.CreateObject("coin_1", &holder.transform());
        coin.transform().SetLocalRotation(Billboard());
        coin.transform().SetLocalScale(glm::vec3(1.0f));
        AddSprite(coin, "coin_1", {0.5f, 0.5f});
        auto& animator = coin.AddComponent<Animator>();
        animator.SetController(coinController);
        // Each coin starts 0.25 further into the clip than the one before (0, 0.25, 0.5, 0.75), so
        // they don't turn together.
        animator.Play("Spin", 0.25f * coinIndex++);
    }

    // A homing shot circling the field, leaving a fading trail.
    {
        // A bare parent at the origin that holds the Animator, so the curves below read as
        // positions on the field.
        auto& orbit = world.CreateObject("orbit");
        auto& shot = world.CreateObject("homing_shot", &orbit.transform());
        shot.transform().SetLocalRotation(Billboard());
        shot.transform().SetLocalScale(glm::vec3(1.7f));
        AddSprite(shot, "homing_shot", {0.5f, 0.5f}, 6);
        auto& trail = shot.AddComponent<TrailRenderer>();
        // The lap takes 3 s, so the trail covers the last fifth of it.
        trail.time = 0.6f;
        trail.startWidth = 0.36f;
        trail.endWidth = 0.02f;
        trail.startColor = {0.55f, 0.95f, 1.0f, 0.9f};
        trail.endColor = {0.3f, 0.6f, 1.0f, 0.0f};
        trail.minVertexDistance = 0.04f;
        trail.sprite = SpriteLibrary::Get("trail");
        trail.SetSortingOrder(5);
        auto fly = std::make_shared<AnimationClip>();
        fly->name = "orbit";
        fly->length = 3.0f;
        // Cosine for x and sine for y trace an ellipse around (0, 0.6), starting at (2.1, 0.6).
        // Both periods equal the clip's length; with any other value the shot would jump at each
        // loop.
        fly->curves.push_back({"homing_shot", AnimatedProperty::PositionX, Circle(0.0f, 2.1f, 3.0f, false)});
        fly->curves.push_back({"homing_shot", AnimatedProperty::PositionY, Circle(0.6f, 1.5f, 3.0f, true)});
        // Holds the shot 0.7 above the ground all the way round.
        fly->curves.push_back({"homing_shot", AnimatedProperty::PositionZ, Curve::Constant(-0.7f)});
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "orbit";
        controller->AddState("Orbit", fly);
        auto& animator = orbit.AddComponent<Animator>();
        animator.SetController(controller);
        animator.Play("Orbit", 0.3f);
    }

    // The screen layer: a gauge over the front marimo, the squad counter, and the joystick shown
    // under a finger held low on the left.
    PresentationShowcase::Build(world, *objects.camera, *objects.gaugeTarget, 30, 120, glm::vec2(-200, -500));
}

}  // namespace marimo
