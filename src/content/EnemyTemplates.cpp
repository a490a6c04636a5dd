/*
 * Turns loaded enemy, item and spawner data into templates that build a whole object tree each
 * time one is made. Registering only stores a builder together with its data; objects, components
 * and sprites come into being when the world runs that builder. Each builder first creates the
 * parts and then links them, because the data cannot hold references to objects that do not exist
 * yet.
 */
#include "content/EnemyTemplates.h"

#include <memory>
#include <stdexcept>

#include "combat/FeedbackController.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "content/PhysicsLayers.h"
#include "enemies/AutoEnemyGenerator.h"
#include "enemies/EnemyActor.h"
#include "enemies/EnemyAutoAttacker.h"
#include "enemies/EnemyKindData.h"
#include "enemies/Item.h"
#include "enemies/ItemDropper.h"
#include "enemies/ItemKindData.h"
#include "enemies/SpawnerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {

namespace {

// Keeps the order and any repeated names of the data. It runs for each item built, so sprites are
// requested when an item is made and not at registration.
std::vector<std::shared_ptr<Sprite>> Looks(const ItemKindData& kind) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& name : kind.sprites) out.push_back(SpriteLibrary::Get(name));
    return out;
}

GameObject& BuildItem(World& world, const ItemKindData& kind, const std::string& layer) {
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject(kind.name);
    // The sprite sits on a child, so tilting the look leaves the body and the collider on the root
    // as they are.
    GameObject& look = world.CreateObject(EnemyTemplates::LOOK, &root.transform());
    auto& renderer = look.AddComponent<SpriteRenderer>();
    auto& body = root.AddComponent<Rigidbody2D>();
    body.SetBodyType(BodyType::Dynamic);
    // Damping makes any speed the item is given die away, so it comes to rest.
    body.SetLinearDamping(kind.linearDamping);
    auto& trigger = root.AddComponent<CircleCollider2D>();
    // A trigger reports overlaps without pushing, so loot does not block what walks over it.
    trigger.SetIsTrigger(true);
    trigger.SetRadius(kind.colliderRadius);
    trigger.SetLayer(layer);
    auto& feedback = root.AddComponentWith<FeedbackController>(kind.feedback);
    auto& item = root.AddComponentWith<Item>(kind.item);
    // kind.item carries only the designer's values. These links point at parts of this one object,
    // so they are set anew for every item.
    item._sprites = Looks(kind);
    item._spriteRenderer = &renderer;
    item.collider = &trigger;
    item.feedback = &feedback;
    return root;
}

GameObject& BuildEnemy(World& world, const EnemyKindData& kind, const std::string& hitboxLayer) {
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject(kind.name);
    GameObject& body = world.CreateObject(EnemyTemplates::BODY, &root.transform());
    // Visual lies under Body, so mirroring Body to face the other way carries everything drawn
    // below it along.
    GameObject& visual = world.CreateObject(EnemyTemplates::VISUAL, &body.transform());

    auto& health = root.AddComponent<GaugeValue>();
    auto& agent = root.AddComponent<NavAgent>();
    agent.SetRadius(kind.agentRadius);
    auto& dropper = root.AddComponentWith<ItemDropper>(kind.drop);
    // The copied values include the unit data that RegisterEnemies has already checked for null.
    auto& enemy = root.AddComponentWith<EnemyActor>(kind.actor);
    enemy.team = Team::Enemy;
    enemy.health = &health;
    enemy.itemDropper = &dropper;
    enemy._flipBase = &body;
    enemy._distanceSource = &visual;
    root.AddComponentWith<Range>(kind.attackRange);
    auto& attacker = root.AddComponentWith<EnemyAutoAttacker>(kind.attacker);
    attacker._owner = &enemy;
    // The puff it leaves when it dies, and the circle that shots hit.
    auto& poof = root.AddComponentWith<FeedbackController>(kind.death);
    enemy.onDieFeedback = &poof;
    // The hitbox hangs from the root and not from Body, so flipping the body does not touch it. It
    // also has its own radius: agentRadius is for moving around, hitRadius for being shot, and the
    // two can be tuned apart.
    GameObject& hitbox = world.CreateObject(EnemyTemplates::HITBOX, &root.transform());
    auto& hit = hitbox.AddComponent<CircleCollider2D>();
    hit.SetIsTrigger(true);
    hit.SetRadius(kind.hitRadius);
    hit.SetLayer(hitboxLayer);
    return root;
}

}  // namespace

void EnemyTemplates::RegisterItems(World& world, const std::vector<ItemKindData>& items,
                                   const PhysicsLayersData& layers) {
    // The builder outlives this call, so it captures the kind and the layer name by value;
    // references to the list or to the layers could dangle.
    for (const ItemKindData& kind : items)
        world.RegisterTemplate(kind.name, [kind, layer = layers.item](World& w) -> GameObject& {
            return BuildItem(w, kind, layer);
        });
}

void EnemyTemplates::RegisterEnemies(World& world, const std::vector<EnemyKindData>& enemies,
                                     const PhysicsLayersData& layers) {
    // Check all first, so a bad list registers nothing.
    for (const EnemyKindData& kind : enemies)
        if (!kind.actor.basicData || !kind.attacker._method)
            throw std::invalid_argument("enemy kind \"" + kind.name +
                                        "\" was loaded without its unit kind or attack method resolved");
    // Starts only once the whole list has passed the check above, so keep anything that can reject
    // a kind in the first loop.
    for (const EnemyKindData& kind : enemies)
        world.RegisterTemplate(kind.name, [kind, layer = layers.hitbox](World& w) -> GameObject& {
            return BuildEnemy(w, kind, layer);
        });
}

void EnemyTemplates::RegisterSpawner(World& world, const SpawnerData& spawner, const SpawnArea::Field& field) {
    world.RegisterTemplate(SPAWNER, [spawner, field](World& w) -> GameObject& {
        World::ConstructionScope scope(w);
        GameObject& root = w.CreateObject(SPAWNER);
        // Assigning through the Def base copies just the designer values and leaves the rest of
        // the component alone. The field is set separately because it comes from the battlefield
        // data, not from the spawner's.
        root.AddComponentWith<AutoEnemyGenerator>([&](AutoEnemyGenerator& g) {
            static_cast<AutoEnemyGenerator::Def&>(g) = spawner;
            g.field = field;
        });
        return root;
    });
}

}  // namespace marimo
