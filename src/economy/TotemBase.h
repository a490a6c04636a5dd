#pragma once
// A place where the squad's gold becomes totems. The base runs through its gold objectives in
// order, one per totem: its collector is told how much gold the current objective still wants,
// delivered gold counts toward it, and reaching it stacks a totem on the base (capacity grows at
// once; energy and score grow when the totem's drop animation lands). Once every objective is
// met the base is complete and stays so. Each frame it shows its progress: shadow, indicator,
// counters and the off-screen navigator.
//
// ActiveInstances holds the enabled bases (the game-clear test reads it).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace marimo {

class Animator;
class GoldCollector;
class SpriteRenderer;
class Totem;
class UITotemIndicator;
class UITotemNavigator;

// A base's designer values (one entry of totem_bases.json, which adds its name and place).
struct TotemBaseDef {
    std::vector<int> _goldNeedsCounts;  // entry i: gold for totem i+1; must not be empty
    float _totemSpacing = 0.0f;         // height step between totems, group-local units
};

class TotemBase : public Component, public TotemBaseDef {
public:
    using Def = TotemBaseDef;

    static constexpr const char* DROP_TRIGGER = "drop";

    // Editor fields.
    Ref<Animator> _animator;            // gets "drop" when a totem lands; optional
    Template _totemPrefab;              // holds a Totem at its root
    Ref<GameObject> _totemGroup;        // totems are stacked in its local space
    Ref<SpriteRenderer> _shadowSpriteRenderer;  // shown from the first totem on; optional
    Ref<UITotemIndicator> indicator;            // optional
    Template _navigatorPrefab;                  // a UITotemNavigator; optional
    Ref<GoldCollector> _goldCollector;

    static const std::vector<TotemBase*>& ActiveInstances() { return activeInstances_; }

    int CurrentTotemCount() const { return static_cast<int>(currentTotems.size()); }
    int MaxTotemCount() const { return static_cast<int>(_goldNeedsCounts.size()); }
    bool TotemComplete() const { return CurrentTotemCount() >= MaxTotemCount(); }
    // Whether every totem made so far has landed (a gone one counts as landed: it never will).
    bool AllTotemsLanded() const;
    int CollectedGold() const { return collectedGold; }
    int GoldObjective() const { return goldObjective; }
    // Totems made so far, in creation order (gone ones read null).
    const std::vector<Ref<Totem>>& CurrentTotems() const { return currentTotems; }
    UITotemNavigator* Navigator() const { return navigator.Get(); }

    // Delivered gold (subscribed to the collector's OnCollectGold). Reaching the objective
    // stacks one totem; any surplus is dropped. A complete base takes no more.
    void GoldIncrease(int value);

    void CreateNewTotem();
    void InitializeCurrentObjective();
    void PlayDroppedAnimation();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Makes the navigator, subscribes to the collector, starts the first objective.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<Ref<Totem>> currentTotems;
    int collectedGold = 0;
    int goldObjective = 0;
    Ref<UITotemNavigator> navigator;
    Ref<GoldCollector> subscribedCollector_;
    int collectSubscription_ = 0;

    static inline std::vector<TotemBase*> activeInstances_;
    friend struct TotemBaseReset;
};

}  // namespace marimo
