/*
 * Answers questions about the running game from two sources: remembered references to screens,
 * buttons and items, renewed by Refresh, and the live lists of actors and bases, walked on each
 * call. Refresh has to run before the queries, because with no controllers looked up GameOver and
 * Cleared fall back to counting marimos and bases. The queries leave the view unchanged, so their
 * order within a frame does not matter.
 */
#include "autoplay/GameView.h"

#include <limits>

#include "combat/Actor.h"
#include "combat/GaugeValue.h"
#include "combat/Range.h"
#include "economy/GoldCollector.h"
#include "economy/MarimoCapacity.h"
#include "economy/TotemBase.h"
#include "enemies/Item.h"
#include "flow/GameclearController.h"
#include "flow/GameoverController.h"
#include "flow/LevelUpOffers.h"
#include "flow/TitleScreen.h"
#include "flow/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Joystick.h"
#include "squad/PlayerCursor.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/blessings/BlessButtonBase.h"

namespace marimo {

namespace {

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }

// An actor can have died and still be in the active list, so both tests are needed.
bool LiveEnemy(const Actor* a) { return a && a->Team() == Team::Enemy && !a->IsDied(); }

template <class T>
Ref<T> Find(World& world) {
    return Ref<T>(world.FindObjectOfType<T>());
}

}  // namespace

void GameView::Refresh(World& world, uint64_t frame) {
    // A scene load replaces everything at once.
    const bool sceneChanged = world.ActiveSceneName() != scene_;
    // looked_ forces the first lookup, since at frame 0 the difference is still 0. The subtraction
    // is unsigned: a frame number lower than the last one wraps to a huge value and forces a
    // lookup at once.
    if (!looked_ || sceneChanged || frame - lastLookup_ >= LOOKUP_FRAMES) {
        scene_ = world.ActiveSceneName();
        LookUp(world);
        lastLookup_ = frame;
    }
    // Items keep their own timer, which starts at 0, so the first list is made at frame 10 at the
    // earliest. Outside play the old list stays, which is why its readers check each reference.
    if (InPlay() && frame - lastItems_ >= ITEM_FRAMES) {
        items.clear();
        for (Item* item : world.FindObjectsOfType<Item>())
            if (!item->Claimed()) items.emplace_back(item);
        lastItems_ = frame;
    }
}

void GameView::LookUp(World& world) {
    looked_ = true;
    title = Find<TitleScreen>(world);
    tutorial = Find<TutorialManager>(world);
    selector = Find<AbilitySelector>(world);
    offers = Find<LevelUpOffers>(world);
    joystick = Find<Joystick>(world);
    gameover = Find<GameoverController>(world);
    gameclear = Find<GameclearController>(world);
    blessings.clear();
    for (BlessButtonBase* b : world.FindObjectsOfType<BlessButtonBase>()) blessings.emplace_back(b);
}

bool GameView::InPlay() const { return PlayerCursor::Current() != nullptr; }

bool GameView::GameOver() const {
    // When the controller exists its answer is final, even if the squad is already empty.
    if (GameoverController* g = gameover.Get()) return g->IsGameOver();
    // A play scene without the watcher: over when no marimo is left.
    return InPlay() && Squad().count == 0;
}

bool GameView::Cleared() const {
    if (GameclearController* g = gameclear.Get()) return g->IsCleared();
    // A play scene without the watcher: clear when every base is complete.
    const auto& bases = TotemBase::ActiveInstances();
    // Without the empty test a scene with no bases would pass the loop below and count as cleared.
    if (!InPlay() || bases.empty()) return false;
    for (const TotemBase* base : bases)
        if (base && !base->TotemComplete()) return false;
    return true;
}

bool GameView::OfferOpen() const {
    AbilitySelector* s = selector.Get();
    GameObject* panel = s ? s->ui.Get() : nullptr;
    return panel && panel->ActiveInHierarchy();
}

SquadView GameView::Squad() const {
    SquadView view;
    float health = 0.0f;
    glm::vec2 sum{0.0f};
    for (const Actor* a : Actor::CurrentActiveInstances()) {
        if (a->Team() != Team::Player || a->IsDied()) continue;
        ++view.count;
        sum += XY(a->transform().Position());
        // Sums each marimo's own ratio, so 5 of 10 and 30 of 30 give a mean of 0.75 whatever their
        // sizes. One without a usable gauge adds 0 but still counts in the divisor.
        if (const GaugeValue* hp = a->Health(); hp && hp->Original() > 0)
            health += static_cast<float>(hp->Current()) / static_cast<float>(hp->Original());
    }
    // An empty squad skips the divisions and keeps the centre and mean health at 0.
    if (view.count > 0) {
        view.centre = sum / static_cast<float>(view.count);
        view.meanHealth01 = health / static_cast<float>(view.count);
    }
    if (const MarimoCapacity* capacity = MarimoCapacity::Current()) view.capacity = capacity->Capacity();
    return view;
}

int GameView::EnemiesNear(glm::vec2 at, float radius) const {
    int n = 0;
    for (const Actor* a : Actor::CurrentActiveInstances())
        if (LiveEnemy(a) && glm::distance(XY(a->transform().Position()), at) < radius) ++n;
    return n;
}

int GameView::EnemiesAlive() const {
    int n = 0;
    for (const Actor* a : Actor::CurrentActiveInstances())
        if (LiveEnemy(a)) ++n;
    return n;
}

std::optional<glm::vec2> GameView::NearestEnemy(glm::vec2 at) const {
    std::optional<glm::vec2> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Actor* a : Actor::CurrentActiveInstances()) {
        if (!LiveEnemy(a)) continue;
        const glm::vec2 p = XY(a->transform().Position());
        const float d = glm::distance(p, at);
        // The strict comparison keeps the first found of two equally near enemies.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

std::optional<glm::vec2> GameView::NearestItem(glm::vec2 at, float radius) const {
    std::optional<glm::vec2> best;
    // Starting from the radius makes it the limit: with radius 3, items at 2.5 and 2 give the one
    // at 2, and one at exactly 3 is not returned.
    float bestDistance = radius;
    for (const Ref<Item>& ref : items) {
        const Item* item = ref.Get();
        // The list may be several frames old, so an item can have vanished or been claimed since.
        if (!item || item->Claimed()) continue;
        const glm::vec2 p = XY(item->transform().Position());
        const float d = glm::distance(p, at);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

int GameView::ItemsOnGround() const {
    int n = 0;
    for (const Ref<Item>& ref : items)
        if (const Item* item = ref.Get(); item && !item->Claimed()) ++n;
    return n;
}

std::vector<BaseView> GameView::Bases() const {
    std::vector<BaseView> out;
    for (const TotemBase* base : TotemBase::ActiveInstances()) {
        if (!base || base->TotemComplete()) continue;
        const GoldCollector* collector = base->_goldCollector.Get();
        BaseView view;
        const Range* range = collector ? collector->_autoCollectRange.Get() : nullptr;
        // The collecting range is the preferred spot, then the collector itself, then the base
        // when it has no collector.
        view.collector = XY(range       ? range->transform().Position()
                            : collector ? collector->transform().Position()
                                        : base->transform().Position());
        view.goldWanted = collector ? collector->GoldLeft() : base->GoldObjective() - base->CollectedGold();
        // A base can be incomplete and yet need no gold: an objective of 50 with 50 collected
        // leaves 0, and it is left out.
        if (view.goldWanted <= 0) continue;
        out.push_back(view);
    }
    return out;
}

}  // namespace marimo
