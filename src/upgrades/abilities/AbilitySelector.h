#pragma once
// The ability offer on the game screen. ShowAbilities (bound in the scene to whatever opens an
// offer) pauses the game (time scale 0), draws two to four abilities and shows one button each;
// clicks are ignored for the first frame and 0.6 s of real time. Each pick activates the
// ability and takes its cost from the budget (1 per offer); when nothing left on offer fits the
// budget, the offer closes and the game runs on.
//
// Every activated effect is remembered in the class-wide ActiveAbilities until start-up takes
// them all back (DeactiveAllActivedAbilities). The selector's first frame takes back the unique
// effects, so a retry (where start-up does not run) starts without them.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace marimo {

class AbilityBase;
class AbilityButton;
class AbilityInfo;
class CanvasGroup;

// What the offer draws from (abilities.json "selector"). The library's reader resolves the
// names to its own abilities at load, so these are the designer's lists, not template wiring.
struct AbilitySelectorDef {
    std::shared_ptr<AbilityInfo> _hpRecoverAbility;              // offered every time
    std::vector<std::shared_ptr<AbilityInfo>> _marimoAbilities;  // one of them every time
    std::vector<std::shared_ptr<AbilityInfo>> _uniqueAbilities;  // owned at most once
};

class AbilitySelector : public Component, public AbilitySelectorDef {
public:
    using Def = AbilitySelectorDef;

    static constexpr float INPUT_DELAY_REAL_SECONDS = 0.6f;

    // Editor fields.
    Ref<GameObject> buttonLayout;  // the buttons are made under it
    Template abilityButtonPrefab;  // its root carries an AbilityButton and a Button
    Ref<GameObject> ui;            // the panel
    Ref<CanvasGroup> cg;           // the panel's input switch

    // Opens an offer; the level is not used.
    void ShowAbilities(int currentLevel1);
    // Opens an offer the same way (a debug binding).
    void DebugAbility();
    // Draws an offer: the hp-recover ability, one random marimo ability, and up to two
    // different unique abilities not yet owned.
    std::vector<std::shared_ptr<AbilityInfo>> GetAbilityInfosAvailable() const;
    // Closes the offer when nothing still on it fits the remaining budget.
    void CheckCost();
    // Shows or hides the panel; shown pauses the game (time scale 0), hidden runs it (1).
    void ActiveUI(bool active);

    // OnDeactive on every activated effect, in order, then forgets them. Start-up calls it.
    static void DeactiveAllActivedAbilities();
    // Every effect activated since the last start-up, in order, repeats included.
    static const std::vector<std::shared_ptr<AbilityBase>>& ActiveAbilities() { return activeAbilities_; }

    // Every ability picked in this game, in order of picking.
    const std::vector<std::shared_ptr<AbilityInfo>>& OwnedAbilities() const { return ownedAbilities_; }
    // The abilities on offer and not yet picked, in offer order.
    const std::vector<std::shared_ptr<AbilityInfo>>& CurrentAbilityItems() const { return currentAbilityItems_; }
    // The remaining budget of the open offer.
    int Cost() const { return cost_; }

    // Forgets the activated effects without taking them back (a fresh world).
    static void ResetActiveAbilities() { activeAbilities_.clear(); }

protected:
    void Start() override;

private:
    Routine PanelRoutine();
    void Pick(const std::shared_ptr<AbilityInfo>& info, Ref<AbilityButton> button);
    // The offer's buttons that are not on their way out.
    std::vector<AbilityButton*> LiveButtons() const;
    bool IsOwned(const AbilityInfo* info) const;

    std::vector<std::shared_ptr<AbilityInfo>> ownedAbilities_;
    std::vector<std::shared_ptr<AbilityInfo>> currentAbilityItems_;
    int cost_ = 0;
    RoutineHandle panelRoutine_;

    static inline std::vector<std::shared_ptr<AbilityBase>> activeAbilities_;
};

}  // namespace marimo
