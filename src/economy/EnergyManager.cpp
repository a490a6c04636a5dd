/*
 * Keeps the squad's energy as a plain number and rewrites its text from that number on every
 * Update, so the code that changes the energy never has to touch the display.
 */
#include "economy/EnergyManager.h"

#include "platform/core/ClassState.h"
#include "platform/core/Format.h"
#include "platform/ui/Text.h"

namespace marimo {

struct EnergyManagerReset {
    static void Run() { EnergyManager::current_.Reset(); }
};
static const ClassReset energyManagerReset([] { EnergyManagerReset::Run(); });

void EnergyManager::Awake() { energy_ = defaultEnergy; }
void EnergyManager::OnEnable() { current_ = this; }
void EnergyManager::OnDisable() { current_.Reset(); }

void EnergyManager::Update() {
    if (auto* t = _text.Get()) t->SetText(Format("{0}", {energy_}));
}

}  // namespace marimo
