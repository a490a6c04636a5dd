/*
 * Turns delivered gold into stacked totems. The collector's event feeds GoldIncrease, which calls
 * CreateNewTotem once the objective is reached, and that starts the next objective unless the list
 * is used up. The size of currentTotems is the base's progress: it selects the objective, sets the
 * height of the next totem and decides completeness. Update then redraws the display from these
 * values.
 */
#include "economy/TotemBase.h"

#include <algorithm>
#include <stdexcept>

#include "economy/GoldCollector.h"
#include "economy/MarimoCapacity.h"
#include "economy/Totem.h"
#include "economy/UITotemIndicator.h"
#include "platform/core/ClassState.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/CounterText.h"
#include "presentation/UITotemNavigator.h"

namespace marimo {

struct TotemBaseReset {
    static void Run() { TotemBase::activeInstances_.clear(); }
};
static const ClassReset totemBaseReset([] { TotemBaseReset::Run(); });

void TotemBase::OnEnable() {
    // The list holds plain pointers, one per enabled base, so a repeated enable adds no second
    // entry and OnDisable takes the pointer out again.
    if (std::find(activeInstances_.begin(), activeInstances_.end(), this) == activeInstances_.end())
        activeInstances_.push_back(this);
}

void TotemBase::OnDisable() { std::erase(activeInstances_, this); }

void TotemBase::Start() {
    if (_goldNeedsCounts.empty())
        throw std::logic_error("TotemBase \"" + gameObject().Name() + "\": no gold objectives");
    World& world = gameObject().GetWorld();
    if (_navigatorPrefab.IsSet()) {
        GameObject& made = world.Instantiate(_navigatorPrefab);
        auto* arrow = made.GetComponentInChildren<UITotemNavigator>();
        if (!arrow)
            throw std::logic_error("TotemBase \"" + gameObject().Name() + "\": template \"" + _navigatorPrefab.name +
                                   "\" holds no UITotemNavigator");
        navigator = arrow;
        arrow->SetTarget(&gameObject());
    }
    if (auto* collector = _goldCollector.Get()) {
        // Remembered apart from the editor field, so OnDestroy unsubscribes from this same
        // collector even if the field is pointed elsewhere later.
        subscribedCollector_ = collector;
        collectSubscription_ = collector->OnCollectGold.Subscribe(*this, [this](int value) { GoldIncrease(value); });
    }
    InitializeCurrentObjective();
}

void TotemBase::OnDestroy() {
    if (auto* collector = subscribedCollector_.Get()) collector->OnCollectGold.Unsubscribe(collectSubscription_);
}

void TotemBase::InitializeCurrentObjective() {
    // The totem count is the index: with objectives 10, 25, 45 and one totem built, 25 is next. On
    // a complete base at() throws std::out_of_range, so test TotemComplete before calling this.
    const int objective = _goldNeedsCounts.at(static_cast<size_t>(CurrentTotemCount()));
    collectedGold = 0;
    goldObjective = objective;
    if (auto* collector = _goldCollector.Get()) collector->SetCollectableState(objective);
}

void TotemBase::GoldIncrease(int value) {
    // Only a stray call can reach a complete base (its collector sends nothing); taking it would
    // stack a totem beyond the list.
    if (TotemComplete()) return;
    collectedGold += value;
    if (auto* ind = indicator.Get())
        if (auto* counter = ind->ObjectiveGoldIndicator()) counter->SetCurrentCount(collectedGold);
    // At 8 of 10, a delivery of 5 makes 13: one totem is stacked and the next objective starts
    // from 0, the extra 3 gone.
    if (collectedGold >= goldObjective) CreateNewTotem();
}

void TotemBase::CreateNewTotem() {
    Transform* group = _totemGroup ? &_totemGroup->transform() : &transform();
    GameObject& made = gameObject().GetWorld().Instantiate(_totemPrefab, group);
    Totem* totem = made.GetComponent<Totem>();
    if (!totem) {
        // The new object is already in the world, so it is removed before the throw.
        gameObject().GetWorld().Destroy(&made);
        throw std::logic_error("TotemBase \"" + gameObject().Name() + "\": template \"" + _totemPrefab.name +
                               "\" holds no Totem");
    }
    // The group stands in the sprites' plane (see the up axis in Transform.h): its +y is up.
    made.transform().SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f) * (_totemSpacing * static_cast<float>(CurrentTotemCount())));
    made.transform().SetLocalScale(glm::vec3(1.0f));
    made.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    totem->onDropped.Subscribe(*this, [this] { PlayDroppedAnimation(); });
    // Added after the placing above, which needs the count without this totem: at spacing 0.6 the
    // first stands at 0 and the third at 1.2.
    currentTotems.emplace_back(totem);
    if (auto* capacity = MarimoCapacity::Current()) capacity->OnCreateTotem();
    // The new totem already counts here, so the last one asks for no objective past the list's
    // end.
    if (!TotemComplete()) InitializeCurrentObjective();
}

bool TotemBase::AllTotemsLanded() const {
    // A base without totems passes too, so a true result does not mean the base is complete.
    for (const Ref<Totem>& totem : currentTotems)
        if (const Totem* t = totem.Get(); t && !t->Landed()) return false;
    return true;
}

void TotemBase::PlayDroppedAnimation() {
    if (auto* animator = _animator.Get()) animator->SetTrigger(DROP_TRIGGER);
}

void TotemBase::Update() {
    const bool complete = TotemComplete();
    if (auto* shadow = _shadowSpriteRenderer.Get()) shadow->SetEnabled(CurrentTotemCount() > 0);
    if (auto* ind = indicator.Get()) {
        ind->SetActive(!complete);
        const GoldCollector* collector = _goldCollector.Get();
        ind->SetRestHint(!complete && collector && collector->WaitsForRest());
        if (auto* level = ind->TotemLevelIndicator()) {
            level->SetMaxCount(MaxTotemCount());
            level->SetCurrentCount(CurrentTotemCount());
        }
        if (auto* gold = ind->ObjectiveGoldIndicator(); gold && !complete) {
            gold->SetMaxCount(goldObjective);
            gold->SetCurrentCount(collectedGold);
        }
    }
    if (auto* arrow = navigator.Get()) arrow->gameObject().SetActive(!complete);
}

}  // namespace marimo
