/*
 * Registers the templates a squad is made from: one for each marimo kind, the player's cursor with
 * its camp, the rentable area and the camera rig. Register first copies the squad data into shared
 * storage and matches the names in each kind with unit kinds, attack methods and leaps, throwing
 * DataError on an unknown one. The factories it then registers hold that shared copy and build the
 * object tree when the world asks for a template. BuildMarimo and BuildCursor do the wiring,
 * linking components on the root with nodes and components made just before.
 */
#include "content/SquadTemplates.h"

#include "combat/ActorBasicData.h"
#include "combat/AttackMethod.h"
#include "combat/Attackable.h"
#include "combat/EnemyFinder.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "enemies/ItemClaimable.h"
#include "platform/assets/DataError.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/TrailRenderer.h"
#include "squad/AreaGroup.h"
#include "squad/AreaSelector.h"
#include "squad/CameraPositioner.h"
#include "squad/MagtonLeapAction.h"
#include "squad/MarimoActor.h"
#include "squad/ObstacleProjector.h"
#include "squad/PlayerCursor.h"
#include "squad/RentableArea.h"
#include "squad/SquadData.h"
#include "squad/VolumeObject.h"

namespace marimo {

namespace {

// A kind with its unit kind and attack method found, and its leap action if it has one.
struct ResolvedKind {
    // A copy of the kind, not a reference, since Register writes the found unit kind and attack
    // method into it. The leap pointer owns nothing: it points into the squad data, and null means
    // the kind has no leap.
    MarimoKindData kind;
    const LeapData* leap = nullptr;
};

// Puts the range on a child node of its own, so a root that already carries its attack range can
// have more without mixing them up.
Range& AddRange(GameObject& parent, World& world, const std::string& name, const Range::Def& def) {
    GameObject& node = world.CreateObject(name, &parent.transform());
    return node.AddComponentWith<Range>(def);
}

// Expects a kind that Register has resolved: the move speed is read through basicData without a
// check.
GameObject& BuildMarimo(World& world, const ResolvedKind& r) {
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject(r.kind.name);

    // Body is the node the actor uses as its flip base, and Visual inside it is the one the leap
    // uses for height. Keeping them apart means the two do not write to the same transform, and
    // Visual still follows Body.
    GameObject& body = world.CreateObject("Body", &root.transform());
    GameObject& visual = world.CreateObject("Visual", &body.transform());
    GameObject& buff = world.CreateObject("Buff", &root.transform());
    buff.SetActive(false);

    GameObject& volumeNode = world.CreateObject("Volume", &root.transform());
    auto& volume = volumeNode.AddComponent<CircleCollider2D>();
    // A trigger only reports overlaps and does not block movement, so pushing apart is left to
    // VolumeObject and picking up to ItemClaimable, both on this node.
    volume.SetIsTrigger(true);
    volume.SetRadius(r.kind.volumeRadius);
    volume.SetLayer(SquadTemplates::VOLUME_LAYER);
    auto& push = volumeNode.AddComponentWith<VolumeObject>(r.kind.volume);
    // The component sits on the Volume child, so it has to be told which object stands for the
    // whole marimo.
    push.baseTransform = &root;
    volumeNode.AddComponent<ItemClaimable>();  // marimos pick up what they touch

    // One gauge serves as the marimo's health and, for kinds that leap, as the leap's gauge too,
    // so both work on the same value.
    auto& gauge = root.AddComponent<GaugeValue>();
    auto& marimo = root.AddComponentWith<MarimoActor>(r.kind.marimo);
    marimo.team = Team::Player;
    marimo.health = &gauge;
    marimo._flipBase = &body;
    marimo._volumeObject = &volume;
    marimo._buffObject = &buff;

    auto& agent = root.AddComponent<NavAgent>();
    agent.SetRadius(r.kind.agentRadius);
    agent.SetSpeed(r.kind.marimo.basicData->MoveSpeed());
    auto& selector = root.AddComponent<AreaSelector>();
    // Added switched off, so it stays idle until something enables it.
    selector.SetEnabled(false);

    auto& attackRange = root.AddComponentWith<Range>(r.kind.attackRange);
    auto& attackable = root.AddComponentWith<Attackable>(r.kind.attackable);
    attackable.range = &attackRange;
    marimo.attackable = &attackable;

    // Kinds without a leap skip all of this and keep _specialActionHandler unset.
    if (r.leap) {
        const LeapData& l = *r.leap;
        auto& trail = visual.AddComponent<TrailRenderer>();
        // Off from the start, so a newly made marimo draws no trail before its leap asks for one.
        trail.SetEmitting(false);
        auto& leap = root.AddComponentWith<MagtonLeapAction>(l);
        // The same collider that picks up items, given to the leap as the one to make inactive.
        leap._inactiveColliders = {Ref<Collider2D>(&volume)};
        leap._zTransform = &visual;
        // Two separate distances for choosing a leap target, each on its own child of the root so
        // that both move with the marimo.
        leap._targetOutRange = &AddRange(root, world, "LeapOutRange", l._targetOutRange);
        leap._targetInRange = &AddRange(root, world, "LeapInRange", l._targetInRange);
        leap.hpGaugeController = &gauge;
        leap._weaponTrail = &trail;
        marimo._specialActionHandler = &leap;
    }
    return root;
}

GameObject& BuildCursor(World& world, const SquadData& data) {
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject(SquadTemplates::PLAYER_CURSOR);
    // Made before the finder that refers to it, on the same object, so the search is centred on
    // the cursor.
    auto& findRange = root.AddComponentWith<Range>(data.cursor.enemyFindRange);
    auto& finder = root.AddComponent<EnemyFinder>();
    finder.enemyFindRange = &findRange;

    GameObject& marker = world.CreateObject("CursorVisualizer", &root.transform());
    auto& cursor = root.AddComponentWith<PlayerCursor>(data.cursor);
    cursor._cursorVisualizer = &marker;

    // A child of the cursor, so the areas the group lays out travel with it.
    GameObject& camp = world.CreateObject("CampGroup", &root.transform());
    auto& group = camp.AddComponentWith<AreaGroup>(data.camp);
    // Names the template rather than an object, so RENTABLE_AREA must be registered by the time
    // the group makes its areas.
    group.areaPrefab = Template{SquadTemplates::RENTABLE_AREA};
    return root;
}

}  // namespace

// Checks everything that can fail by name, then registers. The order of the templates does not
// matter, as they refer to one another by name when built.
void SquadTemplates::Register(World& world, const SquadData& data,
                              const std::vector<std::shared_ptr<ActorBasicData>>& basicData,
                              const std::vector<std::shared_ptr<AttackMethod>>& attackMethods) {
    // The factories run long after this call returns, so they share this one copy instead of
    // referring to the caller's data.
    auto shared = std::make_shared<const SquadData>(data);
    LoadContext names;
    names.ProvideAll(basicData);
    names.ProvideAll(attackMethods);
    // Resolve every kind first, so a broken one registers nothing.
    std::vector<ResolvedKind> resolved;
    for (const MarimoKindData& kind : shared->marimoKinds) {
        ResolvedKind r;
        r.kind = kind;
        r.kind.marimo.basicData = names.Find<ActorBasicData>(kind.basicDataName);
        // The error carries the kind's own file and path, so it points at the designer's entry and
        // not at this lookup.
        if (!r.kind.marimo.basicData)
            throw DataError(kind.file, kind.path + ".basicData",
                            "no unit kind named \"" + kind.basicDataName + "\"");
        r.kind.attackable.method = names.Find<AttackMethod>(kind.attackMethodName);
        if (!r.kind.attackable.method)
            throw DataError(kind.file, kind.path + ".attackMethod",
                            "no attack method named \"" + kind.attackMethodName + "\"");
        // An empty name is the valid way to say that the kind has no leap; a name that is not
        // found is an error.
        if (!kind.leap.empty()) {
            // Searched in the shared copy, not in the data argument: the pointer is kept in the
            // factory and must stay valid as long as it does.
            r.leap = shared->FindLeap(kind.leap);
            if (!r.leap)
                throw DataError(kind.file, kind.path + ".leap", "no leap action named \"" + kind.leap + "\"");
        }
        resolved.push_back(std::move(r));
    }

    world.RegisterTemplate(RENTABLE_AREA, [](World& w) -> GameObject& {
        World::ConstructionScope scope(w);
        GameObject& slot = w.CreateObject(RENTABLE_AREA);
        slot.AddComponent<RentableArea>();
        return slot;
    });
    world.RegisterTemplate(PLAYER_CURSOR, [shared](World& w) -> GameObject& { return BuildCursor(w, *shared); });
    world.RegisterTemplate(CAMERA_RIG, [shared](World& w) -> GameObject& {
        World::ConstructionScope scope(w);
        GameObject& rig = w.CreateObject(CAMERA_RIG);
        rig.AddComponentWith<CameraPositioner>(shared->camera);
        return rig;
    });
    // Each factory captures its own copy of r, because the resolved list is gone when Register
    // returns. The kind's name becomes the template's name.
    for (ResolvedKind& r : resolved) {
        // The leap data lives in `shared`, which the factory keeps alive.
        world.RegisterTemplate(r.kind.name, [shared, r](World& w) -> GameObject& { return BuildMarimo(w, r); });
    }
}

// Works on an object that already exists instead of a template, so it can be used without
// Register; the settings are taken from data during the call.
void SquadTemplates::AddObstacleProjector(GameObject& sprite, const SquadData& data) {
    sprite.AddComponentWith<ObstacleProjector>(data.obstacleProjector);
}

}  // namespace marimo
