#pragma once
// The squad's energy: a spendable amount (no maximum, no bounds, no event) that landed totems
// raise and blessings spend. Scene-wide single instance: enabling one makes it Current,
// disabling any empties Current.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace marimo {

class Text;

// The energy's designer values (economy.json "energy"), which the play scene gives it whole.
struct EnergyManagerDef {
    int defaultEnergy = 0;   // the energy at the start of a run
    int energyPerTotem = 0;  // added per landed totem
};

class EnergyManager : public Component, public EnergyManagerDef {
public:
    using Def = EnergyManagerDef;

    // Editor fields.
    Ref<Text> _text;  // shows the energy; optional

    static EnergyManager* Current() { return current_.Get(); }

    int Energy() const { return energy_; }
    void SetEnergy(int value) { energy_ = value; }
    // Adds energyPerTotem (the name is historical: there is no maximum).
    void IncreaseMaxEnergyByTotem() { energy_ += energyPerTotem; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int energy_ = 0;

    static inline Ref<EnergyManager> current_;
    friend struct EnergyManagerReset;
};

}  // namespace marimo
